// One OMICRON protocol as the end of a run writes it: the Q64 template, 100 records in each of the
// five measurement tables (495 rows made, about 3,400 cells written), 10 test devices,
// the clock, start-current and no-creep results, saved in the day's folder of the default protocol
// folder. Target: below 250 ms.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "../BenchmarkWidgetApplication.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr int Records = 100;
constexpr int Devices = 10;

void FillResults(TCntTestNSetupForm& form) {
  form.ResetOmicronResults(1);
  form.ClockTestResults = {{512.0003, 0.5, 0.12}};
  form.RtcTestRun = true;
  form.OmicronSectionsRun = {0, 1, 2, 3, 4, 5};
  for (int k = 0; k < Records; ++k) {
    const double e = 0.01 * ((k * 7) % 90) - 0.4;
    TestOmikronVoltageAndAmperage va;
    va.U = k % 2 == 0 ? 57.7 : 230;
    va.I = 0.05 * (k + 1);
    va.Accuracy = 0.5;
    va.Errors = {e, -e, e / 2};
    va.Passed = k != 57;
    form.VoltageResults[0].push_back(va);
    form.AmperageResults[0].push_back(va);
    TestOmikronFreq frequency;
    frequency.U = va.U;
    frequency.I = va.I;
    frequency.Accuracy = 0.05;
    frequency.Error = e / 10;
    frequency.Measured = 50 + e / 10;
    frequency.Passed = true;
    form.FreqResults[0].push_back(frequency);
    TestOmikronEnergy energy;
    energy.U = va.U;
    energy.I = va.I;
    energy.Accuracy = 1;
    energy.Error = e;
    energy.Passed = true;
    energy.Phase = QStringLiteral("ABC");
    energy.PowerFactor = QStringLiteral("0,5L");
    form.ActivePowerResults[0].push_back(energy);
    form.ReactivePowerResults[0].push_back(energy);
  }
  form.StartAmparageResults[0] = {TestOmikronEnergy{}};
  form.SamohodResults[0] = {TestOmikronEnergy{}};
  form.StartAmparageResults[0][0].Passed = true;
  form.SamohodResults[0][0].Passed = true;
  for (int d = 1; d <= Devices; ++d)
    form.OmicronDevices.push_back({QStringLiteral("Прибор %1").arg(d), QStringLiteral("%1").arg(100000 + d),
                                   QStringLiteral("01.02.2026"), QStringLiteral("31.01.2027")});
}

void BM_OmicronProtocol(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  const QString name = QStringLiteral("PoverShablon_Q64.xlsx");
  QDir().mkpath(ProgramPath(QStringLiteral("Templates")));
  if (!QFile::copy(QStringLiteral(ZOV_TEMPLATES "/") + name,
                   ProgramPath(QStringLiteral("Templates/") + name))) {
    state.SkipWithError("the protocol template could not be copied");
    return;
  }

  TAllChannelsZovSc channels;
  TCntTestNSetupForm form;
  form.SetChannels(&channels);
  form.NameOfTheCompany = QStringLiteral("Лаборатория");
  FillResults(form);
  TChannelZovSc channel;
  TSchZovSc* meter = channel.AddMeter(1);
  meter->DevInfo.Build(0, QStringLiteral("6400000001"), 2, 0);

  for (auto _ : state) {
    if (!form.WriteOmicronProtocol(meter, 0)) {
      state.SkipWithError("the protocol was not written");
      break;
    }
    state.PauseTiming();
    QFile::remove(form.ProtocolFilePath);
    form.LogsMemo->clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OmicronProtocol)->Unit(benchmark::kMillisecond);

}  // namespace
