// What the classic transaction costs beyond the line: the meter emulator program answers on a
// pseudo-terminal from its own process (so its CPU is not counted here), and the driver runs
// complete transactions against it.
//   BM_Transact: transactions per second, this process's CPU per transaction, the wall time per
//   transaction beyond the prescribed 10 ms + 3 ms pauses, and the latency from the driver's
//   receipt of the answer's last chunk (OnBytesReceived) to the transaction's return. Each
//   transaction is followed by a round of this machine's floor: a bare 13 ms sleep and a bare
//   round trip of 13 bytes through a pseudo-terminal to an echoing process, timed the same way,
//   so that over_floor (beyond_pauses_us / floor_us) compares the two under the same load. A bare
//   echo is a lighter peer than the emulator, so each transaction is also followed by the same
//   rest and one exchange of a plain blocking client with a second emulator program
//   (emulator_floor_us): over_emulator_floor compares the driver with that, the peer being the same.
//   BM_SilentAnswerWait: this process's CPU while one transaction waits 1.5 s for an answer that
//   never comes (the wait must sleep, not spin), and the context switches of all its threads.
//   Each wait is followed by the same sleeps done bare (13 ms, then 1.5 s in poll) in this
//   process, whose CPU (floor_cpu_ms/wait) is what the machine charges for sleeping at all: on a
//   loaded virtual machine that is far from zero. Then, after the same rest, one answered
//   transaction (answered_after_rest_cpu_ms): a wait whose figure is near it costs no more than
//   the request and its end themselves once the machine has let the process's memory go cold.
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QStringList>
#include <chrono>
#include <memory>
#include <thread>

#include "../EmulatorLine.h"
#include "../PacedEmulator.h"
#include "../PlainEmulatorClient.h"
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

/// Context switches of every thread of this process so far.
double ProcessSwitches() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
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

/// The floor under a transaction: a raw pseudo-terminal whose far side a child process echoes.
class TEchoFloor {
 public:
  TEchoFloor() {
    int master = -1;
    if (::openpty(&master, &slave_, nullptr, nullptr, nullptr) != 0) return;
    for (const int fd : {master, slave_}) {
      termios t{};
      ::tcgetattr(fd, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
    child_ = ::fork();
    if (child_ == 0) {
      // Only calls safe after a fork of a threaded process.
      ::close(slave_);
      char bytes[256];
      for (;;) {
        const ssize_t n = ::read(master, bytes, sizeof bytes);
        if (n <= 0 || ::write(master, bytes, std::size_t(n)) != n) ::_exit(0);
      }
    }
    ::close(master);
  }
  ~TEchoFloor() {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
  }
  TEchoFloor(const TEchoFloor&) = delete;
  TEchoFloor& operator=(const TEchoFloor&) = delete;

  bool Ready() const { return child_ > 0; }
  /// One round: the pauses' sleep, then 13 bytes out and back; the microseconds beyond the sleep.
  double RoundUs() {
    const auto start = TSteady::now();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(PrescribedPausesUs)));
    const char request[13] = {};
    if (::write(slave_, request, sizeof request) != static_cast<ssize_t>(sizeof request)) return -1;
    char answer[sizeof request];
    for (std::size_t got = 0; got < sizeof answer;) {
      const ssize_t n = ::read(slave_, answer + got, sizeof answer - got);
      if (n <= 0) return -1;
      got += std::size_t(n);
    }
    return std::chrono::duration<double, std::micro>(TSteady::now() - start).count() - PrescribedPausesUs;
  }

 private:
  int slave_ = -1;
  pid_t child_ = -1;
};

void BM_Transact(benchmark::State& state) {
  TTransactRig rig;
  if (rig.Error()) {
    state.SkipWithError(rig.Error());
    return;
  }
  TEchoFloor floor;
  if (!floor.Ready()) {
    state.SkipWithError("no echoing pseudo-terminal for the floor");
    return;
  }
  TPacedEmulator plainPeer;
  plainPeer.Start(0, {QStringLiteral("--address"), QString::number(EmulatorMeterAddress)});
  if (plainPeer.Error()) return state.SkipWithError(plainPeer.Error());
  TPlainEmulatorClient plainClient(plainPeer.DevicePath(), 0);
  if (!plainClient.IsOpen()) return state.SkipWithError("the second emulator's line did not open");
  rig.Ask(EmulatorMeterAddress);  // warms the line up
  floor.RoundUs();
  plainClient.ExchangeUs(0);
  double latencyUs = 0;
  double cpuUs = 0;
  double wallUs = 0;
  double floorUs = 0;
  double emulatorFloorUs = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuUs();
    const auto wallBefore = TSteady::now();
    if (rig.Ask(EmulatorMeterAddress) != 0) {
      state.SkipWithError("the meter did not answer");
      return;
    }
    const auto end = TSteady::now();
    cpuUs += ProcessCpuUs() - cpuBefore;
    wallUs += std::chrono::duration<double, std::micro>(end - wallBefore).count();
    latencyUs += std::chrono::duration<double, std::micro>(end - rig.LastChunk()).count();
    const double round = floor.RoundUs();
    if (round < 0) {
      state.SkipWithError("the echoing pseudo-terminal failed");
      return;
    }
    floorUs += round;
    const double exchange = plainClient.ExchangeUs(static_cast<int>(PrescribedPausesUs / 1000));
    if (exchange < 0) return state.SkipWithError("the second emulator did not answer the plain client");
    emulatorFloorUs += exchange;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["transactions/s"] = n / (wallUs / 1e6);
  state.counters["cpu_us/transaction"] = cpuUs / n;
  state.counters["beyond_pauses_us"] = wallUs / n - PrescribedPausesUs;
  state.counters["floor_us"] = floorUs / n;
  state.counters["over_floor"] = (wallUs / n - PrescribedPausesUs) / (floorUs / n);
  state.counters["emulator_floor_us"] = emulatorFloorUs / n;
  state.counters["over_emulator_floor"] = (wallUs / n - PrescribedPausesUs) / (emulatorFloorUs / n);
  state.counters["last_chunk_to_return_us"] = latencyUs / n;
}
BENCHMARK(BM_Transact)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SilentAnswerWait(benchmark::State& state) {
  TTransactRig rig;
  if (rig.Error()) {
    state.SkipWithError(rig.Error());
    return;
  }
  // One answered request first, as in BM_Transact: opening the line starts the port thread, whose
  // start-up would otherwise run during the first wait and be charged to it.
  if (rig.Ask(EmulatorMeterAddress) != 0) {
    state.SkipWithError("the meter did not answer");
    return;
  }
  double cpuUs = 0;
  double switches = 0;
  double floorCpuUs = 0;
  double answeredCpuUs = 0;
  for (auto _ : state) {
    const double before = ProcessCpuUs();
    const double switchesBefore = ProcessSwitches();
    // No meter has address 99: the wait runs its whole 1.5 s.
    if (rig.Ask(99) != 14) {
      state.SkipWithError("something answered address 99");
      return;
    }
    cpuUs += ProcessCpuUs() - before;
    switches += ProcessSwitches() - switchesBefore;
    const double floorBefore = ProcessCpuUs();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(PrescribedPausesUs)));
    ::poll(nullptr, 0, 1500);
    floorCpuUs += ProcessCpuUs() - floorBefore;
    // An answered transaction after the same rest: what the request's making, sending and end cost
    // when the machine has let this process's memory go cold, with no wait in it worth the name.
    const double answeredBefore = ProcessCpuUs();
    if (rig.Ask(EmulatorMeterAddress) != 0) {
      state.SkipWithError("the meter did not answer");
      return;
    }
    answeredCpuUs += ProcessCpuUs() - answeredBefore;
    // The next wait starts from the same rest as the last one did.
    ::poll(nullptr, 0, 1500);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms/wait"] = cpuUs / 1000 / n;
  state.counters["switches/wait"] = switches / n;
  state.counters["floor_cpu_ms/wait"] = floorCpuUs / 1000 / n;
  state.counters["answered_after_rest_cpu_ms"] = answeredCpuUs / 1000 / n;
}
BENCHMARK(BM_SilentAnswerWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
