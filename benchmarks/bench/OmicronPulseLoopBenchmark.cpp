// What a pulse test costs the computer while it waits: the no-creep test on the simulated CMC test
// set polls the event buffer for its whole waiting time (no meter pulses), each pass ending in a 2 ms
// pause that handles events. The figure is the process's CPU time per wall second of the loop
// ("cpu_per_wall", 1 = one core); the target is below 0.1. The loop runs on the real clock, so one
// iteration takes the waiting time (argument, seconds): 60 s with ZOV_BENCHMARK_LONG=1, 3 s otherwise.
#include <memory>

#include "../LongRuns.h"
#include "OmicronBenchmarkKit.h"
#include "bench/omicron/OmicronResults.h"
#include "model/Channelzovsc.h"

#ifdef ZOV_CMC_SIMULATOR
namespace {

void BM_NoCreepPulseLoop(benchmark::State& state) {
  RunOnOmicronTestSet(state, [&](TCntTestNSetupForm& form, TOmikron& omikron, TCmcControl) {
    auto channel = std::make_unique<TChannelZovSc>();
    for (std::uint8_t address = 1; address <= 3; ++address) omikron.BoundMeters.push_back(channel->AddMeter(address));
    form.ResetOmicronResults(3);
    for (int k = 1; k <= 3; ++k) form.SendOmicronCommand(QStringLiteral("out:v(1:%1):a(230);p(0);f(50)").arg(k));
    form.SendOmicronCommand(QStringLiteral("out:on"));
    form.CurrentSection = SectionSamohod;
    form.NominalValues[43] = 2;
    form.AccuracyValues.Time = std::int32_t(state.range(0) * 1000);
    MeasureCpuPerWall(state, form, [&] { return form.CheckStartOrCreep(); });
    omikron.BoundMeters.clear();
  });
}
BENCHMARK(BM_NoCreepPulseLoop)->Arg(LongOrSmoke(60, 3))->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
#endif
