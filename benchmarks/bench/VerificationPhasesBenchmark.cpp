// The meter phases at the start of a verification run for N meters on "Без установки" (12 with
// ZOV_BENCHMARK_LONG=1, the figures' run; 2 otherwise):
// identification, the chip-register check at the system level and the clock set-up, against
// zov-meter-emulator in its own process, answers paced at 9600 Bd. The counters give the bytes both
// ways, their line time (10 bits a byte), the bound 1.1 × (line time + 13 ms of prescribed pause per
// request + at most 1 s per meter, the clock set-up's wait for the start of the computer's next
// second before it sends the meter its time), the wall time of one run and its ratio to the bound.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "../LongRuns.h"
#include "../panels/PacedQueryKit.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/ADERegTests.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"

namespace {

constexpr int PhasesCom = 73;
constexpr int SystemLevel = 2;

void BM_IdentifyCheckRegistersAndSetClocks(benchmark::State& state) {
  const int meters = static_cast<int>(state.range(0));
  QStringList arguments;
  for (int address = 1; address <= meters; ++address)
    arguments << QStringLiteral("--address") << QString::number(address) << QStringLiteral("--family")
              << QStringLiteral("%1:2").arg(address);
  TPacedQuery line(PhasesCom, 9600, arguments);
  if (line.Error() != nullptr) return state.SkipWithError(line.Error());
  for (int address = 2; address <= meters; ++address) line.list.AddMeter(static_cast<std::uint8_t>(address));
  line.list.TechnologicalMode = true;  // the system level is offered
  // Every register of the built-in table is read; the emulated meters are not calibrated, so each
  // tolerance is opened wide: the comparison is not what is measured, and a deviation would ask.
  const TADERegTests kept = AdeRegisterTestsQ64;
  const auto builtIn = BuiltInAdeRegisterTestsQ64();
  AdeRegisterTestsQ64.assign(builtIn.begin(), builtIn.end());
  for (TADERegTest& entry : AdeRegisterTestsQ64) entry.ScopeT = entry.ScopeD = 1e12;
  {
    TCntTestNSetupForm form;
    form.SetChannels(&line.list);
    form.SelectUstRG.SetItemIndex(0);
    form.FormShow(&form);
    while (form.SrcList->count() > 0) {
      form.SrcList->setCurrentRow(0);
      form.IncludeBtn->click();
    }
    form.UseSharePassCBox->setChecked(true);
    form.UserLevelComboBox->setCurrentIndex(SystemLevel);
    form.PassEdit->setText(QStringLiteral("system12"));
    if (!form.BindMetersToBench() || form.ActiveBench()->BoundMeters.size() != std::size_t(meters)) {
      state.SkipWithError("the meters were not bound");
    } else {
      form.NoBenchFlag = true;
      bool done = true;
      line.Measure(state, 1.1, 13, [&] {
        form.RunProgressPosition = 0;
        form.RunProgressMaximum = 100;
        form.RunErrorText.clear();
        form.MeterConstants.assign(meters, 0.0);
        for (void* meter : form.ActiveBench()->BoundMeters) static_cast<TSchZovSc*>(meter)->ParamsReadTime = 0;
        done = form.IdentifyBoundMeters() && form.CheckRegistersBeforeTests() && form.SetBoundMetersTime(false, false);
      }, meters * 1.0);
      if (!done) state.SkipWithError(("a phase failed: " + form.RunErrorText.toStdString()).c_str());
    }
    form.ActiveBench()->BoundMeters.clear();
  }
  AdeRegisterTestsQ64 = kept;
}
BENCHMARK(BM_IdentifyCheckRegistersAndSetClocks)
    ->Arg(LongOrSmoke(12, 2))
    ->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
