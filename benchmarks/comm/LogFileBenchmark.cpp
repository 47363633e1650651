// The cost of logging one 64-byte frame, as a driver does for every frame sent and received.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdint>

#include "comm/LogFile.h"

namespace {

void BM_LogFileWriteDump64(benchmark::State& state) {
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  LogFile log(QStringLiteral("Log\\Bench.txt"));
  log.SetChannel(1);
  log.SetActive(true);
  std::uint8_t frame[64];
  for (int i = 0; i < 64; ++i) frame[i] = std::uint8_t(i * 7);
  for (auto _ : state) log.WriteDump(QStringLiteral("<-- Принято 64 байт :"), frame, 64);
  log.SetActive(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFileWriteDump64)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
