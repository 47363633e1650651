#include "protocol/EventRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/EventRecords_Layout.h"
#include "protocol/IecTime.h"

namespace {

const QString TimeFieldError = QStringLiteral("Ошибка в поле времени");
const QString RecordLengthError = QStringLiteral("Неверная длина записи журнала");

std::uint64_t ReadU64Le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{bytes[offset + i]} << (8 * i);
  return value;
}

void WriteU64Le(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool IsValidRow(int row) {
  return row >= 0 && row < EventJournalCount;
}

// A 6-byte time: month 0 means no time (0); otherwise the fields must form a date and time.
bool DecodeOptionalTime6(std::span<const std::uint8_t> bytes, TDateTime& out) {
  TTime6 time;
  std::copy_n(bytes.begin(), time.size(), time.begin());
  out = 0;
  if (time[4] == 0) return true;
  return Time6Decode(time, out);
}

// A CP56Time2a: month 0 means no time (0); otherwise the fields must form a date and time.
bool DecodeOptionalCp56(std::span<const std::uint8_t> bytes, TDateTime& out) {
  const TIecTime time(bytes.first<TIecTime::Size>());
  out = 0;
  if (time.Month() == 0) return true;
  bool summer = false;
  return Cp56Time2aDecode(time, out, summer);
}

bool TooShort(std::span<const std::uint8_t> raw, std::size_t needed, QString& message) {
  if (raw.size() >= needed) return false;
  message = RecordLengthError;
  return true;
}

bool DecodeTime6Form(TEventRecExt& record, std::span<const std::uint8_t> raw, EJournalLayout layout,
                     QString& message) {
  if (layout == EJournalLayout::Restarts) {
    // The restart record's time is read only by its description.
    constexpr std::size_t RestartLength = 13;
    if (TooShort(raw, RestartLength, message)) return false;
    std::copy_n(raw.begin(), RestartLength, record.Raw.begin());
    return true;
  }
  const bool withDiagnostics = layout == EJournalLayout::SelfDiagnostics;
  if (TooShort(raw, withDiagnostics ? 13 : 12, message)) return false;
  TDateTime second = 0;
  if (!DecodeOptionalTime6(raw.subspan(0, 6), record.EventTime) ||
      !DecodeOptionalTime6(raw.subspan(6, 6), second)) {
    message = TimeFieldError;
    return false;
  }
  std::copy_n(raw.begin() + 6, 6, record.Raw.begin());
  if (withDiagnostics) record.Raw[6] = raw[12];
  return true;
}

bool DecodeCp56Form(TEventRecExt& record, std::span<const std::uint8_t> raw, int row, EJournalLayout layout,
                    QString& message) {
  switch (layout) {
    case EJournalLayout::SelfDiagnostics:
    case EJournalLayout::TsSignals:
    case EJournalLayout::TuCommands:
    case EJournalLayout::AdminSessions:
    case EJournalLayout::ModbusTs:
    case EJournalLayout::ModbusTu:
      return DecodeEventRecordWithData(record, raw, row, message);
    case EJournalLayout::Loss: {
      // The loss record's time and value are read only by its description.
      constexpr std::size_t LossLength = 13;
      if (TooShort(raw, LossLength, message)) return false;
      std::copy_n(raw.begin(), LossLength, record.Raw.begin());
      return true;
    }
    case EJournalLayout::Ordinary:
    case EJournalLayout::Restarts:
      break;
  }
  // Two stamps in the longer record; the shorter record of the first request form ends inside the
  // second stamp, whose missing bytes (its month and year among them) count as 0: no second time.
  if (TooShort(raw, static_cast<std::size_t>(EventRecordLength(row)), message)) return false;
  record.Flags |= TEventRecExt::Cp56Flag;
  const TIecTime first(raw.first<TIecTime::Size>());
  record.Summer = first.IsSummer() ? 1 : 0;
  std::array<std::uint8_t, TIecTime::Size> secondBytes{};
  const std::span<const std::uint8_t> secondPart =
      raw.subspan(TIecTime::Size, std::min(raw.size() - TIecTime::Size, TIecTime::Size));
  std::copy(secondPart.begin(), secondPart.end(), secondBytes.begin());
  TDateTime second = 0;
  if (!DecodeOptionalCp56(raw.subspan(0, TIecTime::Size), record.EventTime) ||
      !DecodeOptionalCp56(secondBytes, second)) {
    message = TimeFieldError;
    return false;
  }
  std::copy(secondBytes.begin(), secondBytes.end(), record.Raw.begin());
  return true;
}

}  // namespace

EJournalLayout JournalLayout(int row) {
  if (!IsValidRow(row)) return EJournalLayout::Ordinary;
  const TStrEventArh& journal = EventJournalDescs[row];
  if (journal.IsLossJournal) return EJournalLayout::Loss;
  switch (journal.Code) {
    case 35:
      return EJournalLayout::SelfDiagnostics;
    case 38:
      return EJournalLayout::TsSignals;
    case 39:
      return EJournalLayout::TuCommands;
    case 40:
      return EJournalLayout::Restarts;
    case 41:
      return EJournalLayout::AdminSessions;
    case 42:
      return EJournalLayout::ModbusTs;
    case 43:
      return EJournalLayout::ModbusTu;
    default:
      return EJournalLayout::Ordinary;
  }
}

TEventRecOld TEventRecOld::Decode(std::span<const std::uint8_t, Size> bytes) {
  TEventRecOld record;
  record.FirstTime = std::bit_cast<double>(ReadU64Le(bytes, 0));
  record.SecondTime = std::bit_cast<double>(ReadU64Le(bytes, 8));
  record.EventByte = bytes[16];
  return record;
}

void TEventRecExt::AssignTimes(const TEventRecOld& source) {
  *this = TEventRecExt();
  EventTime = source.FirstTime;
  const TTime6 second = Time6Encode(source.SecondTime);
  std::copy(second.begin(), second.end(), Raw.begin());
  Raw[6] = source.EventByte;
}

TEventRecExt::TBytes TEventRecExt::Encode() const {
  TBytes bytes{};
  WriteU64Le(bytes, EventTimeOffset, std::bit_cast<std::uint64_t>(EventTime));
  bytes[SummerOffset] = Summer;
  std::copy(Raw.begin(), Raw.end(), bytes.begin() + RawOffset);
  for (std::size_t i = 0; i < 4; ++i) bytes[FlagsOffset + i] = static_cast<std::uint8_t>(Flags >> (8 * i));
  return bytes;
}

TEventRecExt TEventRecExt::Decode(std::span<const std::uint8_t, Size> bytes) {
  TEventRecExt record;
  record.EventTime = std::bit_cast<double>(ReadU64Le(bytes, EventTimeOffset));
  record.Summer = bytes[SummerOffset];
  std::copy_n(bytes.begin() + RawOffset, RawSize, record.Raw.begin());
  for (std::size_t i = 0; i < 4; ++i) record.Flags |= std::uint32_t{bytes[FlagsOffset + i]} << (8 * i);
  return record;
}

int JournalTimeCount(int row) {
  return IsValidRow(row) ? EventJournalDescs[row].TimeCount : 2;
}

int EventRecordLengthOld(int row) {
  const EJournalLayout layout = JournalLayout(row);
  return layout == EJournalLayout::SelfDiagnostics || layout == EJournalLayout::Restarts ? 13 : 12;
}

int EventRecordLength(int row) {
  switch (JournalLayout(row)) {
    case EJournalLayout::Ordinary:
    case EJournalLayout::Restarts:
      return 12;
    default:
      return EventRecordLengthExt(row);
  }
}

int EventRecordLengthExt(int row) {
  switch (JournalLayout(row)) {
    case EJournalLayout::Loss:
      return 13;
    case EJournalLayout::SelfDiagnostics:
    case EJournalLayout::ModbusTs:
      return 15;
    case EJournalLayout::TsSignals:
    case EJournalLayout::AdminSessions:
      return 8;
    case EJournalLayout::TuCommands:
      return 38;
    default:
      return 14;
  }
}

bool DecodeEventRecord(TEventRecExt& record, std::span<const std::uint8_t> raw, int row, int family,
                       QString& message) {
  record = TEventRecExt();
  const EJournalLayout layout = JournalLayout(row);
  if (family == 0 || family == 1) return DecodeTime6Form(record, raw, layout, message);
  return DecodeCp56Form(record, raw, row, layout, message);
}

bool DecodeEventRecordWithData(TEventRecExt& record, std::span<const std::uint8_t> raw, int row,
                               QString& message) {
  record = TEventRecExt();
  record.Flags |= TEventRecExt::Cp56Flag;
  const std::size_t length = static_cast<std::size_t>(EventRecordLength(row));
  if (TooShort(raw, std::max(length, TIecTime::Size), message)) return false;
  const TIecTime time(raw.first<TIecTime::Size>());
  const bool hasTime =
      std::any_of(time.Bytes.begin(), time.Bytes.end(), [](std::uint8_t b) { return b != 0; });
  if (hasTime) {
    bool summer = false;
    if (!Cp56Time2aDecode(time, record.EventTime, summer)) {
      message = TimeFieldError + QStringLiteral(" : ") + Cp56Time2aToText(time);
      return false;
    }
    record.Summer = summer ? 1 : 0;
  }
  std::copy_n(raw.begin(), length, record.Raw.begin());
  return true;
}

TDateTime EventSecondTime(const TEventRecExt& record) {
  TDateTime time = 0;
  const std::span<const std::uint8_t> raw(record.Raw);
  const bool valid = record.IsCp56() ? DecodeOptionalCp56(raw, time) : DecodeOptionalTime6(raw, time);
  return valid ? time : 0;
}

QString JournalFirstTimeCaption(int row, int /*family*/) {
  return IsValidRow(row) ? JournalTimeColumnCaption(2 * row) : QString();
}

QString JournalSecondTimeCaption(int row, int /*family*/) {
  return IsValidRow(row) ? JournalTimeColumnCaption(2 * row + 1) : QString();
}

double FloorOfFloat(float value) {
  return std::floor(static_cast<double>(value));
}
