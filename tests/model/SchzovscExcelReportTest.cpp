// The Excel reports of a meter: the rows they put into the report tables, the names they choose,
// and the workbooks they write, read back by openpyxl and once by LibreOffice.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "model/ReportDataSets.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_EnergyHook.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"
#include "support/PromptDouble.h"
#include "support/WorkbookReader.h"
#include "DocumentsKit.h"

namespace schzovscexcelreporttest {

namespace {

using zovtest::EnergyRecord;
using zovtest::Prompts;
using zovtest::TWorkbookCells;

constexpr std::uint32_t Missing = TIntervalData::Missing;

class ExcelReportTest : public zovtest::TDocumentTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    ASSERT_NO_FATAL_FAILURE(TDocumentTest::SetUp());
    meter_.Address = 17;
    meter_.DevInfo.Build(0, QStringLiteral("0123456789"), 0, 0);
    meter_.CurrentRatio = {2, 1};
    meter_.VoltageRatio = {1.2f, 1};
  }
  void TearDown() override {
    RegisterEnergyReread({});
    TDocumentTest::TearDown();
  }
  /// The one workbook written into the output folder.
  QString Written() const {
    const QStringList files = QDir(out_.path()).entryList({"*.xlsx"}, QDir::Files);
    return files.size() == 1 ? out_.filePath(files.front()) : QString();
  }

  /// The rows of a table as "NameEnergy|VALUE1|VALUE_UNIT1|...|VALUE4|VALUE_UNIT4" with numbers in
  /// general format; empty values stay empty.
  static QStringList EnergyRows(const TMemTable& table) {
    QStringList rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
      QStringList row{std::get_if<QString>(&table.Value(r, "NameEnergy")) ? std::get<QString>(table.Value(r, "NameEnergy"))
                                                                          : QString()};
      for (int n = 1; n <= 4; ++n)
        for (const QString& field : {QString("VALUE%1").arg(n), QString("VALUE_UNIT%1").arg(n)}) {
          const TFieldValue& v = table.Value(r, field);
          row << (std::holds_alternative<double>(v) ? QString::number(std::get<double>(v), 'g', 12) : QString());
        }
      rows << row.join('|');
    }
    return rows;
  }

 public:
  QString Unit(std::uint32_t pulses) const { return QString::number(meter_.PulsesToValue(pulses, false), 'g', 12); }

};

TEST_F(ExcelReportTest, MonthNames) {
  struct Case {
    int month;
    const char* name;
  };
  for (const Case c : {Case{1, "январь"}, Case{3, "март"}, Case{12, "декабрь"}, Case{0, "неопределенно"},
                       Case{13, "неопределенно"}, Case{-1, "неопределенно"}})
    EXPECT_EQ(TSchZovSc::MonthNameOfMonth(c.month), QString::fromUtf8(c.name)) << c.month;
  EXPECT_EQ(TSchZovSc::MonthNameOf(EncodeDate(2010, 3, 31)), "март");
}

TEST_F(ExcelReportTest, EnergyDifferenceIsMissingWhenAnOperandIsAndWrapsOtherwise) {
  struct Case {
    std::uint32_t earlier, later, difference;
  };
  const Case cases[] = {
      {1500, 1200, 300},
      {10, 0xFFFFFFF0u, 26},  // the register wrapped between the two records
      {Missing, 1200, Missing},
      {1500, Missing, Missing},
      {Missing, Missing, Missing},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    TIntervalData out = EnergyRecord(5, 99, 99, 99, 99);
    TSchZovSc::EnergyDifference(EnergyRecord(2, c.later, c.later, 7, c.later), EnergyRecord(1, c.earlier, 0, 7, c.earlier), out);
    EXPECT_EQ(out.APlus, c.difference) << c.earlier << " - " << c.later;
    EXPECT_EQ(out.RMinus, c.difference);
    EXPECT_EQ(out.AMinus, c.later == Missing ? Missing : std::uint32_t(0 - c.later));
    EXPECT_EQ(out.RPlus, 0u);
    EXPECT_EQ(out.Time, 0);
  }
}

TEST_F(ExcelReportTest, RowsOfTheEnergyTable) {
  const TDateTime d1 = EncodeDate(2010, 3, 3), d2 = EncodeDate(2010, 3, 2), d3 = EncodeDate(2010, 3, 1);
  struct Case {
    const char* what;
    std::function<void(TSchZovSc&, TMemTable&)> fill;
    std::function<QStringList(const ExcelReportTest&)> rows;
  };
  const Case cases[] = {
      {"three daily records: a start row each, a day row after the second and the third",
       [&](TSchZovSc& m, TMemTable& t) {
         m.AppendDailyEnergyRows(t, "Энергия по дням : Тариф 1", {EnergyRecord(d1, 1500), EnergyRecord(d2, 1200), EnergyRecord(d3, 1000)});
       },
       [&](const ExcelReportTest& f) {
         const QString zeros = "|0|0|0|0|0|0";
         return QStringList{"     ЭНЕРГИЯ ПО ДНЯМ : ТАРИФ 1||||||||",
                            "На начало дня 03.03.2010|1500|" + f.Unit(1500) + zeros,
                            "На начало дня 02.03.2010|1200|" + f.Unit(1200) + zeros,
                            "За день 02.03.2010|300|" + f.Unit(300) + zeros,
                            "На начало дня 01.03.2010|1000|" + f.Unit(1000) + zeros,
                            "За день 01.03.2010|200|" + f.Unit(200) + zeros};
       }},
      {"one daily record: header and one row", [&](TSchZovSc& m, TMemTable& t) {
         m.AppendDailyEnergyRows(t, "x", {EnergyRecord(d1, 5)});
       },
       [&](const ExcelReportTest& f) {
         return QStringList{"     X||||||||", "На начало дня 03.03.2010|5|" + f.Unit(5) + "|0|0|0|0|0|0"};
       }},
      {"no daily records: nothing", [&](TSchZovSc& m, TMemTable& t) { m.AppendDailyEnergyRows(t, "x", {}); },
       [](const ExcelReportTest&) { return QStringList{}; }},
      {"a missing start makes both differences around it missing",
       [&](TSchZovSc& m, TMemTable& t) {
         m.AppendDailyEnergyRows(t, "x", {EnergyRecord(d1, 1500, 9), EnergyRecord(d2, Missing, 4), EnergyRecord(d3, 1000, 1)});
       },
       [&](const ExcelReportTest& f) {
         return QStringList{"     X||||||||",
                            "На начало дня 03.03.2010|1500|" + f.Unit(1500) + "|9|" + f.Unit(9) + "|0|0|0|0",
                            "На начало дня 02.03.2010|-1|-1|4|" + f.Unit(4) + "|0|0|0|0",
                            "За день 02.03.2010|-1|-1|5|" + f.Unit(5) + "|0|0|0|0",
                            "На начало дня 01.03.2010|1000|" + f.Unit(1000) + "|1|" + f.Unit(1) + "|0|0|0|0",
                            "За день 01.03.2010|-1|-1|3|" + f.Unit(3) + "|0|0|0|0"};
       }},
      {"monthly captions carry the month name and the year",
       [&](TSchZovSc& m, TMemTable& t) {
         m.AppendMonthlyEnergyRows(t, "Энергия по месяцам : Тариф 1",
                                   {EnergyRecord(EncodeDate(2010, 4, 1), 30), EnergyRecord(EncodeDate(2010, 3, 1), 10)});
       },
       [&](const ExcelReportTest& f) {
         return QStringList{"     ЭНЕРГИЯ ПО МЕСЯЦАМ : ТАРИФ 1||||||||",
                            "На начало месяца апрель 2010 г.|30|" + f.Unit(30) + "|0|0|0|0|0|0",
                            "На начало месяца март 2010 г.|10|" + f.Unit(10) + "|0|0|0|0|0|0",
                            "За месяц март 2010 г.|20|" + f.Unit(20) + "|0|0|0|0|0|0"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTable& table = ReportDataSets().EnergyDataCDS;
    table.EmptyDataSet();
    c.fill(meter_, table);
    EXPECT_EQ(EnergyRows(table).join("\n").toStdString(), c.rows(*this).join("\n").toStdString());
  }
}

TEST_F(ExcelReportTest, PeriodRowsHeaderAndAMissingCounter) {
  std::array<TIntervalData, TSchZovSc::EnergyPeriodCount> periods{};
  periods[0] = EnergyRecord(0, 5000, Missing, 7, 8);
  TMemTable& table = ReportDataSets().EnergyDataCDS;
  table.EmptyDataSet();
  meter_.AppendEnergyPeriodRows(table, "Тариф 1", periods);
  const QStringList rows = EnergyRows(table);
  ASSERT_EQ(rows.size(), 38);
  EXPECT_EQ(rows[0].toStdString(), "     ТАРИФ 1||||||||");
  EXPECT_EQ(rows[1].toStdString(),
            ("С момента сброса счетчика|5000|" + Unit(5000) + "|-1|-1|7|" + Unit(7) + "|8|" + Unit(8)).toStdString());
  table.EmptyDataSet();
  meter_.AppendEnergyPeriodRows(table, "", periods);
  EXPECT_EQ(EnergyRows(table).size(), 37);  // no header for an empty caption
}

TEST_F(ExcelReportTest, ProfileRows) {
  TPowerData slice;
  slice.Time = EncodeDateTime(2010, 7, 1, 0, 30, 0, 0);
  slice.IntervalMinutes = 30;
  slice.Counts[0] = 10;
  slice.Counts[1] = TPowerData::Missing;
  slice.Energies[0] = 0.5;
  slice.Energies[1] = 99;
  slice.Readings[0] = 1234.5;
  slice.Readings[1] = 99;
  slice.SummerTime = 1;
  slice.Invalid = 1;
  slice.LossValue = 1.5f;
  struct Case {
    int kind;
    bool older;
    QString season;
    bool indications;
  };
  const QString sep = DecimalSeparator();
  const Case cases[] = {{0, false, "Лето", true},
                        {0, true, "Лето", false},
                        {1, false, "Лето", true},
                        {2, false, "1" + sep + "5000000", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.older);
    TMemTable table("t", ReportDataSets().LossPowerDataCDS.Fields());
    TSchZovSc::AppendProfileSliceRow(table, slice, c.kind, c.older);
    ASSERT_EQ(table.RowCount(), 1u);
    EXPECT_EQ(std::get<double>(table.Value(0, "TIME")), slice.Time);
    EXPECT_EQ(std::get<double>(table.Value(0, "PERIOD")), 30);
    EXPECT_EQ(std::get<double>(table.Value(0, "INTERINTEGR")), 30);
    EXPECT_EQ(std::get<double>(table.Value(0, "VALUE1")), 10);
    EXPECT_EQ(std::get<double>(table.Value(0, "VALUE_UNIT1")), 0.5);
    EXPECT_EQ(std::get<double>(table.Value(0, "VALUE2")), 0);  // a missing count is 0 in all its columns
    EXPECT_EQ(std::get<double>(table.Value(0, "VALUE_UNIT2")), 0);
    EXPECT_EQ(std::get<QString>(table.Value(0, "FLAG")), "Неполный");
    EXPECT_EQ(std::get<QString>(table.Value(0, "WINTER_SUMMER")), c.season);
    EXPECT_EQ(std::holds_alternative<double>(table.Value(0, "VALUE_INDICATION1")), c.indications);
    if (c.indications) {
      EXPECT_EQ(std::get<double>(table.Value(0, "VALUE_INDICATION1")), 1234.5);
      EXPECT_EQ(std::get<double>(table.Value(0, "VALUE_INDICATION2")), 0);
    }
  }
  slice.SummerTime = 0;
  slice.Invalid = 0;
  TMemTable table("t", ReportDataSets().TechPowerDataCDS.Fields());
  TSchZovSc::AppendProfileSliceRow(table, slice, 1, false);
  EXPECT_EQ(std::get<QString>(table.Value(0, "WINTER_SUMMER")), "Зима");
  EXPECT_EQ(std::get<QString>(table.Value(0, "FLAG")), "");
}

/// A meter with energies, daily and monthly records and the three profiles.
void FillMeter(TSchZovSc& meter) {
  meter.EnergyReadTime[8] = EncodeDate(2010, 3, 3);
  for (int p = 0; p < TSchZovSc::EnergyPeriodCount; ++p) meter.Energy[8][std::size_t(p)] = EnergyRecord(0, 900 * (p + 1), 450, 0, Missing);
  meter.DayEnergy[0] = {EnergyRecord(EncodeDate(2010, 3, 3), 1500), EnergyRecord(EncodeDate(2010, 3, 2), 1200)};
  meter.MonthEnergy[0] = {EnergyRecord(EncodeDate(2010, 4, 1), 30), EnergyRecord(EncodeDate(2010, 3, 1), 10)};
  for (int i = 0; i < 3; ++i) {
    TPowerData slice;
    slice.Time = EncodeDate(2010, 3, 1) + (i + 1) / 48.0;
    slice.IntervalMinutes = 30;
    slice.Counts[0] = 100 + i;
    slice.Energies[0] = 0.25 * i;
    slice.Readings[0] = 1000.5 + i;
    slice.LossValue = 1.5f;
    meter.CommercialProfile.push_back(slice);
    meter.TechnicalProfile.push_back(slice);
    meter.LossProfile.push_back(slice);
  }
}

TEST_F(ExcelReportTest, EnergyWorkbookReadBackByOpenpyxl) {
  FillMeter(meter_);
  meter_.PointName = "ТП/5:";
  meter_.ParamsReadTime = 1;
  meter_.ProfileEndOfPeriod = 1;
  int rereads = 0;
  RegisterEnergyReread([&] { ++rereads; });
  // Folder given (the report-query dialog's): no point part in the name, nothing asked.
  ASSERT_TRUE(meter_.WriteExcelReport(out_.path(), true, false, true));
  EXPECT_EQ(rereads, 1);
  const QString file = Folder() + "Report_Жув-Q_0123456789 (2011.04.07 14.03.09).xlsx";
  ASSERT_EQ(Written(), file);
  EXPECT_EQ(opened_, QStringList{file});
  for (TMemTable* table : {&ReportDataSets().EnergyDataCDS, &ReportDataSets().ComPowerDataCDS})
    EXPECT_FALSE(table->Active()) << table->Name().toStdString();

  TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(file)) << cells.Error().toStdString();
  ASSERT_EQ(cells.SheetCount(), 4);
  EXPECT_EQ(cells.Text(0, "A1"), "Отчет сформирован " + DateTimeToStr(Now()));
  EXPECT_EQ(cells.Number(0, "B3"), 17);
  EXPECT_EQ(cells.Text(0, "B4"), "0123456789");
  EXPECT_EQ(cells.Number(0, "B7"), 2);
  EXPECT_EQ(cells.Number(0, "B8"), 1.2);  // a single-precision ratio as its decimal
  EXPECT_EQ(cells.Number(0, "B9"), meter_.DevInfo.GetPulseConstant());
  // Band from row 12: tariff 1's daily rows first (never read periods: no period rows), then the sum.
  EXPECT_EQ(cells.Text(0, "A12"), "     ЭНЕРГИЯ ПО ДНЯМ : ТАРИФ 1");
  EXPECT_EQ(cells.Text(0, "A15"), "За день 02.03.2010");
  EXPECT_EQ(cells.Number(0, "B15"), 300);
  EXPECT_EQ(cells.Text(0, "A16"), "     ПО СУММЕ ТАРИФОВ");
  EXPECT_EQ(cells.Text(0, "A17"), "С момента сброса счетчика");
  EXPECT_EQ(cells.Number(0, "B17"), 900);
  EXPECT_EQ(cells.Number(0, "C17"), meter_.PulsesToValue(900, false));
  EXPECT_EQ(cells.Number(0, "H17"), -1);
  EXPECT_EQ(cells.Number(0, "I17"), -1);
  EXPECT_EQ(cells.Text(0, "A54"), "     ЭНЕРГИЯ ПО МЕСЯЦАМ : ТАРИФ 1");
  EXPECT_EQ(cells.Text(0, "A57"), "За месяц март 2010 г.");
  EXPECT_TRUE(cells.Value(0, "A58").isNull());
  // Commercial profile: time as a date, indications in columns N..Q, season, interval.
  EXPECT_EQ(cells.Text(1, "A3"), "Метка времени установлена на конец периода интегрирования");
  EXPECT_EQ(cells.Date(1, "A6"), "2010-03-01T00:30:00");
  EXPECT_EQ(cells.Number(1, "C8"), 102);
  EXPECT_EQ(cells.Number(1, "K6"), 1000.5);
  EXPECT_EQ(cells.Text(1, "P6"), "Зима");
  EXPECT_EQ(cells.Number(1, "Q6"), 30);
  EXPECT_EQ(cells.Text(3, "P6"), "1" + QString(DecimalSeparator()) + "5000000");
}

TEST_F(ExcelReportTest, OlderTemplateLeavesTheCommercialIndicationsOut) {
  FillMeter(meter_);
  ASSERT_TRUE(meter_.WriteExcelReport(out_.path(), false, true, false));
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_EQ(ReportDataSets().EnergyDataCDS.RowCount(), 0u);  // no re-read: the energy table stays empty
  TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(Written())) << cells.Error().toStdString();
  EXPECT_TRUE(cells.Value(0, "A12").isNull());
  EXPECT_EQ(cells.Text(1, "K5"), "Признак");  // commercial: 13 columns
  EXPECT_TRUE(cells.Value(1, "N6").isNull());
  EXPECT_EQ(cells.Number(2, "K6"), 1000.5);  // technical keeps its indications
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ReportDataSets().ComPowerDataCDS.Value(0, "VALUE_INDICATION1")));
}

TEST_F(ExcelReportTest, FolderChoiceNamesAndRefusals) {
  struct Case {
    const char* what;
    QString factory;
    QString point;
    TDateTime paramsRead;
    QString chosen;  // the folder dialog's answer; empty = cancelled
    bool written;
    QString name;  // expected name inside the folder
  };
  const QString stamp = " (2011.04.07 14.03.09).xlsx";
  const Case cases[] = {
      {"point name after parameters were read", "0123456789", "ТП-5", 1, out_.path(), true,
       "Report_Жув-Q_0123456789_ТП-5" + stamp},
      {"slash and colon become backquotes", "0123456789", "a/b:c", 1, out_.path(), true,
       "Report_Жув-Q_0123456789_a`b`c" + stamp},
      {"a point of forbidden characters only", "0123456789", "/:*", 1, out_.path(), true,
       "Report_Жув-Q_0123456789_```" + stamp},
      {"no point part before parameters are read", "0123456789", "ТП-5", 0, out_.path(), true,
       "Report_Жув-Q_0123456789" + stamp},
      {"a factory number that climbs out stays inside", "../x/1234567", "", 0, out_.path(), true,
       "Report_Жув-Q_..`x`1234567" + stamp},
      {"cancelled", "0123456789", "", 0, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& f : QDir(out_.path()).entryList(QDir::Files)) QFile::remove(out_.filePath(f));
    opened_.clear();
    Prompts().Clear();
    meter_.DevInfo.Build(0, c.factory, 0, 0);
    meter_.PointName = c.point;
    meter_.ParamsReadTime = c.paramsRead;
    Prompts().QueueFile(c.chosen);
    EXPECT_EQ(meter_.WriteExcelReport("", true, false, false), c.written);
    ASSERT_EQ(Prompts().Records().size(), 1u);
    EXPECT_EQ(Prompts().Records()[0].caption, "Выберите каталог для сохранения");
    EXPECT_EQ(Written(), c.written ? Folder() + c.name : QString());
    EXPECT_EQ(opened_, c.written ? QStringList{Folder() + c.name} : QStringList{});
  }
}

TEST_F(ExcelReportTest, AFolderThatCannotBeWrittenIsRefusedWithTheWarning) {
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.WriteExcelReport(out_.path() + "/absent", true, false, false));
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(ExcelReportTest, AMeterWithoutRatiosStopsTheReportWithTheConversionError) {
  FillMeter(meter_);
  meter_.CurrentRatio.Clear();
  EXPECT_THROW(meter_.WriteExcelReport(out_.path(), true, false, true), std::runtime_error);
  EXPECT_EQ(Written(), QString());
}

TEST_F(ExcelReportTest, MissingTemplateReachesTheCallerAndWritesNothing) {
  QFile::remove(ProgramPath("TemplatePower.xlsx"));
  try {
    meter_.WriteExcelReport(out_.path(), true, false, false);
    ADD_FAILURE() << "no error";
  } catch (const EWorkbookError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), "Не найден шаблон отчета: " + ProgramPath("TemplatePower.xlsx"));
  }
  EXPECT_EQ(Written(), QString());
  EXPECT_TRUE(opened_.isEmpty());
}

/// A journal of one time field and one of two, with two records each.
void FillJournals(TSchZovSc& meter, int& oneTime, int& twoTimes) {
  oneTime = twoTimes = -1;
  for (int j = 0; j < TSchZovSc::JournalCount; ++j) {
    if (JournalTimeCount(j) == 1 && oneTime < 0) oneTime = j;
    if (JournalTimeCount(j) == 2 && twoTimes < 0) twoTimes = j;
  }
  for (int j : {oneTime, twoTimes}) {
    TEventRecExt record;
    record.EventTime = EncodeDateTime(2010, 3, 1, 12, 0, 0, 0);
    meter.Journals[std::size_t(j)] = {record, record};
  }
}

TEST_F(ExcelReportTest, JournalWorkbookReadBackByOpenpyxl) {
  int oneTime = -1, twoTimes = -1;
  FillJournals(meter_, oneTime, twoTimes);
  ASSERT_GE(oneTime, 0);
  ASSERT_GE(twoTimes, 0);
  const QString file = out_.filePath("journals.xlsx");
  ASSERT_TRUE(meter_.WriteJournalsExcelReport(file));
  EXPECT_EQ(opened_, QStringList{file});

  const int family = meter_.DevInfo.GetFamily();
  TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(file)) << cells.Error().toStdString();
  EXPECT_EQ(cells.Text(0, "A1"), "Протокол опроса журналов событий от " + DateTimeToStr(Now()));
  int row = 12;
  for (int j : {std::min(oneTime, twoTimes), std::max(oneTime, twoTimes)}) {
    const bool two = j == twoTimes;
    const TEventRecExt& record = meter_.Journals[std::size_t(j)][0];
    EXPECT_EQ(cells.Text(0, QString("A%1").arg(row)), EventJournalDescs[std::size_t(j)].Name);
    EXPECT_EQ(cells.Text(0, QString("B%1").arg(row + 1)), JournalFirstTimeCaption(j, family));
    EXPECT_EQ(cells.Text(0, QString("B%1").arg(row + 2)), EventRecordToText(record, j, family));
    for (int r : {row + 1, row + 2, row + 3}) {
      if (two)
        EXPECT_FALSE(cells.Text(0, QString("C%1").arg(r)).isEmpty()) << r;
      else
        EXPECT_TRUE(cells.Value(0, QString("C%1").arg(r)).isNull()) << r;  // one time field: Col1 only
    }
    row += 4;
  }
  EXPECT_TRUE(cells.Value(0, QString("A%1").arg(row)).isNull());
}

TEST_F(ExcelReportTest, JournalReportAsksTheFolderWithItsOwnPrefix) {
  Prompts().QueueFile(out_.path());
  ASSERT_TRUE(meter_.WriteJournalsExcelReport(""));
  EXPECT_EQ(Written(), Folder() + "Event_report_Жув-Q_0123456789 (2011.04.07 14.03.09).xlsx");
  Prompts().QueueFile("");
  EXPECT_FALSE(meter_.WriteJournalsExcelReport(""));
}

TEST_F(ExcelReportTest, LibreOfficeOpensBothReportWorkbooks) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  FillMeter(meter_);
  int oneTime = -1, twoTimes = -1;
  FillJournals(meter_, oneTime, twoTimes);
  ASSERT_TRUE(meter_.WriteExcelReport(out_.path(), false, false, true));
  const QString power = Written();
  ASSERT_TRUE(meter_.WriteJournalsExcelReport(out_.filePath("events.xlsx")));
  QTemporaryDir profile, csv;
  QProcess office;
  office.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                         "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                         "--outdir", csv.path(), power, out_.filePath("events.xlsx")});
  ASSERT_TRUE(office.waitForFinished(240000)) << "soffice did not finish";
  ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
  const QStringList files = QDir(csv.path()).entryList({"*.csv"}, QDir::Files, QDir::Name);
  EXPECT_EQ(files.size(), 5) << files.join(", ").toStdString();  // four power sheets and the journal sheet
  QByteArray all;
  for (const QString& name : files) {
    QFile f(csv.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    all += f.readAll();
  }
  const QString text = QString::fromUtf8(all);
  EXPECT_TRUE(text.contains("ПО СУММЕ ТАРИФОВ"));
  EXPECT_TRUE(text.contains("За месяц март 2010 г."));
  EXPECT_TRUE(text.contains(EventJournalDescs[std::size_t(oneTime)].Name));
}

TEST(ReportDataSets, TwentyThreeTablesInCreationOrder) {
  const char* names[] = {"CancelDTS_CDS",    "DataSrezCDS",      "ComPowerDataCDS",  "TechPowerDataCDS",
                         "LossPowerDataCDS", "EnergyDataCDS",    "CUDescCDS",        "SchDescCDS",
                         "StartICDS",        "ShuntRunCDS",      "PovUCDS",          "PovICDS",
                         "PovFreqCDS",       "PovFreqCDS1",      "PovFreqCDS2",      "PoverPowerAplus",
                         "PoverPowerAminus", "PoverPowerRplus",  "PoverPowerRminus", "ADERegsCDS",
                         "EventsDataCDS",    "GroupOperationsMainCDS", "GroupOperationsCDS"};
  const auto all = ReportDataSets().All();
  ASSERT_EQ(all.size(), std::size(names));
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->Name(), names[i]);
  // The season column is the one difference of the loss table.
  const TMemTable& loss = ReportDataSets().LossPowerDataCDS;
  const TMemTable& com = ReportDataSets().ComPowerDataCDS;
  EXPECT_EQ(loss.Fields()[std::size_t(loss.FieldIndex("WINTER_SUMMER"))].Size, 20);
  EXPECT_EQ(com.Fields()[std::size_t(com.FieldIndex("WINTER_SUMMER"))].Size, 5);
  EXPECT_EQ(com.Fields().size(), 17u);
  EXPECT_EQ(ReportDataSets().Find("eventsdatacds"), &ReportDataSets().EventsDataCDS);
}

TEST(MemTable, StringsAreCutToTheirSizeAndIntegersKeepTheWholePart) {
  TMemTable table("t", {{"S", TFieldKind::String, 3}, {"I", TFieldKind::Integer, 0}});
  EXPECT_THROW(table.SetField("S", QString("x")), std::logic_error);  // no row appended
  table.Append();
  table.SetField("s", QString("abcdef"));
  table.SetField("I", 7.9);
  EXPECT_THROW(table.SetField("nope", 1.0), std::logic_error);
  table.Post();
  table.Append();  // appended, never posted: dropped by EmptyDataSet
  EXPECT_EQ(table.RowCount(), 1u);
  EXPECT_EQ(std::get<QString>(table.Value(0, "S")), "abc");
  EXPECT_EQ(std::get<double>(table.Value(0, "I")), 7);
  table.EmptyDataSet();
  EXPECT_EQ(table.RowCount(), 0u);
  table.Post();
  EXPECT_EQ(table.RowCount(), 0u);
}

TEST(EnergyHook, RunsTheRegisteredRoutineAndNothingWithoutOne) {
  RegisterEnergyReread({});
  EXPECT_NO_FATAL_FAILURE(CallEnergyReread());
  int calls = 0;
  RegisterEnergyReread([&] { ++calls; });
  CallEnergyReread();
  EXPECT_EQ(calls, 1);
  RegisterEnergyReread({});
  CallEnergyReread();
  EXPECT_EQ(calls, 1);
}

}  // namespace

}  // namespace schzovscexcelreporttest
