#include "support/EmuThreads.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace zovemu {
namespace {

std::mutex& Guard() {
  static std::mutex guard;
  return guard;
}

std::vector<pid_t>& Threads() {
  static std::vector<pid_t> threads;
  return threads;
}

}  // namespace

std::vector<pid_t> EmuThreadIds() {
  std::lock_guard hold(Guard());
  return Threads();
}

TEmuThreadScope::TEmuThreadScope() : tid_(::gettid()) {
  std::lock_guard hold(Guard());
  Threads().push_back(tid_);
}

TEmuThreadScope::~TEmuThreadScope() {
  std::lock_guard hold(Guard());
  std::erase(Threads(), tid_);
}

}  // namespace zovemu
