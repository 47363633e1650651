#pragma once
// The last few things a control worked out for what it shows again and again: the widths, laid-out
// lines or pictures of the few texts and looks a click from meter to meter brings back.

#include <array>
#include <cstddef>
#include <optional>

/// At most `Count` entries; a new one takes the place of the oldest.
template <typename Entry, std::size_t Count>
class TLastFew {
 public:
  /// The kept entry `matches` accepts, or else the one `make` gives, kept from now on.
  template <typename Matches, typename Make>
  const Entry& Get(Matches&& matches, Make&& make) {
    for (const std::optional<Entry>& entry : entries_)
      if (entry.has_value() && matches(*entry)) return *entry;
    std::optional<Entry>& slot = entries_[next_];
    next_ = (next_ + 1) % Count;
    slot.emplace(make());
    return *slot;
  }
  /// Forgets every entry: what they were worked out from has changed.
  void Clear() {
    for (std::optional<Entry>& entry : entries_) entry.reset();
  }

 private:
  std::array<std::optional<Entry>, Count> entries_{};
  std::size_t next_ = 0;
};
