// The decoding of telemetry events into the entries and texts of the telemetry panel, on any run of
// raw 14-byte events as a meter's buffer may hold them: no crash, no read past a table, an accepted
// event gives exactly the entries its source and state call for with a real date, and a refused one
// says why and adds nothing.
//
// Input: consecutive raw events of 14 bytes (source, CP56Time2a time, state word, float32 value),
// decoded one after the other as one buffer read does; a shorter tail is ignored.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/Schzovsc.h"
#include "platform/DateTime.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

/// How many entries an accepted event makes.
std::size_t EntriesFor(const TEventTitRec& raw) {
  if (raw.Param >= 12) return 1;  // time correction, telemetry state, settings update
  return static_cast<std::size_t>(std::popcount(static_cast<unsigned>(raw.Mask & 0x0FFF)));
}

void CheckEntry(const TEventParTitRec& entry, const TEventTitRec& raw) {
  static const TDateTime earliest = EncodeDate(2000, 1, 1);
  static const TDateTime latest = EncodeDate(2128, 1, 1);
  Require(entry.Source == raw.Param);
  Require(entry.Time >= earliest && entry.Time < latest);
  Require(entry.Summer == ((raw.Time[3] & 0x80) != 0 ? 1 : 0));
  Require(!entry.Text.isEmpty());
  // The time correction carries the signed low byte of the state; the others the value as sent.
  if (raw.Param == 12) Require(entry.Value >= -128 && entry.Value <= 127);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSchZovSc::TTitDecodeState state;
  std::vector<TEventParTitRec> entries;
  for (std::size_t at = 0; at + TEventTitRec::Size <= size; at += TEventTitRec::Size) {
    const std::span<const std::uint8_t, TEventTitRec::Size> bytes(data + at, TEventTitRec::Size);
    const TEventTitRec raw = TEventTitRec::Decode(bytes);
    const std::size_t before = entries.size();
    const int counter = state.Counter;
    QString error;
    if (!TSchZovSc::DecodeTitEvent(raw, state, entries, error)) {
      Require(!error.isEmpty());
      Require(entries.size() == before && state.Counter == counter);
      break;
    }
    Require(state.Counter == counter + 1);
    Require(state.Header.startsWith(QStringLiteral("Запись №")));
    Require(entries.size() - before == EntriesFor(raw));
    for (std::size_t i = before; i < entries.size(); ++i) CheckEntry(entries[i], raw);
  }
  return 0;
}
