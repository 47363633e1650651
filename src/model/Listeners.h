#pragma once
// Listeners of one kind of news, each added with an id that removes it again. A listener may add or
// remove listeners while it is told: the telling walks the list as it stood when it began.

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class TListeners {
 public:
  int Add(std::function<void(Args...)> listener) {
    List.emplace_back(++LastId, std::move(listener));
    return LastId;
  }
  void Remove(int id) {
    std::erase_if(List, [id](const auto& entry) { return entry.first == id; });
  }
  void Tell(Args... args) const {
    const auto listeners = List;
    for (const auto& [id, listener] : listeners)
      if (listener) listener(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> List;
  int LastId = 0;
};
