// What a script's wait costs the computer: "sleep(" on the simulated CMC test set polls the status
// while its budget lasts, each pass ending in a 2 ms pause that handles events. The figure is the
// process's CPU time per wall second of the wait ("cpu_per_wall", 1 = one core); the target is below
// 0.1. The wait runs on the real clock, so one iteration takes the waiting time (argument, ms):
// 10 s with ZOV_BENCHMARK_LONG=1, 1 s otherwise.
#include "../LongRuns.h"
#include "OmicronBenchmarkKit.h"

#ifdef ZOV_CMC_SIMULATOR
namespace {

void BM_ScriptSleep(benchmark::State& state) {
  RunOnOmicronTestSet(state, [&](TCntTestNSetupForm& form, TOmikron&, TCmcControl control) {
    const QString line = QStringLiteral("sleep(%1)").arg(state.range(0));
    // The simulator's record of calls grows with every poll; it is not what is measured.
    char answer[256];
    control("record-clear", answer, sizeof answer);
    MeasureCpuPerWall(state, form, [&] { return form.ExecuteScriptLine(line); });
  });
}
BENCHMARK(BM_ScriptSleep)->Arg(LongOrSmoke(10000, 1000))->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
#endif
