// Describing a journal panel's worth of records: 1500 decoded records of mixed journals and both time
// forms through EventRecordToText.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/DateTime.h"
#include "protocol/EventRecords.h"
#include "protocol/IecTime.h"

namespace {

struct TDescribed {
  TEventRecExt Record;
  int Row;
  int Family;
};

std::vector<std::uint8_t> RawRecord(int row, int family, TDateTime time) {
  std::vector<std::uint8_t> raw;
  if (family == 0) {
    const TTime6 first = Time6Encode(time);
    raw.assign(first.begin(), first.end());
    raw.insert(raw.end(), first.begin(), first.end());
    raw.resize(EventRecordLengthOld(row), 0x02);
  } else {
    TIecTime first;
    Cp56Time2aEncode(time, first);
    raw.assign(first.Bytes.begin(), first.Bytes.end());
    raw.insert(raw.end(), first.Bytes.begin(), first.Bytes.end());
    raw.resize(EventRecordLengthExt(row), 0x41);
  }
  return raw;
}

std::vector<TDescribed> Records() {
  std::vector<TDescribed> records;
  const TDateTime start = EncodeDateTime(2024, 3, 9, 13, 45, 7, 250);
  for (int i = 0; records.size() < 1500; ++i) {
    const int row = i % 48;
    const int family = (i / 48) % 2 == 0 ? 0 : 2;
    TDescribed described{TEventRecExt(), row, family};
    QString message;
    const auto raw = RawRecord(row, family, start + i / 1440.0);
    if (DecodeEventRecord(described.Record, raw, row, family, message)) records.push_back(described);
  }
  return records;
}

void EventRecordToText1500(benchmark::State& state) {
  const std::vector<TDescribed> records = Records();
  for (auto _ : state) {
    for (const TDescribed& d : records)
      benchmark::DoNotOptimize(EventRecordToText(d.Record, d.Row, d.Family));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(EventRecordToText1500)->Unit(benchmark::kMillisecond);

}  // namespace
