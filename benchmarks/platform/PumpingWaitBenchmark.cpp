// What a pumping wait costs: CPU while nothing happens (a 1.5 s answer wait must not spin), the
// time from a Wake to the wait's return, and the extra cost of a deadline (its helper thread).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "../BenchmarkApplication.h"
#include "../ProcessCpu.h"
#include "platform/PumpingWait.h"

namespace {

using TSteady = std::chrono::steady_clock;

// A 1.5 s wait that ends at its deadline (the helper thread sleeps on the clock meanwhile).
void BM_IdleWaitDeadlineCpu(benchmark::State& state) {
  BenchmarkApplication();
  double cpu = 0;
  for (auto _ : state) {
    TPumpingWait wait([] { return false; });
    const double before = ProcessCpuSeconds();
    benchmark::DoNotOptimize(wait.Run(1500));
    cpu += ProcessCpuSeconds() - before;
  }
  state.counters["cpu_ms_per_wait"] = 1000.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_IdleWaitDeadlineCpu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1.5 s wait without deadline, ended by a timer that wakes it, as the driver's answer timer does.
void BM_IdleWaitWokenByTimerCpu(benchmark::State& state) {
  BenchmarkApplication();
  double cpu = 0;
  for (auto _ : state) {
    bool ready = false;
    TPumpingWait wait([&] { return ready; });
    QTimer::singleShot(1500, Qt::PreciseTimer, [&] {
      ready = true;
      wait.Wake();
    });
    const double before = ProcessCpuSeconds();
    benchmark::DoNotOptimize(wait.Run());
    cpu += ProcessCpuSeconds() - before;
  }
  state.counters["cpu_ms_per_wait"] = 1000.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_IdleWaitWokenByTimerCpu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// From Wake on another thread (a reader thread handing over bytes) to the wait's return.
void WakeLatency(benchmark::State& state, std::int64_t timeoutMs) {
  BenchmarkApplication();
  double total = 0;
  for (auto _ : state) {
    std::atomic<bool> ready{false};
    TPumpingWait wait([&] { return ready.load(); });
    std::atomic<TSteady::rep> wokenAt{0};
    std::thread waker;
    QTimer::singleShot(0, [&] {
      waker = std::thread([&] {
        ready = true;
        wokenAt = TSteady::now().time_since_epoch().count();
        wait.Wake();
      });
    });
    wait.Run(timeoutMs);
    const TSteady::rep returnedAt = TSteady::now().time_since_epoch().count();
    waker.join();
    total += std::chrono::duration<double>(TSteady::duration(returnedAt - wokenAt.load())).count();
  }
  state.counters["wake_to_return_us"] = 1e6 * total / double(state.iterations());
}
void BM_CrossThreadWakeLatency(benchmark::State& state) {
  WakeLatency(state, -1);
}
void BM_CrossThreadWakeLatencyWithDeadline(benchmark::State& state) {
  WakeLatency(state, 60000);
}
BENCHMARK(BM_CrossThreadWakeLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossThreadWakeLatencyWithDeadline)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A wait ended on the waiting thread at once: the fixed cost of a nested loop.
void BM_SameThreadWakeRun(benchmark::State& state) {
  BenchmarkApplication();
  for (auto _ : state) {
    bool ready = false;
    TPumpingWait wait([&] { return ready; });
    QTimer::singleShot(0, [&] {
      ready = true;
      wait.Wake();
    });
    benchmark::DoNotOptimize(wait.Run());
  }
}
BENCHMARK(BM_SameThreadWakeRun)->Unit(benchmark::kMicrosecond);

}  // namespace
