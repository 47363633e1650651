// The tables of the OMICRON protocol. A measurement table is a key row in the template ("##V##Number"
// in its number cell, the data cells to its right) repeated once per record, and a result cell
// ("##V##Result"). A table whose section ran in this run's script but holds no record for the meter
// says "НЕ СООТВЕТСТВУЕТ": the check never judged the meter, so the meter is not declared fit; nor is
// a meter whose protocol holds no result at all.
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronPlaceholders.h"
#include "bench/omicron/OmicronProtocolTables.h"
#include "bench/omicron/OmicronResults.h"
#include "platform/WorkbookSheet.h"

namespace {

const QString Dash = QStringLiteral("-");
const QString Conforms = QStringLiteral("СООТВЕТСТВУЕТ");
const QString DoesNotConform = QStringLiteral("НЕ СООТВЕТСТВУЕТ");
/// Not a script section: the table is filled by checks of any section.
constexpr int AnySection = -1;
/// The test devices' columns, counted in cells to the right of the device's name.
constexpr int DeviceNumberStep = 7;
constexpr int DeviceDateStep = 2;

/// The texts of one data row, left to right from the cell after the number; an empty entry is a
/// cell the row leaves as the template has it.
using TRowTexts = std::vector<std::optional<QString>>;

struct TTableRow {
  TRowTexts Cells;
  bool Passed = false;
};

/// One measurement table of a meter: its keys, its log line, its rows and the layout of a dash row.
struct TMeasurementTable {
  QString Prefix;
  QString LogText;
  int Section = AnySection;
  std::vector<TTableRow> Rows;
  TRowTexts DashRow;
};

QString Comma(double value) {
  return TCntTestNSetupForm::FormatNumber(value, false);
}
QString Point(double value) {
  return TCntTestNSetupForm::FormatNumber(value, true);
}
QString Rounded(double value, int decimals) {
  return TCntTestNSetupForm::FormatNumberRounded(value, decimals, false);
}

TTableRow RowOf(const TestOmikronVoltageAndAmperage& record, bool point) {
  const auto number = point ? Point : Comma;
  return {{number(record.U), number(record.I), Rounded(record.Accuracy, 2), Rounded(record.Errors[0], 2),
           Rounded(record.Errors[1], 2), Rounded(record.Errors[2], 2)},
          record.Passed};
}

TTableRow RowOf(const TestOmikronEnergy& record, bool) {
  return {{Comma(record.U), Comma(record.I), record.PowerFactor, record.Phase, Rounded(record.Accuracy, 2),
           Rounded(record.Error, 2)},
          record.Passed};
}

TTableRow RowOf(const TestOmikronFreq& record, bool) {
  // The fifth data cell of a frequency row belongs to the template.
  return {{Comma(record.U), Comma(record.Measured), Rounded(record.I, 3), Rounded(record.Accuracy, 3),
           std::nullopt, Rounded(record.Error, 3)},
          record.Passed};
}

/// The meter's list of a kind; an empty one when the run did not size the lists for that meter.
template <class Record>
const std::vector<Record>& ListOf(const TOmicronResultLists<Record>& lists, int meterIndex) {
  static const std::vector<Record> none;
  return meterIndex >= 0 && std::size_t(meterIndex) < lists.size() ? lists[std::size_t(meterIndex)] : none;
}

template <class Record>
TMeasurementTable Table(const QString& prefix, const QString& logText, int section,
                        const TOmicronResultLists<Record>& lists, int meterIndex, bool point = false) {
  TMeasurementTable table{prefix, logText, section, {}, {}};
  for (const Record& record : ListOf(lists, meterIndex)) table.Rows.push_back(RowOf(record, point));
  TRowTexts dashes = RowOf(Record{}, point).Cells;
  for (std::optional<QString>& cell : dashes)
    if (cell) cell = Dash;
  table.DashRow = std::move(dashes);
  return table;
}

/// The five measurement tables in the order they are filled.
std::vector<TMeasurementTable> MeasurementTables(const TCntTestNSetupForm& form, int meterIndex) {
  std::vector<TMeasurementTable> tables;
  tables.push_back(Table(QStringLiteral("##V##"), QStringLiteral("Записываем Контроль измерения напряжения"),
                         SectionVoltageMeasurementError, form.VoltageResults, meterIndex));
  tables.push_back(Table(QStringLiteral("##A##"), QStringLiteral("Записываем Контроль измерения тока"),
                         SectionAmparageMeasurementError, form.AmperageResults, meterIndex, true));
  const QString third = QStringLiteral("Записываем Контроль измерения полной мощности или частоты");
  if (form.IsSeriesQ92)
    tables.push_back(Table(QStringLiteral("##PE##"), third, AnySection, form.FullPowerResults, meterIndex));
  else
    tables.push_back(Table(QStringLiteral("##F##"), third, AnySection, form.FreqResults, meterIndex));
  tables.push_back(Table(QStringLiteral("##PA##"),
                         QStringLiteral("Записываем Контроль измерения активной мощности"),
                         SectionActivePower, form.ActivePowerResults, meterIndex));
  tables.push_back(Table(QStringLiteral("##PR##"),
                         QStringLiteral("Записываем Контроль измерения реактивной мощности"),
                         SectionReactivePower, form.ReactivePowerResults, meterIndex));
  return tables;
}

bool SectionRan(const TCntTestNSetupForm& form, int section) {
  return section != AnySection && std::find(form.OmicronSectionsRun.begin(), form.OmicronSectionsRun.end(),
                                            section) != form.OmicronSectionsRun.end();
}

/// Writes the protocol's tables; every "НЕ СООТВЕТСТВУЕТ" makes the verdict false, and a protocol
/// without any result is no verdict of fitness.
class TTableWriter {
 public:
  TTableWriter(TSheetWorkbook& sheet, TCntTestNSetupForm& form, int family, int meterIndex)
      : sheet_(sheet), form_(form), family_(family), meterIndex_(meterIndex) {}

  TOmicronVerdict Write() {
    Devices();
    ClockTable();
    Log(QStringLiteral("Записываем стартовый ток"));
    PulseTestResult(QStringLiteral("##SA##Result"), ListOf(form_.StartAmparageResults, meterIndex_),
                    SectionStartAmparage, false);
    Log(QStringLiteral("Записываем САМОХОД"));
    PulseTestResult(QStringLiteral("##S##Result"), ListOf(form_.SamohodResults, meterIndex_), SectionSamohod,
                    true);
    for (const TMeasurementTable& table : MeasurementTables(form_, meterIndex_)) Measurement(table);
    const TOmicronVerdict verdict{verdict_ && measured_, measured_};
    ReplacePlaceholderWithText(sheet_, QStringLiteral("#.Result"),
                               verdict.Passed ? QStringLiteral("ГОДЕН") : QStringLiteral("НЕ ГОДЕН"));
    return verdict;
  }

 private:
  void Log(const QString& text) { form_.AddLog(text, false, TCntTestNSetupForm::clWindowText); }

  void Fail(const QString& key) {
    ReplacePlaceholderWithResult(sheet_, key, DoesNotConform, true);
    verdict_ = false;
  }

  /// The device rows: the first device's name where "##DeviceName" stands, each further device in
  /// the row below the one before; its number and dates to the right of its name.
  void Devices() {
    Log(QStringLiteral("Записываем приборы"));
    std::optional<TSheetCell> first;
    int k = 0;
    for (const TestOmikronConf& device : form_.OmicronDevices) {
      TSheetCell cell{};
      if (k == 0) {
        first = ReplacePlaceholderKeepCell(sheet_, QStringLiteral("##DeviceName"), device.deviceName, false);
        if (!first) return;
        cell = *first;
      } else {
        cell = {first->Row + k, first->Column};
        WriteCellText(sheet_, cell, device.deviceName, false);
      }
      ++k;
      Log(QStringLiteral("Записываем ") + device.deviceName);
      cell.Column += DeviceNumberStep;
      WriteCellText(sheet_, cell, device.deviceFactoryNumber, false);
      cell.Column += DeviceDateStep;
      WriteCellText(sheet_, cell, device.devicePoverkaDateFrom, false);
      cell.Column += DeviceDateStep;
      WriteCellText(sheet_, cell, device.devicePoverkaDateTo, false);
    }
  }

  void ClockTable() {
    Log(QStringLiteral("Записываем сTime"));
    const auto& results = form_.ClockTestResults;
    const TClockTestResult entry = meterIndex_ >= 0 && std::size_t(meterIndex_) < results.size()
                                       ? results[std::size_t(meterIndex_)]
                                       : TClockTestResult{};
    // A family-0 meter's protocol has no clock-frequency cell of ours: it keeps the template's.
    const auto frequency = [&](const QString& text) {
      if (family_ != 0) ReplacePlaceholderWithText(sheet_, QStringLiteral("##Time##F"), text);
    };
    const QString value = QStringLiteral("##Time##Value");
    const QString limit = QStringLiteral("##Time##maxValue");
    const QString result = QStringLiteral("##Time##Result");
    if (!form_.RtcTestRun || (entry.Limit == 0 && entry.Value == 0)) {
      frequency(Dash);
      ReplacePlaceholderWithText(sheet_, value, Dash);
      ReplacePlaceholderWithText(sheet_, limit, Dash);
      // The frequency method always sets a limit: a meter measured that way with none was never
      // reached by the test. A family-0 meter's empty entry is a test that could not take place.
      if (form_.RtcTestRun && family_ != 0)
        Fail(result);
      else
        ReplacePlaceholderWithText(sheet_, result, Dash);
      return;
    }
    measured_ = true;
    frequency(Comma(entry.Frequency));
    ReplacePlaceholderWithText(sheet_, limit, Comma(entry.Limit));
    if (entry.Value == -1) {
      ReplacePlaceholderWithText(sheet_, value, Dash);
      Fail(result);
      return;
    }
    ReplacePlaceholderWithText(sheet_, value, Comma(entry.Value));
    if (std::fabs(entry.Limit) < std::fabs(entry.Value))
      Fail(result);
    else
      ReplacePlaceholderWithResult(sheet_, result, Conforms, false);
  }

  /// The start-current or no-creep result; `whiteDash`: the dash of an empty list fills the cell white.
  void PulseTestResult(const QString& key, const std::vector<TestOmikronEnergy>& records, int section,
                       bool whiteDash) {
    if (!records.empty()) measured_ = true;
    const bool failed = std::any_of(records.begin(), records.end(), [](const auto& r) { return !r.Passed; });
    if (failed || (records.empty() && SectionRan(form_, section)))
      Fail(key);
    else if (!records.empty())
      ReplacePlaceholderWithText(sheet_, key, Conforms);
    else if (whiteDash)
      ReplacePlaceholderWithResult(sheet_, key, Dash, false);
    else
      ReplacePlaceholderWithText(sheet_, key, Dash);
  }

  /// From the number cell, the row's data cells to its right.
  void WriteRow(TSheetCell cell, const TRowTexts& texts) {
    for (const std::optional<QString>& text : texts) {
      cell = TSheetWorkbook::Next(cell);
      if (text) WriteCellText(sheet_, cell, *text, false);
    }
  }

  void Measurement(const TMeasurementTable& table) {
    Log(table.LogText);
    const QString numberKey = table.Prefix + QStringLiteral("Number");
    const QString resultKey = table.Prefix + QStringLiteral("Result");
    if (table.Rows.empty()) {
      if (const std::optional<TSheetCell> cell = ReplacePlaceholderKeepCell(sheet_, numberKey, Dash, false))
        WriteRow(*cell, table.DashRow);
      if (SectionRan(form_, table.Section))
        Fail(resultKey);
      else
        ReplacePlaceholderWithResult(sheet_, resultKey, Dash, false);
      return;
    }
    measured_ = true;
    if (const std::optional<TSheetCell> first =
            ReplacePlaceholderKeepCell(sheet_, numberKey, QStringLiteral("1"), false)) {
      for (std::size_t k = 0; k < table.Rows.size(); ++k) {
        const TSheetCell cell{first->Row + int(k), first->Column};
        if (k > 0) WriteCellText(sheet_, cell, QString::number(k + 1), false);
        WriteRow(cell, table.Rows[k].Cells);
      }
    }
    const bool failed =
        std::any_of(table.Rows.begin(), table.Rows.end(), [](const TTableRow& row) { return !row.Passed; });
    if (failed)
      Fail(resultKey);
    else
      ReplacePlaceholderWithText(sheet_, resultKey, Conforms);
  }

  TSheetWorkbook& sheet_;
  TCntTestNSetupForm& form_;
  const int family_;
  const int meterIndex_;
  bool verdict_ = true;
  bool measured_ = false;
};

}  // namespace

void PrepareOmicronTableRows(TSheetWorkbook& sheet, const TCntTestNSetupForm& form, int meterIndex) {
  for (const TMeasurementTable& table : MeasurementTables(form, meterIndex)) {
    const int count = int(table.Rows.size());
    if (count < 1) continue;
    const QString key = table.Prefix + QStringLiteral("Number");
    // A missing key row leaves the table as it is; a refused repeat would put the records over the
    // rows of the next table, so it ends the protocol.
    if (!RepeatPlaceholderRow(sheet, key, count) && sheet.Find(key))
      throw EWorkbookError(QStringLiteral("Не удалось повторить строку ") + key);
  }
}

TOmicronVerdict FillOmicronTables(TSheetWorkbook& sheet, TCntTestNSetupForm& form, int family, int meterIndex) {
  return TTableWriter(sheet, form, family, meterIndex).Write();
}
