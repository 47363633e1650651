// What the documents of one meter cost: the XML export of a year of 15-minute slices, and the text
// report of a meter holding three such profiles, each written into a folder given.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "../BenchmarkApplication.h"
#include "model/Schzovsc.h"

namespace {

constexpr int DocumentSlices = 365 * 96;

std::vector<TPowerData> YearOfSlices() {
  std::vector<TPowerData> slices(DocumentSlices);
  for (int i = 0; i < DocumentSlices; ++i) {
    TPowerData& slice = slices[std::size_t(i)];
    slice.Time = 45000 + i / 96.0;
    slice.IntervalMinutes = 15;
    slice.SummerTime = (i / 96) % 365 > 180;
    slice.Invalid = i % 97 == 0;
    for (int n = 0; n < 4; ++n) {
      slice.Counts[n] = std::uint32_t((i * 7 + n) % 500);
      slice.Energies[n] = slice.Counts[n] * 0.1;
      slice.Readings[n] = 1000 + i * 0.1;
    }
  }
  return slices;
}

void Identify(TSchZovSc& meter) {
  meter.Address = 17;
  meter.DevInfo.Build(0, QStringLiteral("TST00112345678"), 0, 0);
  meter.CurrentRatio = {10, 1};
  meter.VoltageRatio = {100, 1};
}

void BM_ExportCommercialProfileXmlYear(benchmark::State& state) {
  BenchmarkApplication();
  QTemporaryDir out;
  TSchZovSc meter;
  Identify(meter);
  meter.CommercialProfile = YearOfSlices();
  for (auto _ : state) {
    if (meter.ExportCommercialProfileXml(&meter, out.path() + QLatin1Char('/')) != 1) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_ExportCommercialProfileXmlYear)->Unit(benchmark::kMillisecond);

void BM_WriteTextReportThreeYearProfiles(benchmark::State& state) {
  BenchmarkApplication();
  QTemporaryDir out;
  TSchZovSc meter;
  Identify(meter);
  meter.CommercialProfile = meter.TechnicalProfile = meter.LossProfile = YearOfSlices();
  for (auto _ : state) {
    if (!meter.WriteTextReport(out.path() + QLatin1Char('/'), false)) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_WriteTextReportThreeYearProfiles)->Unit(benchmark::kMillisecond);

}  // namespace
