// One ЦУ7006 command with the older source, written field by field against zov-bench-emulator
// --cu7009 in its own process on a pseudo-terminal, on the real clock. The pauses the source needs
// are 19 × (30 + 35) ms; the counter "overhead_per_field_ms" is what each field costs beyond them.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <chrono>
#include <QProcess>
#include <QString>

#include "../BenchmarkApplication.h"
#include "bench/CU7009.h"
#include "platform/ComPortMap.h"

namespace {

constexpr int SourceCom = 71;
constexpr double PrescribedMs = 19 * 65.0;

QString BenchEmulatorProgram() {
  const QString fromEnvironment = qEnvironmentVariable("ZOV_BENCH_EMULATOR");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -3) +
         QStringLiteral("/tests/zov-bench-emulator");
}

void BM_CU7006CommandOlderSource(benchmark::State& state) {
  BenchmarkApplication();
  QProcess emulator;
  emulator.start(BenchEmulatorProgram(), {QStringLiteral("--cu7009")});
  if (!emulator.waitForStarted(10000) || !emulator.waitForReadyRead(10000)) {
    state.SkipWithError("zov-bench-emulator did not start (set ZOV_BENCH_EMULATOR)");
    return;
  }
  const QString line = QString::fromLocal8Bit(emulator.readLine()).trimmed();
  SetComPortDevicePath(SourceCom, line.mid(7));
  {
    TCU7009 bench;
    bench.SetSourcePort(SourceCom);
    if (!bench.Com.SetActive(true)) {
      state.SkipWithError("the ЦУ7006 port did not open");
    } else {
      QString error;
      double totalMs = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!bench.SendSourceCommand(0, 63, false, 230, 5, 50, 0, '1', '1', 21739, 1600, 10, 1, error)) {
          state.SkipWithError("the command failed");
          break;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      }
      if (state.iterations() > 0) {
        const double perCommandMs = totalMs / double(state.iterations());
        state.counters["prescribed_ms"] = PrescribedMs;
        state.counters["overhead_per_field_ms"] = (perCommandMs - PrescribedMs) / 19;
      }
    }
    bench.Com.SetActive(false);
  }
  SetComPortDevicePath(SourceCom, QString());
  emulator.terminate();
  emulator.waitForFinished(10000);
}
BENCHMARK(BM_CU7006CommandOlderSource)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
