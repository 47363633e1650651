// One verification protocol workbook of three meters as the end of a run writes it: every table of
// the protocol filled from the meters' results and 20-row test tables (current, voltage, the four
// energy directions), the register table at the system level, and the workbook filled from
// "TemplatePover.xlsx" and written whole. Opening it is left out (the desktop's program would start
// each time). Target: below 150 ms per protocol.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "../BenchmarkWidgetApplication.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/ADERegTests.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr int Points = 20;

TpovTable TwentyRows() {
  TpovTable rows;
  for (int p = 0; p < Points; ++p) {
    TpovRecord row;
    row.U = 230;
    row.I = 0.05 * (p + 1);
    row.PowerFactor = p % 2 == 0 ? 1 : 0.5;
    row.LoadKind = 1 + p % 2;
    row.PhaseMask = 0x3F;
    row.TestTime = 10;
    row.PointsPerCycle = 3;
    row.ErrorLimit = 1;
    row.ErrorLimitNeg = -1;
    row.AlwaysRun = p % 3 != 0;
    rows.push_back(row);
  }
  return rows;
}

void BM_VerificationProtocolWorkbook(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  const QString name = QStringLiteral("TemplatePover.xlsx");
  if (!QFile::copy(QStringLiteral(ZOV_TEMPLATES "/") + name, ProgramPath(name))) {
    state.SkipWithError("the protocol template could not be copied");
    return;
  }
  SetDocumentOpener([](const QUrl&) { return true; });
  TAllChannelsZovSc channels;
  TCntTestNSetupForm form;
  form.SetChannels(&channels);
  form.SetNoBench(true);
  for (int kind : {8, 9, 10, 11, 12, 13}) form.TestTables[std::size_t(kind)] = TwentyRows();

  TChannelZovSc channel;
  std::array<TSchZovSc*, 3> meters{};
  for (int m = 0; m < 3; ++m) {
    TSchZovSc* meter = channel.AddMeter(std::uint8_t(m + 1));
    meter->DevInfo.Build(0, QStringLiteral("640000000") + QString::number(m), 2, 0);
    meter->AccessLevel = 2;
    for (int p = 0; p < Points; ++p) {
      const double e = 0.01 * ((p * 7 + m * 13) % 150) - 0.5;
      for (std::size_t k = 0; k < 3; ++k) {
        meter->CurrentErrors()[k].push_back(e);
        meter->VoltageErrors()[k].push_back(-e);
      }
      for (int d = 0; d < 4; ++d) meter->EnergyErrors(d).push_back(e * 2);
    }
    for (const TADERegTest& test : AdeRegisterTestsQ64)
      meter->AdeRegisters.push_back({test.NormalValueD, test.NormalValueD, test.ScopeD, test.Code});
    meters[std::size_t(m)] = meter;
  }
  const QString path = home.path() + QStringLiteral("/Поверка(bench).xlsx");

  for (auto _ : state)
    if (!form.WriteVerificationProtocol(path, meters)) state.SkipWithError("the protocol was not written");
  SetDocumentOpener({});
}
BENCHMARK(BM_VerificationProtocolWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
