// The serial driver's hot paths over a pseudo-terminal: how soon a received byte reaches
// OnReceive on the user-interface thread, what an open idle port costs (also with modem lines),
// and bulk throughput.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "../../tests/comm/FakeLineStatus.h"
#include "../BenchmarkApplication.h"
#include "../LongRuns.h"
#include "../ProcessCpu.h"
#include "comm/Comdriver.h"
#include "platform/ComPortMap.h"

namespace {

using TSteady = std::chrono::steady_clock;

constexpr std::int32_t serialCom = 9;

// A raw pseudo-terminal whose slave side COM 9 stands for.
class TPeer {
 public:
  TPeer() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    for (const int fd : {master_, slave_}) {
      termios t{};
      ::tcgetattr(fd, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
    SetComPortDevicePath(serialCom, QString::fromLocal8Bit(::ptsname(master_)));
  }
  ~TPeer() {
    SetComPortDevicePath(serialCom, QString());
    ::close(master_);
    ::close(slave_);
  }
  void Write(const char* bytes, std::size_t count) {
    while (count > 0) {
      const ssize_t n = ::write(master_, bytes, count);
      if (n <= 0) throw std::runtime_error("peer write");
      bytes += n;
      count -= std::size_t(n);
    }
  }
  std::size_t Drain(std::size_t count) {
    std::vector<char> buffer(65536);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::read(master_, buffer.data(), buffer.size());
      if (n <= 0) break;
      got += std::size_t(n);
    }
    return got;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Pumps the user-interface thread's messages until done() holds; sleeps while nothing comes.
template <class F>
void PumpUntil(F done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_ByteToOnReceiveLatency(benchmark::State& state) {
  BenchmarkApplication();
  TPeer peer;
  TComDriver driver(false);
  bool received = false;
  TSteady::time_point arrived;
  driver.OnReceive = [&](TComDriver*, const std::uint8_t*, std::int32_t) {
    arrived = TSteady::now();
    received = true;
  };
  driver.SetPortNumber(serialCom);
  if (!driver.SetActive(true)) {
    state.SkipWithError("cannot open the port");
    return;
  }
  std::vector<double> latenciesUs;
  for (auto _ : state) {
    received = false;
    const TSteady::time_point sent = TSteady::now();
    peer.Write("x", 1);
    PumpUntil([&] { return received; });
    latenciesUs.push_back(std::chrono::duration<double, std::micro>(arrived - sent).count());
  }
  std::sort(latenciesUs.begin(), latenciesUs.end());
  state.counters["median_us"] = latenciesUs[latenciesUs.size() / 2];
  state.counters["p99_us"] = latenciesUs[std::min(latenciesUs.size() - 1, latenciesUs.size() * 99 / 100)];
  state.counters["max_us"] = latenciesUs.back();
}
BENCHMARK(BM_ByteToOnReceiveLatency)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_IdleOpenPortCpu(benchmark::State& state) {
  BenchmarkApplication();
  TPeer peer;
  TComDriver driver(false);
  driver.OnReceive = [](TComDriver*, const std::uint8_t*, std::int32_t) {};
  driver.SetPortNumber(serialCom);
  if (!driver.SetActive(true)) {
    state.SkipWithError("cannot open the port");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const TSteady::time_point before = TSteady::now();
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    cpu += ProcessCpuSeconds() - cpuBefore;
    wall += std::chrono::duration<double>(TSteady::now() - before).count();
  }
  state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_IdleOpenPortCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// How often the threads of this process named `name` (as the system cuts it) have slept and been
// woken since they started: their voluntary context switches, summed.
std::int64_t WakesOfThreadsNamed(const QByteArray& name) {
  std::int64_t wakes = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
    QFile status(tasks.filePath(tid + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:")) wakes += line.mid(24).trimmed().toLongLong();
  }
  return wakes;
}

// An open line whose modem inputs stand still, on a fake adapter that can wait for their change
// (first argument 1) or cannot, with its log open (second argument 1) or closed: how often its
// threads wake, as a rate per minute. ZOV_BENCHMARK_LONG=1 watches a whole minute.
void BM_IdleModemLinesWakes(benchmark::State& state) {
  BenchmarkApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  const bool canWait = state.range(0) != 0;
  commtest::TFakeLineStatus line(canWait ? commtest::TFakeLineStatus::TAdapter::LinesWithWait
                                         : commtest::TFakeLineStatus::TAdapter::LinesWithoutWait);
  TPeer peer;
  TComDriver driver(false);
  driver.OnReceive = [](TComDriver*, const std::uint8_t*, std::int32_t) {};
  driver.SetPortNumber(serialCom);
  driver.Log().SetActive(state.range(1) != 0);
  if (!driver.SetActive(true)) {
    state.SkipWithError("cannot open the port");
    return;
  }
  const int watchMs = LongOrSmoke(60000, 500);
  double minutes = 0;
  std::int64_t portWakes = 0, watchWakes = 0, reads = 0;
  for (auto _ : state) {
    // Both threads sleep before the count starts: the opening's own wakes are not the idle line's.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::int64_t portBefore = WakesOfThreadsNamed("Thread_TComDriv");
    const std::int64_t watchBefore = WakesOfThreadsNamed("ModemLineWatch");
    const int readsBefore = line.StatusReads();
    const TSteady::time_point before = TSteady::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(watchMs));
    minutes += std::chrono::duration<double>(TSteady::now() - before).count() / 60;
    portWakes += WakesOfThreadsNamed("Thread_TComDriv") - portBefore;
    watchWakes += WakesOfThreadsNamed("ModemLineWatch") - watchBefore;
    reads += line.StatusReads() - readsBefore;
  }
  state.counters["port_wakes_per_min"] = double(portWakes) / minutes;
  state.counters["watch_wakes_per_min"] = double(watchWakes) / minutes;
  state.counters["line_reads_per_min"] = double(reads) / minutes;
  driver.SetActive(false);
}
BENCHMARK(BM_IdleModemLinesWakes)
    ->ArgNames({"can_wait", "log"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReceiveMegabyte(benchmark::State& state) {
  BenchmarkApplication();
  TPeer peer;
  TComDriver driver(false);
  std::size_t got = 0;
  driver.OnReceive = [&](TComDriver*, const std::uint8_t*, std::int32_t count) { got += std::size_t(count); };
  driver.SetPortNumber(serialCom);
  if (!driver.SetActive(true)) {
    state.SkipWithError("cannot open the port");
    return;
  }
  const std::vector<char> bytes(1 << 20, 'r');
  for (auto _ : state) {
    got = 0;
    std::thread writer([&] { peer.Write(bytes.data(), bytes.size()); });
    PumpUntil([&] { return got >= bytes.size(); });
    writer.join();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ReceiveMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SendMegabyte(benchmark::State& state) {
  BenchmarkApplication();
  TPeer peer;
  TComDriver driver(false);
  driver.SetPortNumber(serialCom);
  if (!driver.SetActive(true)) {
    state.SkipWithError("cannot open the port");
    return;
  }
  const std::vector<char> bytes(1 << 20, 's');
  for (auto _ : state) {
    std::size_t drained = 0;
    std::thread reader([&] { drained = peer.Drain(bytes.size()); });
    if (driver.Send(bytes.data(), std::int32_t(bytes.size())) != eOk) state.SkipWithError("send failed");
    reader.join();
    benchmark::DoNotOptimize(drained);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_SendMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
