// One relay switch against zov-relay-board on loopback: a new connection, the request, the board's
// answer checked, the close. The 500 ms settle after the connect is left out (a clock without sleeps),
// so the figure is what the switch costs beyond it. Target: median below 5 ms.
#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QProcess>

#include "../../tests/support/NoSleepClock.h"
#include "../BenchmarkWidgetApplication.h"
#include "bench/CntTestNSetupFrm.h"
#include "platform/Clock.h"

// Built only beside the tests, which build the board.
#ifdef ZOV_RELAY_BOARD
namespace {

void BM_SwitchRelay(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QProcess board;
  board.start(QStringLiteral(ZOV_RELAY_BOARD));
  while (!board.canReadLine() && board.waitForReadyRead(10000)) {
  }
  const QByteArray first = board.readLine().trimmed();
  if (!first.startsWith("PORT ")) {
    state.SkipWithError("zov-relay-board did not start");
    return;
  }
  const std::int32_t port = first.mid(5).toInt();
  zovtest::TNoSleepClock clock;
  TClockScope scope(clock);
  TCntTestNSetupForm form;
  bool on = false;
  for (auto _ : state) {
    form.SwitchRelay(QStringLiteral("127.0.0.1"), port, 3, on = !on);
    if (!form.RelaySwitched) state.SkipWithError("the board did not confirm a switch");
    // The memo would grow by a line per switch; what is measured is the exchange.
    state.PauseTiming();
    form.LogsMemo->clear();
    board.readAll();
    state.ResumeTiming();
  }
  board.terminate();
  board.waitForFinished(10000);
}
BENCHMARK(BM_SwitchRelay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
#endif
