// Event journals of the meter object: which journals the meter has, how many records to read from
// each, and the records themselves in the request form the meter understands.

#include <QStringList>
#include <vector>

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "protocol/DeviceCatalogueTables.h"

using meter_steps::Grow;
using meter_steps::Say;
using meter_steps::Step;

namespace {

/// Family-0 meters do not answer the count request: their journals always hold 32 records.
constexpr std::uint32_t Family0RecordCount = 32;
/// Family-7 meters keep at most this many records of a journal worth reading.
constexpr std::uint32_t Family7RecordLimit = 32;

/// SeriesMark values that tie a journal to one family.
constexpr int OnlyFamily0 = 1;
constexpr int OnlyFamily2 = 3;

/// TimeRequestKind values.
constexpr int NewerForms = 1;
constexpr int OlderForms = 2;

/// Answer code of a meter that does not know a request.
constexpr int UnknownRequest = 1;

const TStrEventArh& Desc(int row) {
  return EventJournalDescs[static_cast<std::size_t>(row)];
}

bool ExistsOnFamily(const TStrEventArh& desc, int family) {
  if (desc.SeriesMark == OnlyFamily2) return family == 2;
  if (desc.SeriesMark == OnlyFamily0) return family == 0;
  return true;
}

/// A row outside the journal table names no journal: refused with the driver's range text.
bool KnownRow(int row, QString& error) {
  if (row >= 0 && row < EventJournalCount) return true;
  error = OutOfRangeText(QStringLiteral("Номер журнала"), QString::number(row));
  return false;
}

QString EmptyJournalText(const QString& name) {
  return QStringLiteral("Журнал : ") + name + QStringLiteral(" пуст.");
}

}  // namespace

bool TSchZovSc::ReadJournals(std::span<const std::uint8_t> mask, QString& error, TStepReporter* steps) {
  if (ParamsReadTime == 0 && !ReadParameters(error, steps)) return false;
  // A journal read decides the record form afresh; the clock reads after it follow that choice.
  TimeRequestKind = 0;
  QStringList warnings;
  const int family = DevInfo.GetFamily();
  for (int row = 0; row < JournalCount; ++row) {
    const std::size_t byte = static_cast<std::size_t>(row / 8);
    if (byte >= mask.size() || (mask[byte] & (1u << (row % 8))) == 0) continue;
    Journals[static_cast<std::size_t>(row)].clear();
    const QString& name = Desc(row).Name;
    if (!ExistsOnFamily(Desc(row), family)) {
      error = QStringLiteral("Журнал ") + name + QStringLiteral(": ") +
              QStringLiteral("Ответ счетчика - Команда не поддерживается счетчиком");
      warnings << error;
    } else {
      std::uint32_t first = 0;
      std::uint32_t end = 0;
      if (ReadJournalCounts(row, error, steps, first, end) &&
          ReadJournalRecords(row, first, end, error, steps))
        continue;
      warnings << QStringLiteral("Журнал ") + name + QStringLiteral(": ") + error;
    }
    if (error.contains(OperationCancelledText)) return false;
  }
  if (warnings.isEmpty()) return true;
  error.clear();
  for (const QString& warning : warnings)
    error += QStringLiteral("Внимание! ") + warning + QStringLiteral(" ") + QLatin1Char('\n');
  return false;
}

bool TSchZovSc::ReadJournalCounts(int row, QString& error, TStepReporter* steps, std::uint32_t& first,
                                  std::uint32_t& end) {
  first = 0;
  end = 0;
  if (!KnownRow(row, error)) return false;
  const TStrEventArh& desc = Desc(row);
  Say(steps, QStringLiteral("Запрос колличества записей : ") + desc.Name);
  const int family = DevInfo.GetFamily();
  if (family == 0) {
    Step(steps);
    Grow(steps, Family0RecordCount - 1);
    end = Family0RecordCount;
    return true;
  }
  std::uint32_t count = 0;
  if (Driver->ReadJournalRecordCount(Address, row, error, count) != 0) return false;
  if (desc.IsLossJournal == 1) {
    if (count == 0) {
      Say(steps, EmptyJournalText(desc.Name));
      return true;
    }
    // Loss journals are counted by the index of their newest record, which keeps growing.
    std::uint32_t newest = 0;
    if (Driver->ReadLossJournalLastIndex(Address, row, error, newest) != 0) return false;
    Step(steps);
    Grow(steps, newest);
    end = newest + 1;
    // A meter claiming more records than indexes up to its newest one gives what it has from 0.
    first = count <= end ? end - count : 0;
    if (end == 0) Say(steps, EmptyJournalText(desc.Name));
    return true;
  }
  Step(steps);
  Grow(steps, count);
  if (family == 7 && count > Family7RecordLimit) count = Family7RecordLimit;
  end = count;
  if (count == 0) Say(steps, EmptyJournalText(desc.Name));
  return true;
}

bool TSchZovSc::ReadJournalRecords(int row, std::uint32_t first, std::uint32_t end, QString& error,
                                   TStepReporter* steps) {
  if (!KnownRow(row, error)) return false;
  const QString& name = Desc(row).Name;
  const int family = DevInfo.GetFamily();
  std::vector<TEventRecExt> records;
  for (std::uint32_t i = first; i < end; ++i) {
    Say(steps, QStringLiteral("Запрос записи журнала [") + name + QStringLiteral("] с индексом ") +
                   QString::number(std::uint64_t{i} + 1));
    TEventRecExt record;
    bool firstForm = TimeRequestKind == OlderForms || family == 1;
    if (!firstForm) {
      const int result = Driver->ReadJournalRecordV2(Address, row, i, error, record, family);
      if (result == UnknownRequest) {
        firstForm = true;
        record = TEventRecExt();
      } else {
        TimeRequestKind = NewerForms;
        if (result != 0) return false;
      }
    }
    if (firstForm) {
      TimeRequestKind = OlderForms;
      if (Driver->ReadJournalRecord(Address, row, i, error, record, family) != 0) return false;
    }
    Step(steps);
    records.push_back(record);
  }
  Journals[static_cast<std::size_t>(row)] = std::move(records);
  return true;
}
