#include "support/ThreadsAsleep.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zovtest {
namespace {

// Reads a small /proc file from its start; the length read, 0 when the thread is gone.
std::size_t ReadWhole(int fd, char* text, std::size_t size) {
  const ssize_t got = ::pread(fd, text, size - 1, 0);
  if (got <= 0) return 0;
  text[got] = '\0';
  return std::size_t(got);
}

// Kernels built without scheduler statistics have no schedstat: the switch counts of status
// tell the same (every time the thread was put on a processor, it was switched out before).
bool HasSchedStat() {
  static const bool has = ::access("/proc/self/schedstat", R_OK) == 0;
  return has;
}

// The number after `key` in `text` (the first number for an empty key), or the third number when
// key is null.
std::uint64_t NumberAfter(const char* text, const char* key) {
  const char* at = text;
  if (key != nullptr) {
    at = std::strstr(text, key);
    if (at == nullptr) return 0;
    at += std::strlen(key);
  } else {
    // "<time on a processor> <time waiting for one> <times put on a processor>"
    for (int skip = 0; skip < 2 && at != nullptr; ++skip) {
      at = std::strchr(at, ' ');
      if (at != nullptr) ++at;
    }
    if (at == nullptr) return 0;
  }
  while (*at == ' ' || *at == '\t') ++at;
  std::uint64_t value = 0;
  for (; *at >= '0' && *at <= '9'; ++at) value = value * 10 + std::uint64_t(*at - '0');
  return value;
}

}  // namespace

TThreadLook::~TThreadLook() {
  for (TThread& thread : threads_) Close(thread);
}

void TThreadLook::Close(TThread& thread) {
  if (thread.statFd >= 0) ::close(thread.statFd);
  if (thread.schedFd >= 0) ::close(thread.schedFd);
  thread.statFd = thread.schedFd = -1;
}

bool TThreadLook::ReadRun(TThread& thread, TRun& run) {
  if (thread.statFd < 0) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(thread.tid));
    thread.statFd = ::open(path, O_RDONLY | O_CLOEXEC);
    std::snprintf(path, sizeof path, "/proc/self/task/%d/%s", int(thread.tid), HasSchedStat() ? "schedstat" : "status");
    thread.schedFd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (thread.statFd < 0 || thread.schedFd < 0) return false;
  }
  char text[1536];
  if (ReadWhole(thread.schedFd, text, sizeof text) == 0) return false;
  if (HasSchedStat()) {
    // "<ns on a processor> <ns waiting for one> <times put on a processor>"
    run.ns = NumberAfter(text, "");
    run.times = NumberAfter(text, nullptr);
  } else {
    run.ns = 0;
    run.times = NumberAfter(text, "voluntary_ctxt_switches:") + NumberAfter(text, "nonvoluntary_ctxt_switches:");
  }
  return true;
}

bool TThreadLook::AsleepNow(TThread& thread) {
  char text[1536];
  if (ReadWhole(thread.statFd, text, sizeof text) == 0) return false;
  // The name in parentheses may hold anything; the state follows the last ')'.
  const char* close = std::strrchr(text, ')');
  return close != nullptr && close[1] == ' ' && close[2] == 'S';
}

bool TThreadLook::Asleep(pid_t tid) {
  const auto known = std::find_if(threads_.begin(), threads_.end(), [tid](const TThread& t) { return t.tid == tid; });
  if (known == threads_.end() || AsleepNow(*known)) return true;
  awake_ = tid;
  return false;
}

void TThreadLook::First(const std::vector<pid_t>& tids, std::vector<pid_t>& gone) {
  awake_ = 0;
  for (TThread& thread : threads_) thread.looked = false;
  for (const pid_t tid : tids) {
    auto known = std::find_if(threads_.begin(), threads_.end(), [tid](const TThread& t) { return t.tid == tid; });
    if (known == threads_.end()) {
      threads_.push_back(TThread{tid, -1, -1, {}, false});
      known = threads_.end() - 1;
    }
    known->looked = true;
    if (!ReadRun(*known, known->run)) {
      gone.push_back(tid);
      Close(*known);
      known->tid = 0;
    }
  }
  // The threads that are gone give their descriptors back; the others keep theirs for the next
  // look, which another looker may make without them.
  std::erase_if(threads_, [](const TThread& t) { return t.tid == 0; });
}

bool TThreadLook::NoneRanSince() {
  // Each thread's state before its counts: asleep then, and no change of either count since the
  // first look, it was asleep throughout. One that ended in between ran.
  for (TThread& thread : threads_) {
    if (thread.looked && !AsleepNow(thread)) {
      awake_ = thread.tid;
      return false;
    }
  }
  for (TThread& thread : threads_) {
    TRun now;
    if (thread.looked && (!ReadRun(thread, now) || !(now == thread.run))) {
      awake_ = thread.tid;
      return false;
    }
  }
  return true;
}

std::string TThreadLook::Awake() const {
  if (awake_ == 0) return {};
  char path[64], text[1536] = "";
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(awake_));
  if (FILE* file = std::fopen(path, "r")) {
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    text[got] = '\0';
    std::fclose(file);
  }
  // "<tid> (<name>) <state> ..." up to the state.
  const char* close = std::strrchr(text, ')');
  return close != nullptr && close[1] != '\0' ? std::string(text, std::size_t(close - text) + 3)
                                               : std::to_string(awake_) + " (gone)";
}

}  // namespace zovtest
