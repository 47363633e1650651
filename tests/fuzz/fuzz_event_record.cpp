// Raw journal records from the line and stored records from meter data files, for any journal row and
// meter family: decoding and every text of a record never crash or read past the input, a decoded
// record survives its 112-byte stored form unchanged, and a refusal always says why.
//
// Input: byte 0 picks the row (-1..48, so the rows just outside the table are tried too), byte 1 is
// the meter family, the rest is the raw record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/EventRecords.h"

namespace {

void DescribeAll(const TEventRecExt& record, int row, int family) {
  EventRecordToText(record, row, family);
  EventSecondTimeText(record, row, family);
  JournalFirstTimeCaption(row, family);
  JournalSecondTimeCaption(row, family);
}

void CheckDecoded(bool ok, const TEventRecExt& record, const QString& message, int row, int family) {
  if (!ok) {
    if (message.isEmpty()) std::abort();
    return;
  }
  if (TEventRecExt::Decode(record.Encode()).Encode() != record.Encode()) std::abort();
  DescribeAll(record, row, family);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int row = data[0] % 50 - 1;
  const int family = data[1];
  const std::span<const std::uint8_t> raw(data + 2, size - 2);

  TEventRecExt record;
  QString message;
  const bool decoded = DecodeEventRecord(record, raw, row, family, message);
  CheckDecoded(decoded, record, message, row, family);

  message.clear();
  const bool withData = DecodeEventRecordWithData(record, raw, row, message);
  CheckDecoded(withData, record, message, row, family);

  // A stored record as a meter data file holds it: any event time, even one that is no number.
  if (raw.size() >= TEventRecExt::Size) {
    const TEventRecExt stored = TEventRecExt::Decode(raw.first<TEventRecExt::Size>());
    const auto again = stored.Encode();
    if (!std::equal(again.begin(), again.end(), raw.begin())) std::abort();
    DescribeAll(stored, row, family);
  }
  return 0;
}
