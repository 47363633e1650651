// What the classic transaction costs beyond the line: the meter emulator program answers on a
// pseudo-terminal from its own process (so its CPU is not counted here), and the driver runs
// complete transactions against it.
//   BM_Transact: transactions per second, this process's CPU per transaction, the wall time per
//   transaction beyond the prescribed 10 ms + 3 ms pauses, and the latency from the driver's
//   receipt of the answer's last chunk (OnBytesReceived) to the transaction's return.
//   BM_SilentAnswerWait: this process's CPU while one transaction waits 1.5 s for an answer that
//   never comes (the wait must sleep, not spin).
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <memory>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/PumpingWait.h"
#include "../BenchApplication.h"

namespace {

using TSteady = std::chrono::steady_clock;

constexpr int Com = 19;
constexpr std::uint8_t Address = 1;
constexpr double PrescribedPausesUs = 13000;  // 10 ms before the transaction, 3 ms before its attempt

double ProcessCpuUs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

QString EmulatorProgram() {
  const QString fromEnvironment = qEnvironmentVariable("ZOV_METER_EMULATOR");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -3) +
         QStringLiteral("/tests/zov-meter-emulator");
}

/// The emulator program on a pseudo-terminal, and a driver on an RS485 channel over it.
class TBench {
 public:
  TBench() {
    BenchApplication();
    emulator_.start(EmulatorProgram(),
                    {QStringLiteral("--pty"), QStringLiteral("--address"), QString::number(Address)});
    if (!emulator_.waitForStarted(10000)) {
      error_ = "zov-meter-emulator did not start (set ZOV_METER_EMULATOR)";
      return;
    }
    TPumpingWait line(
        [this] { return emulator_.canReadLine() || emulator_.state() == QProcess::NotRunning; });
    line.Run(10000);
    const QString path = QString::fromLocal8Bit(emulator_.readLine()).trimmed();
    if (!path.startsWith(QStringLiteral("/dev/"))) {
      error_ = "zov-meter-emulator printed no device path";
      return;
    }
    SetComPortDevicePath(Com, path);
    driver_.SetComPort(Com);
    driver_.Timeout = 1500;
    driver_.Attempts = 1;
    driver_.SetActive(true);
    if (!driver_.IsActive()) error_ = "the driver could not open the pseudo-terminal";
    // Notes when the last chunk of the answer reached the driver.
    driver_.ComDriver().OnReceive = [this](TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
      lastChunk_ = TSteady::now();
      driver_.OnBytesReceived(bytes, count);
    };
  }
  ~TBench() {
    driver_.SetActive(false);
    SetComPortDevicePath(Com, QString());
    emulator_.terminate();
    emulator_.waitForFinished(10000);
  }

  const char* Error() const { return error_; }
  /// The previous access level: every emulated meter answers it.
  int Ask(std::uint8_t address) {
    const std::uint8_t selector = 1;
    return driver_.Transact(address, 3, 7, 1, 1, &selector, 1, QStringLiteral("Запрос"), message_, answer_);
  }
  TSteady::time_point LastChunk() const { return lastChunk_; }

 private:
  QProcess emulator_;
  TDrvZOVSC driver_;
  const char* error_ = nullptr;
  QString message_;
  QByteArray answer_;
  TSteady::time_point lastChunk_{};
};

void BM_Transact(benchmark::State& state) {
  TBench bench;
  if (bench.Error()) {
    state.SkipWithError(bench.Error());
    return;
  }
  bench.Ask(Address);  // warms the line up
  double latencyUs = 0;
  const double cpuBefore = ProcessCpuUs();
  const auto wallBefore = TSteady::now();
  for (auto _ : state) {
    if (bench.Ask(Address) != 0) {
      state.SkipWithError("the meter did not answer");
      return;
    }
    latencyUs += std::chrono::duration<double, std::micro>(TSteady::now() - bench.LastChunk()).count();
  }
  const double n = static_cast<double>(state.iterations());
  const double wallUs = std::chrono::duration<double, std::micro>(TSteady::now() - wallBefore).count();
  state.counters["transactions/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["cpu_us/transaction"] = (ProcessCpuUs() - cpuBefore) / n;
  state.counters["beyond_pauses_us"] = wallUs / n - PrescribedPausesUs;
  state.counters["last_chunk_to_return_us"] = latencyUs / n;
}
BENCHMARK(BM_Transact)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SilentAnswerWait(benchmark::State& state) {
  TBench bench;
  if (bench.Error()) {
    state.SkipWithError(bench.Error());
    return;
  }
  double cpuUs = 0;
  for (auto _ : state) {
    const double before = ProcessCpuUs();
    // No meter has address 99: the wait runs its whole 1.5 s.
    if (bench.Ask(99) != 14) {
      state.SkipWithError("something answered address 99");
      return;
    }
    cpuUs += ProcessCpuUs() - before;
  }
  state.counters["cpu_ms/wait"] = cpuUs / 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SilentAnswerWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
