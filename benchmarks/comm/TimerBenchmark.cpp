// Timer jobs on the real clock: how late a kind 1 job fires after its grid point (the meter
// driver's answer time-out and the channel list's poll rely on it), and what an idle scheduler
// costs the process.
//
// The default runs are short, for a smoke run. ZOV_BENCHMARK_LONG=1 adds the long runs that the
// figures are taken from: 100 firings of a 100 ms job (10 s) and 10 s of an idle scheduler.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "../BenchmarkApplication.h"
#include "../LongRuns.h"
#include "../ProcessCpu.h"
#include "comm/TimerProc.h"

namespace {

using namespace timer_proc;

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TLatencyProbe {
 public:
  TLatencyProbe(std::int64_t intervalNs, std::size_t firings, QEventLoop& loop)
      : intervalNs_(intervalNs), firings_(firings), loop_(loop) {}

  /// The job's grid starts at this steady time.
  void SetAnchor(std::int64_t anchorNs) { anchorNs_ = anchorNs; }

  void OnTimer(TTimerJob&) {
    // Never early, so the grid point a firing belongs to is the latest one passed.
    const std::int64_t since = SteadyNs() - anchorNs_;
    LatenessMs.push_back(double(since - since / intervalNs_ * intervalNs_) / 1e6);
    if (LatenessMs.size() == firings_) loop_.quit();
  }

  std::vector<double> LatenessMs;

 private:
  std::int64_t anchorNs_ = 0;
  std::int64_t intervalNs_;
  std::size_t firings_;
  QEventLoop& loop_;
};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
  return values[index];
}

// Args: interval in ms, number of firings measured.
void BM_Kind1JobLateness(benchmark::State& state) {
  BenchmarkApplication();  // callbacks arrive through this thread's event loop
  const std::int64_t intervalMs = state.range(0);
  const auto firings = std::size_t(state.range(1));
  std::vector<double> lateness;
  for (auto _ : state) {
    TTimerProc proc;
    TTimerJob job(proc);
    QEventLoop loop;
    TLatencyProbe probe(intervalMs * 1000000, firings, loop);
    job.SetCallback<&TLatencyProbe::OnTimer>(&probe);
    job.SetInterval(std::uint32_t(intervalMs));
    // The grid starts at the millisecond tick read when the job is enabled; enable again until
    // no millisecond boundary passed during the call, so that the anchor is that tick.
    for (;;) {
      const std::int64_t anchorMs = Clock().SteadyMs();
      job.SetEnabled(true);
      if (Clock().SteadyMs() == anchorMs) {
        probe.SetAnchor(anchorMs * 1000000);
        break;
      }
      job.SetEnabled(false);
    }
    QTimer::singleShot(int(intervalMs * std::int64_t(firings) * 2 + 5000), &loop, [&loop] { loop.exit(1); });
    if (loop.exec() != 0) state.SkipWithError("the job stopped firing");
    job.SetEnabled(false);
    lateness.insert(lateness.end(), probe.LatenessMs.begin(), probe.LatenessMs.end());
  }
  if (lateness.empty()) return;
  state.counters["median_ms"] = Percentile(lateness, 0.5);
  state.counters["p99_ms"] = Percentile(lateness, 0.99);
  state.counters["max_ms"] = Percentile(lateness, 1.0);
  state.counters["firings"] = double(lateness.size());
}

class TPoll {
 public:
  void OnTimer(TTimerJob&) { ++Calls; }
  int Calls = 0;
};

// Args: window in ms, 1 to keep a 1000 ms poll job enabled (the channel list's), 0 for none.
// Measures the whole process while its user-interface thread sits in its event loop.
void BM_IdleSchedulerCpu(benchmark::State& state) {
  BenchmarkApplication();
  const int windowMs = int(state.range(0));
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    TTimerProc proc;
    TTimerJob job(proc);
    TPoll poll;
    if (state.range(1) != 0) {
      job.SetCallback<&TPoll::OnTimer>(&poll);
      job.SetInterval(1000);
      job.SetEnabled(true);
    }
    QEventLoop loop;
    QTimer::singleShot(windowMs, &loop, [&loop] { loop.quit(); });
    const double cpuBefore = ProcessCpuSeconds();
    const std::int64_t wallBefore = SteadyNs();
    loop.exec();
    cpu += ProcessCpuSeconds() - cpuBefore;
    wall += double(SteadyNs() - wallBefore) / 1e9;
    job.SetEnabled(false);
  }
  state.counters["cpu_percent"] = wall > 0 ? cpu / wall * 100.0 : 0.0;
}

BENCHMARK(BM_Kind1JobLateness)->Args({100, 5})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleSchedulerCpu)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const bool longRunsRegistered = [] {
  if (!LongRunsWanted()) return false;
  benchmark::RegisterBenchmark("BM_Kind1JobLateness", BM_Kind1JobLateness)
      ->Args({100, 100})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_IdleSchedulerCpu", BM_IdleSchedulerCpu)
      ->Args({10000, 0})
      ->Args({10000, 1})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

}  // namespace
