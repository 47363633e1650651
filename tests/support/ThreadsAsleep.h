#pragma once
// Whether some threads of this process can still act, as the kernel counts it rather than as real
// time suggests. The first look records, for each thread, how long it has been on a processor and
// how many times it was put on one; the second finds each thread asleep and then both counts
// unchanged. A thread that was woken is runnable at once, even on a busy machine where it has not
// run yet; one that ran in between was put on a processor, or (running at the first look) taken
// off it, which adds its time. So each thread was asleep from the first look to the second, and
// the two looks prove a moment between them at which none of them was running or about to run.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zovtest {

class TThreadLook {
 public:
  TThreadLook() = default;
  TThreadLook(const TThreadLook&) = delete;
  TThreadLook& operator=(const TThreadLook&) = delete;
  ~TThreadLook();

  /// A cheap glance at one thread met before (the one most often awake): false when it is awake
  /// now, true when it is asleep or not met yet.
  bool Asleep(pid_t tid);
  /// Records what each of `tids` has run. Those that are gone already are added to `gone`: they
  /// can no longer act.
  void First(const std::vector<pid_t>& tids, std::vector<pid_t>& gone);
  /// After First: true when each of those threads is asleep now and has not run since.
  bool NoneRanSince();
  /// The thread a false look stopped at ("<tid> (<name>) <state>"), for a hang report; empty when
  /// the last look found every thread asleep.
  std::string Awake() const;

 private:
  struct TRun {
    std::uint64_t ns = 0;     // time on a processor
    std::uint64_t times = 0;  // times put on one
    bool operator==(const TRun&) const = default;
  };
  struct TThread {
    pid_t tid = 0;
    int statFd = -1;
    int schedFd = -1;
    TRun run;
    bool looked = false;  // asked by the last First
  };
  /// What the thread has run; false when it is gone.
  bool ReadRun(TThread& thread, TRun& run);
  /// True when the thread is asleep now.
  bool AsleepNow(TThread& thread);
  static void Close(TThread& thread);

  std::vector<TThread> threads_;
  pid_t awake_ = 0;
};

}  // namespace zovtest
