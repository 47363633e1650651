// What saving and loading a large meter data file costs: a meter holding a year of 15-minute
// slices in each of the three load profiles (35,040 each) and 2,000 records in each of the 48
// event journals, about 26 MB. The save builds the bytes and writes the file; the load reads the
// file, checks every count against the bytes left, and takes the data over from its scratch copy.
// No channel: the capability probes fail at once.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/Schzovsc.h"

namespace {

constexpr int DataFileSlices = 365 * 96;
constexpr int JournalRecords = 2000;

TSchZovSc& LargeMeter() {
  static TSchZovSc meter;
  static bool filled = false;
  if (filled) return meter;
  filled = true;
  meter.Address = 1;
  for (auto* profile : {&meter.CommercialProfile, &meter.TechnicalProfile, &meter.LossProfile}) {
    profile->resize(DataFileSlices);
    for (int k = 0; k < DataFileSlices; ++k) {
      TPowerData& slice = (*profile)[static_cast<std::size_t>(k)];
      slice.Time = 45000 + k / 96.0;
      slice.IntervalMinutes = 15;
      slice.Counts[0] = static_cast<std::uint32_t>(k);
    }
  }
  meter.ProfileReadTime = {45365, 45365};
  for (auto& journal : meter.Journals) {
    journal.resize(JournalRecords);
    for (int i = 0; i < JournalRecords; ++i) journal[static_cast<std::size_t>(i)].EventTime = 45000 + i;
  }
  return meter;
}

void BM_SaveDataFile(benchmark::State& state) {
  const TSchZovSc& meter = LargeMeter();
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/large.dat");
  for (auto _ : state)
    if (!meter.SaveDataFile(path)) state.SkipWithError("save failed");
  state.counters["MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}

void BM_LoadDataFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/large.dat");
  if (!LargeMeter().SaveDataFile(path)) state.SkipWithError("save failed");
  TSchZovSc meter;
  for (auto _ : state)
    if (!meter.LoadDataFile(path)) state.SkipWithError("load failed");
  state.counters["slices"] = static_cast<double>(meter.CommercialProfile.size());
}

BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
