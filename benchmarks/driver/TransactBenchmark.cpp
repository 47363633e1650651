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

#include <QStringList>
#include <chrono>
#include <memory>

#include "../EmulatorLine.h"
#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"

namespace {

using TSteady = std::chrono::steady_clock;

constexpr int TransactCom = 19;
constexpr double PrescribedPausesUs = 13000;  // 10 ms before the transaction, 3 ms before its attempt

double ProcessCpuUs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

/// The emulator program on a pseudo-terminal, and a driver on an RS485 channel over it.
class TTransactRig {
 public:
  TTransactRig() : line_(TransactCom, {QStringLiteral("--address"), QString::number(EmulatorMeterAddress)}, 1500) {
    // Notes when the last chunk of the answer reached the driver.
    TDrvZOVSC& driver = line_.Driver();
    driver.ComDriver().OnReceive = [this, &driver](TComDriver*, const std::uint8_t* bytes,
                                                   std::int32_t count) {
      lastChunk_ = TSteady::now();
      driver.OnBytesReceived(bytes, count);
    };
  }

  const char* Error() const { return line_.Error(); }
  /// The previous access level: every emulated meter answers it.
  int Ask(std::uint8_t address) {
    const std::uint8_t selector = 1;
    return line_.Driver().Transact(address, 3, 7, 1, 1, &selector, 1, QStringLiteral("Запрос"), message_,
                                   answer_);
  }
  TSteady::time_point LastChunk() const { return lastChunk_; }

 private:
  TEmulatorLine line_;
  QString message_;
  QByteArray answer_;
  TSteady::time_point lastChunk_{};
};

void BM_Transact(benchmark::State& state) {
  TTransactRig rig;
  if (rig.Error()) {
    state.SkipWithError(rig.Error());
    return;
  }
  rig.Ask(EmulatorMeterAddress);  // warms the line up
  double latencyUs = 0;
  const double cpuBefore = ProcessCpuUs();
  const auto wallBefore = TSteady::now();
  for (auto _ : state) {
    if (rig.Ask(EmulatorMeterAddress) != 0) {
      state.SkipWithError("the meter did not answer");
      return;
    }
    latencyUs += std::chrono::duration<double, std::micro>(TSteady::now() - rig.LastChunk()).count();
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
  TTransactRig rig;
  if (rig.Error()) {
    state.SkipWithError(rig.Error());
    return;
  }
  double cpuUs = 0;
  for (auto _ : state) {
    const double before = ProcessCpuUs();
    // No meter has address 99: the wait runs its whole 1.5 s.
    if (rig.Ask(99) != 14) {
      state.SkipWithError("something answered address 99");
      return;
    }
    cpuUs += ProcessCpuUs() - before;
  }
  state.counters["cpu_ms/wait"] = cpuUs / 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SilentAnswerWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
