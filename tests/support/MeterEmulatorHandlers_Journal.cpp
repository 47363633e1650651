// The meter's event journals: class 3 EVNT (journals 1..45) and class 18 LOSS2 (loss journals 1..3),
// each record in the form of the meter's family.

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

constexpr int JournalCount = 45;
constexpr int FirstLossRow = 45;

bool IsLossRow(int row) {
  return row >= FirstLossRow;
}

int CodeOfRow(int row) {
  return IsLossRow(row) ? row - FirstLossRow + 1 : row + 1;
}

// Record lengths as the meter sends them: the 6-byte form, and the CP56Time2a form.
std::size_t Time6Length(int row) {
  const int code = CodeOfRow(row);
  return !IsLossRow(row) && (code == 35 || code == 40) ? 13 : 12;
}

std::size_t Cp56Length(int row) {
  if (IsLossRow(row)) return 13;
  switch (CodeOfRow(row)) {
    case 35:
    case 42: return 15;
    case 38:
    case 41: return 8;
    case 39: return 38;
    default: return 14;
  }
}

// Journals whose CP56Time2a record is one stamp followed by data.
bool HasOneStampWithData(int row) {
  if (IsLossRow(row)) return false;
  const int code = CodeOfRow(row);
  return code == 35 || code == 38 || code == 39 || code == 41 || code == 42 || code == 43;
}

// The CP56Time2a record of the first request form (op 6): the two-stamp journals send 12 bytes, the
// second stamp cut short; the others their whole record.
std::size_t Cp56FirstFormLength(int row) {
  const bool twoStamps = !IsLossRow(row) && !HasOneStampWithData(row);
  return twoStamps ? 12 : Cp56Length(row);
}

TEmuBytes Stamp6(const TEmuTime& time, bool present) {
  return present ? EmuTime6(time) : TEmuBytes(6, 0);
}

TEmuBytes Stamp56(const TEmuTime& time, bool present, bool summer) {
  return present ? EmuCp56(time, summer, false) : TEmuBytes(7, 0);
}

TEmuBytes EncodeRecord(const TEmuJournalEvent& event, int row, bool cp56, std::size_t length) {
  TEmuBytes out;
  if (!cp56) {
    EmuAppend(out, Stamp6(event.first, event.hasFirst));
    EmuAppend(out, Stamp6(event.second, event.hasSecond));
    EmuAppend(out, event.data);
  } else if (IsLossRow(row)) {
    const std::size_t valueBytes = std::min<std::size_t>(4, event.data.size());
    out.assign(event.data.begin(), event.data.begin() + static_cast<std::ptrdiff_t>(valueBytes));
    out.resize(4, 0);
    EmuAppend(out, Stamp56(event.first, event.hasFirst, event.summer));
    out.insert(out.end(), event.data.begin() + static_cast<std::ptrdiff_t>(valueBytes), event.data.end());
  } else if (HasOneStampWithData(row)) {
    EmuAppend(out, Stamp56(event.first, event.hasFirst, event.summer));
    EmuAppend(out, event.data);
  } else {
    EmuAppend(out, Stamp56(event.first, event.hasFirst, event.summer));
    EmuAppend(out, Stamp56(event.second, event.hasSecond, false));
    EmuAppend(out, event.data);
  }
  out.resize(length, 0);
  return out;
}

bool FamilyCp56(const TEmuMeterState& meter) {
  const int family = meter.archives.journal.family;
  return family != 0 && family != 1;
}

// The row a request names; -1 when the object is no journal of the class.
int RowOf(const TEmuFrame& request) {
  if (request.classId == ClassLoss2)
    return request.object >= 1 && request.object <= 3 ? FirstLossRow + request.object - 1 : -1;
  return request.object >= 1 && request.object <= JournalCount ? request.object - 1 : -1;
}

std::uint32_t NumberOf(const TEmuBytes& data) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < data.size() && i < 4; ++i) value |= std::uint32_t{data[i]} << (8 * i);
  return value;
}

TEmuResult journalRecord(TEmuMeterState& meter, const TEmuFrame& request, bool v2) {
  const int row = RowOf(request);
  if (row < 0) return {CodeUnknown, {}};
  const std::size_t numberSize = request.classId == ClassLoss2 ? 4 : 2;
  if (request.data.size() != numberSize) return {CodeBadFormat, {}};
  const TEmuJournal& journal = meter.archives.journal.journals[static_cast<std::size_t>(row)];
  const std::uint32_t number = NumberOf(request.data);
  if (number < journal.firstNumber || number - journal.firstNumber >= journal.events.size())
    return {CodeNoData, {}};
  const bool cp56 = FamilyCp56(meter);
  const std::size_t length = v2 ? Cp56Length(row) : cp56 ? Cp56FirstFormLength(row) : Time6Length(row);
  return {0, EncodeRecord(journal.events[number - journal.firstNumber], row, cp56, length)};
}

TEmuResult RecordV1(TEmuMeterState& meter, const TEmuFrame& request) {
  return journalRecord(meter, request, false);
}

TEmuResult RecordV2(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!meter.archives.journal.v2Known) return {CodeUnknown, {}};
  return journalRecord(meter, request, true);
}

TEmuResult journalCount(TEmuMeterState& meter, const TEmuFrame& request) {
  const int row = RowOf(request);
  if (row < 0) return {CodeUnknown, {}};
  const std::size_t count = meter.archives.journal.journals[static_cast<std::size_t>(row)].events.size();
  TEmuBytes out;
  EmuPutU32(out, static_cast<std::uint32_t>(count));
  if (count <= 0xFFFF) out.resize(2);
  return {0, out};
}

TEmuResult LastIndex(TEmuMeterState& meter, const TEmuFrame& request) {
  const int row = RowOf(request);
  if (row < 0) return {CodeUnknown, {}};
  const TEmuJournal& journal = meter.archives.journal.journals[static_cast<std::size_t>(row)];
  if (journal.events.empty()) return {CodeNoData, {}};
  TEmuBytes out;
  EmuPutU32(out, journal.firstNumber + static_cast<std::uint32_t>(journal.events.size() - 1));
  return {0, out};
}

TEmuBytes StateBytes(const TEmuJournal& journal) {
  const auto count = static_cast<std::uint16_t>(journal.events.size());
  const std::uint16_t current = count == 0 ? 0 : static_cast<std::uint16_t>(journal.firstIndex + count - 1);
  return {static_cast<std::uint8_t>(current), static_cast<std::uint8_t>(current >> 8),
          static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8), journal.state};
}

TEmuResult State(TEmuMeterState& meter, const TEmuFrame& request) {
  const int row = RowOf(request);
  if (row < 0) return {CodeUnknown, {}};
  return {0, StateBytes(meter.archives.journal.journals[static_cast<std::size_t>(row)])};
}

TEmuResult AllStates(TEmuMeterState& meter, const TEmuFrame&) {
  TEmuBytes out;
  for (const TEmuJournal& journal : meter.archives.journal.journals) EmuAppend(out, StateBytes(journal));
  return {0, out};
}

TEmuResult ByIndex(TEmuMeterState& meter, const TEmuFrame& request) {
  const int row = RowOf(request);
  if (row < 0) return {CodeUnknown, {}};
  if (request.data.size() != 3) return {CodeBadFormat, {}};
  const TEmuJournal& journal = meter.archives.journal.journals[static_cast<std::size_t>(row)];
  const auto& events = journal.events;
  const std::size_t first =
      static_cast<std::uint16_t>((request.data[0] | (request.data[1] << 8)) - journal.firstIndex);
  const std::size_t count = request.data[2];
  if (first + count > events.size()) return {CodeNoData, {}};
  TEmuBytes out;
  for (std::size_t i = first; i < first + count; ++i)
    EmuAppend(out, EncodeRecord(events[i], row, true, Cp56Length(row)));
  return {0, out};
}

TEmuResult Volume(TEmuMeterState& meter, const TEmuFrame& request) {
  const int row = RowOf(request);
  if (row < 0) return {CodeUnknown, {}};
  const std::uint16_t volume = meter.archives.journal.journals[static_cast<std::size_t>(row)].volume;
  return {0, {static_cast<std::uint8_t>(volume), static_cast<std::uint8_t>(volume >> 8)}};
}

}  // namespace

std::array<TEmuJournal, 48> TEmuJournalState::DefaultJournals() {
  return JournalsOf(2);
}

std::array<TEmuJournal, 48> TEmuJournalState::JournalsOf(int records) {
  std::array<TEmuJournal, 48> journals{};
  for (int row = 0; row < 48; ++row) {
    TEmuJournal& journal = journals[static_cast<std::size_t>(row)];
    for (int k = 0; k < records; ++k) {
      TEmuJournalEvent event;
      event.first = {2024, 3, 1 + k, 8 + row % 12, row, 10 + k, 0};
      event.second = {2024, 3, 1 + k, 9 + row % 12, row, 20 + k, 0};
      event.summer = k == 1;
      if (IsLossRow(row)) {
        EmuPutF32(event.data, 1.25f + static_cast<float>(k));
        event.data.push_back(1);
        event.data.push_back(static_cast<std::uint8_t>(1 + k % 2));
      } else {
        switch (CodeOfRow(row)) {
          case 35: event.data = {0, 0, 0, 0, 0, 0, 0x01, 0x05}; break;  // CP56: 6 unused, seal, diagnostics
          case 38: event.data = {static_cast<std::uint8_t>(0x80 | k)}; break;
          case 40: event.data = {2}; break;  // the reason code after the two 6-byte stamps
          case 41: event.data = {static_cast<std::uint8_t>(k)}; break;
          default: break;
        }
      }
      journal.events.push_back(event);
    }
  }
  return journals;
}

void EmuRegisterJournalHandlers(TMeterEmulator& emulator) {
  for (std::uint8_t object = 1; object <= JournalCount; ++object) {
    emulator.SetHandler({ClassEvents, object, 6}, RecordV1);
    emulator.SetHandler({ClassEvents, object, 7}, journalCount);
    emulator.SetHandler({ClassEvents, object, 8}, RecordV2);
    emulator.SetHandler({ClassEvents, object, 9}, State);
    emulator.SetHandler({ClassEvents, object, 10}, ByIndex);
    emulator.SetHandler({ClassEvents, object, 12}, Volume);
  }
  emulator.SetHandler({ClassEvents, 1, 11}, AllStates);
  for (std::uint8_t object = 1; object <= 3; ++object) {
    emulator.SetHandler({ClassLoss2, object, 3}, LastIndex);
    emulator.SetHandler({ClassLoss2, object, 4}, journalCount);
    emulator.SetHandler({ClassLoss2, object, 5}, RecordV1);
  }
}

}  // namespace zovemu
