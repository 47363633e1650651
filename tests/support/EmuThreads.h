#pragma once
// The emulators' own threads (readers of their lines, workers), as the kernel numbers them. A test
// clock that moves only when nothing can act looks at these threads too: a reader that has taken
// a request from its line and not yet answered is awake, or ran, and so holds the clock, where a
// look at the line alone could find the request already read and the answer not yet written.
#include <sys/types.h>

#include <thread>
#include <utility>
#include <vector>

namespace zovemu {

/// The emulator threads alive now.
std::vector<pid_t> EmuThreadIds();

/// Counts the calling thread among the emulator threads for its life in the scope.
class TEmuThreadScope {
 public:
  TEmuThreadScope();
  ~TEmuThreadScope();
  TEmuThreadScope(const TEmuThreadScope&) = delete;
  TEmuThreadScope& operator=(const TEmuThreadScope&) = delete;

 private:
  pid_t tid_;
};

/// A thread of an emulator that runs `body`, counted among the emulator threads while it runs.
template <class TBody>
std::thread EmuThread(TBody body) {
  return std::thread([body = std::move(body)]() mutable {
    TEmuThreadScope counted;
    body();
  });
}

}  // namespace zovemu
