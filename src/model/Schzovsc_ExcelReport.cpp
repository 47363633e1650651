// The Excel reports of a meter: its energies, daily and monthly energies and load profiles, and its
// event journals, filled into the report tables and written through the workbook layer.

#include <QFileInfo>
#include <charconv>
#include <cstdlib>

#include "model/ReportDataSets.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_EnergyHook.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"

namespace {

constexpr int Channels = 4;

std::array<std::uint32_t, Channels> Counters(const TIntervalData& data) {
  return {data.APlus, data.AMinus, data.RPlus, data.RMinus};
}

QString ValueField(int n) { return QStringLiteral("VALUE") + QString::number(n); }
QString UnitField(int n) { return QStringLiteral("VALUE_UNIT") + QString::number(n); }
QString IndicationField(int n) { return QStringLiteral("VALUE_INDICATION") + QString::number(n); }

/// A single-precision ratio as the decimal a person reads (1.2, not 1.2000000476837158).
double FloatAsDecimal(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = 0;
  return std::strtod(buffer, nullptr);
}

/// The named values both workbooks share.
void SetIdentity(TWorkbookReport& report, const TSchZovSc& meter, const QString& title) {
  report.SetValue(QStringLiteral("Title"), TWorkbookValue::FromText(title));
  report.SetValue(QStringLiteral("Adr_Sch"), TWorkbookValue::FromNumber(meter.Address));
  report.SetValue(QStringLiteral("Ser_Num"), TWorkbookValue::FromText(meter.DevInfo.GetFactoryNumber()));
  report.SetValue(QStringLiteral("ID_Num"), TWorkbookValue::FromText(meter.DevInfo.GetExecutionCode()));
  report.SetValue(QStringLiteral("Type_Sch"), TWorkbookValue::FromText(meter.DevInfo.GetModelName()));
  report.SetValue(QStringLiteral("KI"), TWorkbookValue::FromNumber(FloatAsDecimal(meter.CurrentRatio.Value)));
  report.SetValue(QStringLiteral("KU"), TWorkbookValue::FromNumber(FloatAsDecimal(meter.VoltageRatio.Value)));
  report.SetValue(QStringLiteral("Const_Sch"), TWorkbookValue::FromNumber(meter.DevInfo.GetPulseConstant()));
}

/// A chosen name or the cancel text; false when the report must not go on (the cancel text, or a
/// folder CheckSaveFolder refused with its own warning).
bool UsableFileName(const QString& fileName) {
  return !fileName.contains(OperationCancelledText) && CheckSaveFolder(fileName);
}

}  // namespace

void TSchZovSc::EnergyDifference(const TIntervalData& later, const TIntervalData& earlier, TIntervalData& out) {
  // A missing counter on either side would subtract the marker and give a plausible energy.
  auto difference = [](std::uint32_t a, std::uint32_t b) {
    return a == TIntervalData::Missing || b == TIntervalData::Missing ? TIntervalData::Missing
                                                                      : std::uint32_t(a - b);
  };
  out = TIntervalData();
  out.APlus = difference(earlier.APlus, later.APlus);
  out.AMinus = difference(earlier.AMinus, later.AMinus);
  out.RPlus = difference(earlier.RPlus, later.RPlus);
  out.RMinus = difference(earlier.RMinus, later.RMinus);
}

void TSchZovSc::AppendEnergyRow(TMemTable& table, const QString& caption, const TIntervalData& data) const {
  table.Append();
  table.SetField(QStringLiteral("NameEnergy"), caption);
  const auto counters = Counters(data);
  for (int n = 1; n <= Channels; ++n) {
    const std::uint32_t counter = counters[std::size_t(n - 1)];
    const bool missing = counter == TIntervalData::Missing;
    table.SetField(ValueField(n), missing ? -1.0 : double(counter));
    table.SetField(UnitField(n), missing ? -1.0 : PulsesToValue(counter, false));
  }
  table.Post();
}

void TSchZovSc::AppendEnergyHeaderRow(TMemTable& table, const QString& caption) {
  table.Append();
  table.SetField(QStringLiteral("NameEnergy"), QStringLiteral("     ") + caption.toUpper());
  table.Post();
}

void TSchZovSc::AppendEnergyPeriodRows(TMemTable& table, const QString& caption,
                                       const std::array<TIntervalData, EnergyPeriodCount>& periods) const {
  if (!caption.isEmpty()) AppendEnergyHeaderRow(table, caption);
  for (int i = 0; i < EnergyPeriodCount; ++i) AppendEnergyRow(table, EnergyPeriodCaption(i), periods[std::size_t(i)]);
}

namespace {

/// The start row of every record and, from the second on, the energy since the record before.
template <class CaptionsOf>
void AppendStartAndDifferenceRows(const TSchZovSc& meter, TMemTable& table, const QString& caption,
                                  const std::vector<TIntervalData>& records, CaptionsOf captionsOf) {
  if (records.empty()) return;
  TSchZovSc::AppendEnergyHeaderRow(table, caption);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto [start, during] = captionsOf(records[i].Time);
    meter.AppendEnergyRow(table, start, records[i]);
    if (i == 0) continue;
    TIntervalData difference;
    TSchZovSc::EnergyDifference(records[i], records[i - 1], difference);
    meter.AppendEnergyRow(table, during, difference);
  }
}

}  // namespace

void TSchZovSc::AppendDailyEnergyRows(TMemTable& table, const QString& caption,
                                      const std::vector<TIntervalData>& records) const {
  AppendStartAndDifferenceRows(*this, table, caption, records, [](TDateTime time) {
    const QString date = FormatDateTime(QStringLiteral("dd.mm.yyyy"), time);
    return std::pair(QStringLiteral("На начало дня ") + date, QStringLiteral("За день ") + date);
  });
}

void TSchZovSc::AppendMonthlyEnergyRows(TMemTable& table, const QString& caption,
                                        const std::vector<TIntervalData>& records) const {
  AppendStartAndDifferenceRows(*this, table, caption, records, [](TDateTime time) {
    const QString month = MonthNameOf(time) + QLatin1Char(' ') + FormatDateTime(QStringLiteral("yyyy"), time) +
                          QStringLiteral(" г.");
    return std::pair(QStringLiteral("На начало месяца ") + month, QStringLiteral("За месяц ") + month);
  });
}

void TSchZovSc::AppendProfileSliceRow(TMemTable& table, const TPowerData& slice, int kind, bool olderLayout) {
  table.Append();
  table.SetField(QStringLiteral("TIME"), slice.Time);
  table.SetField(QStringLiteral("PERIOD"), double(slice.IntervalMinutes));
  table.SetField(QStringLiteral("INTERINTEGR"), double(slice.IntervalMinutes));
  for (int n = 1; n <= Channels; ++n) {
    const std::size_t k = std::size_t(n - 1);
    const bool missing = slice.Counts[k] == TPowerData::Missing;
    table.SetField(ValueField(n), missing ? 0.0 : double(slice.Counts[k]));
    table.SetField(UnitField(n), missing ? 0.0 : slice.Energies[k]);
    if (!olderLayout) table.SetField(IndicationField(n), missing ? 0.0 : slice.Readings[k]);
  }
  table.SetField(QStringLiteral("FLAG"), slice.Invalid ? QStringLiteral("Неполный") : QString(""));
  if (kind == 2)
    table.SetField(QStringLiteral("WINTER_SUMMER"), FloatToStrF(slice.LossValue, ffFixed, 18, 7));
  else
    table.SetField(QStringLiteral("WINTER_SUMMER"), slice.SummerTime ? QStringLiteral("Лето") : QStringLiteral("Зима"));
  table.Post();
}

bool TSchZovSc::WriteExcelReport(const QString& folder, bool openAfterwards, bool olderTemplate, bool reread) {
  TReportDataSets& sets = ReportDataSets();
  TMemTable& energy = sets.EnergyDataCDS;
  energy.Open();
  energy.EmptyDataSet();
  if (reread) {
    CallEnergyReread();
    energy.SetLogChanges(false);
    for (int t = 0; t < TariffCount; ++t) {
      const QString caption = TariffCaption(t);
      if (EnergyReadTime[std::size_t(t)] != 0) AppendEnergyPeriodRows(energy, caption, Energy.Read()[std::size_t(t)]);
      AppendDailyEnergyRows(energy, QStringLiteral("Энергия по дням : ") + caption, DayEnergy[std::size_t(t)]);
      if (LossEnergyReadTime[std::size_t(t)] != 0)
        AppendEnergyPeriodRows(energy, QStringLiteral("Энергия потерь : ") + caption, LossEnergy.Read()[std::size_t(t)]);
      AppendDailyEnergyRows(energy, QStringLiteral("Энергия потерь по дням : ") + caption,
                            DayLossEnergy[std::size_t(t)]);
    }
    for (int t = 0; t < TariffCount; ++t)
      AppendMonthlyEnergyRows(energy, QStringLiteral("Энергия по месяцам : ") + TariffCaption(t),
                              MonthEnergy[std::size_t(t)]);
  }

  struct TProfileTable {
    TMemTable& table;
    const std::vector<TPowerData>& slices;
    int kind;
    bool older;
  };
  const TProfileTable profiles[] = {{sets.ComPowerDataCDS, CommercialProfile, 0, olderTemplate},
                                    {sets.TechPowerDataCDS, TechnicalProfile, 1, false},
                                    {sets.LossPowerDataCDS, LossProfile, 2, false}};
  for (const TProfileTable& p : profiles) {
    p.table.Open();
    p.table.EmptyDataSet();
    p.table.SetLogChanges(false);
    p.table.Reserve(p.slices.size());
    for (const TPowerData& slice : p.slices) AppendProfileSliceRow(p.table, slice, p.kind, p.older);
  }

  const QString fileName = folder.isEmpty()
                               ? MakeReportFileName(QStringLiteral(".xlsx"))
                               : ReportFileNameIn(folder, QStringLiteral("Report_Жув-Q_"), false, QStringLiteral(".xlsx"));
  if (!UsableFileName(fileName)) return false;

  TWorkbookReport report;
  report.SetTemplate(ReportTemplatePath(olderTemplate ? QStringLiteral("TemplatePowerOld.xlsx")
                                                      : QStringLiteral("TemplatePower.xlsx")));
  report.SetOutput(fileName);
  SetIdentity(report, *this, QStringLiteral("Отчет сформирован ") + DateTimeToStr(Now()));
  report.SetValue(QStringLiteral("PeriodIntgr"),
                  TWorkbookValue::FromText(QStringLiteral("Метка времени установлена на ") +
                                           (ProfileEndOfPeriod == 1 ? QStringLiteral("конец периода ")
                                                                    : QStringLiteral("начало периода ")) +
                                           QStringLiteral("интегрирования")));
  for (const TProfileTable& p : profiles) report.AddTable(&p.table);
  report.AddTable(&energy);
  report.Run();

  for (const TProfileTable& p : profiles) p.table.Close();
  energy.Close();
  if (openAfterwards) OpenDocument(fileName);
  return true;
}

bool TSchZovSc::WriteJournalsExcelReport(const QString& fileName) {
  TMemTable& events = ReportDataSets().EventsDataCDS;
  events.Open();
  events.EmptyDataSet();
  events.SetLogChanges(false);
  const int family = DevInfo.GetFamily();
  for (int j = 0; j < JournalCount; ++j) {
    const std::vector<TEventRecExt>& journal = Journals[std::size_t(j)];
    if (journal.empty()) continue;
    const bool twoTimes = JournalTimeCount(j) > 1;
    events.Append();
    events.SetField(QStringLiteral("Name"), EventJournalDescs[std::size_t(j)].Name);
    events.Post();
    events.Append();
    events.SetField(QStringLiteral("Col1"), JournalFirstTimeCaption(j, family));
    if (twoTimes) events.SetField(QStringLiteral("Col2"), JournalSecondTimeCaption(j, family));
    events.Post();
    for (const TEventRecExt& record : journal) {
      events.Append();
      events.SetField(QStringLiteral("Col1"), EventRecordToText(record, j, family));
      if (twoTimes) events.SetField(QStringLiteral("Col2"), EventSecondTimeText(record, j, family));
      events.Post();
    }
  }

  const QString target = fileName.isEmpty() ? MakeEventReportFileName(QStringLiteral(".xlsx")) : fileName;
  if (!UsableFileName(target)) return false;

  TWorkbookReport report;
  report.SetTemplate(ReportTemplatePath(QStringLiteral("TemplateEvent.xlsx")));
  report.SetOutput(target);
  SetIdentity(report, *this, QStringLiteral("Протокол опроса журналов событий от ") + DateTimeToStr(Now()));
  report.AddTable(&events);
  report.Run();
  events.Close();
  OpenDocument(target);
  return true;
}
