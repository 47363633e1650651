// A transaction on a line that never falls quiet: a thread streams noise into a pseudo-terminal
// while the driver waits for an answer on the other side. However the bytes come, the transaction
// must end by itself within attempts × (answer time-out + gap); the benchmark reports how long it
// took against that bound with a tenth on top.
//   BM_TransactUnderNoise/<byte>: 0x55 is junk before any frame, 0xC0 a stream of frame ENDs.
//   Counters: ms per transaction, the bound, and whether every transaction kept it (1) or not (0).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "../BenchmarkApplication.h"
#include "driver/Drvzovsc.h"
#include "platform/ComPortMap.h"

namespace {

using TSteady = std::chrono::steady_clock;

constexpr int NoiseCom = 23;
constexpr int Ta = 200;
constexpr int Attempts = 2;

/// A pseudo-terminal whose master side a thread fills with one byte value, 64 bytes a millisecond.
class TNoiseLine {
 public:
  explicit TNoiseLine(std::uint8_t byte) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    path_ = QString::fromLocal8Bit(name);
    // Held open so that the line stays up while the driver is not on it.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    // A full line (nobody reading yet) must not keep the writer from seeing the stop.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    writer_ = std::thread([this, byte] {
      const std::vector<std::uint8_t> chunk(64, byte);
      while (!stop_) {
        if (::write(master_, chunk.data(), chunk.size()) < 0 && errno != EAGAIN) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~TNoiseLine() {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  TNoiseLine(const TNoiseLine&) = delete;
  TNoiseLine& operator=(const TNoiseLine&) = delete;

  const QString& Path() const { return path_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  QString path_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

void BM_TransactUnderNoise(benchmark::State& state) {
  BenchmarkApplication();
  TNoiseLine line(static_cast<std::uint8_t>(state.range(0)));
  if (line.Path().isEmpty()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  SetComPortDevicePath(NoiseCom, line.Path());
  double worstMs = 0;
  double totalMs = 0;
  {
    TDrvZOVSC driver;
    driver.SetComPort(NoiseCom);
    driver.Timeout = Ta;
    driver.Attempts = Attempts;
    driver.SetActive(true);
    if (!driver.IsActive()) {
      state.SkipWithError("the driver could not open the pseudo-terminal");
      SetComPortDevicePath(NoiseCom, QString());
      return;
    }
    QString message;
    QByteArray answer;
    for (auto _ : state) {
      const auto start = TSteady::now();
      const int result = driver.Transact(1, 3, 2, 1, 1, nullptr, 0, QStringLiteral("Запрос"), message, answer);
      const double ms = std::chrono::duration<double, std::milli>(TSteady::now() - start).count();
      if (result != 14 && result != 18) {
        state.SkipWithError("the noise gave neither no answer nor a bad frame");
        break;
      }
      totalMs += ms;
      worstMs = std::max(worstMs, ms);
    }
    driver.SetActive(false);
  }
  SetComPortDevicePath(NoiseCom, QString());
  const double bound = 1.1 * Attempts * (Ta + Ta / 3);
  state.counters["ms/transaction"] = totalMs / static_cast<double>(state.iterations());
  state.counters["worst_ms"] = worstMs;
  state.counters["bound_ms"] = bound;
  state.counters["within_bound"] = worstMs <= bound ? 1 : 0;
}
BENCHMARK(BM_TransactUnderNoise)->Arg(0x55)->Arg(0xC0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
