// What the energy and load-profile workbook of one meter costs: the energy table of every tariff
// read, 31 daily and 24 monthly records per tariff, and a month of 15-minute slices in each of the
// three load profiles, written into a folder given (nothing asked, nothing opened).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "../BenchmarkApplication.h"
#include "model/Schzovsc.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr int SlicesPerMonth = 31 * 96;

void Fill(TSchZovSc& meter) {
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), 0, 0);
  meter.CurrentRatio = {10, 1};
  meter.VoltageRatio = {100, 1};
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    const std::size_t k = std::size_t(t);
    meter.EnergyReadTime[k] = meter.LossEnergyReadTime[k] = 45000;
    for (auto& period : meter.Energy[k]) period = {};
    for (int d = 0; d < 31; ++d) {
      TIntervalData record;
      record.Time = 45000 - d;
      record.APlus = std::uint32_t(100000 - d * 100);
      meter.DayEnergy[k].push_back(record);
    }
    for (int m = 0; m < 24; ++m) {
      TIntervalData record;
      record.Time = 45000 - 30 * m;
      record.APlus = std::uint32_t(100000 - m * 3000);
      meter.MonthEnergy[k].push_back(record);
    }
  }
  for (auto* profile : {&meter.CommercialProfile, &meter.TechnicalProfile, &meter.LossProfile})
    for (int i = 0; i < SlicesPerMonth; ++i) {
      TPowerData slice;
      slice.Time = 45000 + i / 96.0;
      slice.IntervalMinutes = 15;
      for (int n = 0; n < 4; ++n) {
        slice.Counts[n] = std::uint32_t(i % 500);
        slice.Energies[n] = (i % 500) * 0.1;
        slice.Readings[n] = 1000 + i * 0.1;
      }
      slice.LossValue = 1.25f;
      profile->push_back(slice);
    }
}

void BM_WriteExcelReport(benchmark::State& state) {
  BenchmarkApplication();
  QTemporaryDir home, out;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  for (const char* name : {"TemplatePower.xlsx", "TemplatePowerOld.xlsx"})
    QFile::copy(QStringLiteral(ZOV_TEMPLATES "/") + name, ProgramPath(QString::fromLatin1(name)));
  TSchZovSc meter;
  Fill(meter);
  for (auto _ : state) {
    if (!meter.WriteExcelReport(out.path(), false, false, true)) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_WriteExcelReport)->Unit(benchmark::kMillisecond);

}  // namespace
