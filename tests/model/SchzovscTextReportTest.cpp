// The text report of a meter: a full report against a golden file decoded by iconv (a reader that
// is not ours), then section by section what appears, what stays out, and how the file is named.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <bit>
#include <functional>

#include <gtest/gtest.h>

#include "driver/DriverCatalogueTexts.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"
#include "support/PromptDouble.h"
#include "DocumentsKit.h"

namespace schzovsctextreporttest {

namespace {

using zovtest::EnergyRecord;
using zovtest::Prompts;
constexpr std::uint32_t Missing = TIntervalData::Missing;

/// The first journal row with the given number of time stamps.
int JournalWithTimes(int count) {
  for (int j = 0; j < TSchZovSc::JournalCount; ++j)
    if (JournalTimeCount(j) == count) return j;
  return -1;
}

TEventRecExt JournalRecord(TDateTime time) {
  TEventRecExt record;
  record.EventTime = time;
  return record;
}

TTariffBytes TwoTariffDay() {
  TTariffBytes bytes{};
  for (std::size_t slot = 14; slot < 46; ++slot) bytes[slot] = 1;  // 07:00-23:00 tariff 2
  return bytes;
}

class TextReportTest : public zovtest::TDocumentTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TDocumentTest::SetUp());
    SetDecimalSeparator(QLatin1Char('.'));
    zovtest::IdentifyDocumentMeter(meter_);
  }
  QStringList Written() const { return QDir(out_.path()).entryList(QDir::Files); }
  /// The report as the file holds it.
  QString Text() const { return meter_.TextReportItems().join("\r\n") + "\r\n"; }

  /// Everything a report can show, once.
  void FillEverything() {
    TSchZovSc& m = meter_;
    m.WorkMode = 0;
    m.FirmwareMajor = 1;
    m.FirmwareMinor = 21;
    m.PointName = QStringLiteral("ТП-5 ввод 2");
    m.CommercialSliceInterval = 30;
    m.TechnicalSliceInterval = 3;
    m.SummerTimeNow = 1;
    m.ParamsReadTime = EncodeDate(2011, 4, 7);

    m.EnergyReadTime[8] = EncodeDate(2011, 4, 7);
    for (int p = 0; p < TSchZovSc::EnergyPeriodCount; ++p)
      m.Energy[8][std::size_t(p)] = EnergyRecord(0, 5000u + p, p == 2 ? Missing : 10u * p, 7, 0);
    m.DayEnergy[0] = {EnergyRecord(EncodeDate(2011, 4, 7), 3000, 10, Missing, 1),
                      EnergyRecord(EncodeDate(2011, 4, 6), 1000, Missing, 5, 0xFFFFFFF0u)};
    m.LossEnergyReadTime[1] = EncodeDate(2011, 4, 7);
    m.DayLossEnergy[1] = {EnergyRecord(EncodeDate(2011, 4, 7), 50, 0, 0, 0)};

    m.InstantReadTime = EncodeDateTime(2011, 4, 7, 13, 59, 1, 0);
    for (int n = 0; n < TSchZovSc::InstantValueCount; ++n) m.InstantValues[std::size_t(n)] = 220.125 + n;
    m.InstantValues[4] = std::bit_cast<double>(~std::uint64_t(0));  // value 5 never delivered
    m.InstantValues[25] = 5;                                          // state word: bits 0 and 2

    m.Journals[std::size_t(JournalWithTimes(1))] = {JournalRecord(EncodeDateTime(2011, 4, 1, 8, 0, 0, 0)),
                                                     JournalRecord(0)};
    m.Journals[std::size_t(JournalWithTimes(2))] = {JournalRecord(EncodeDateTime(2011, 4, 2, 9, 30, 0, 0))};

    m.CommercialProfile = zovtest::ProfileSlices(EncodeDateTime(2011, 4, 7, 0, 0, 0, 0), 2, 30);
    m.CommercialProfile[1].Counts[1] = TPowerData::Missing;
    m.TechnicalProfile = zovtest::ProfileSlices(EncodeDateTime(2011, 4, 7, 1, 0, 0, 0), 1, 0);  // no period
    m.LossProfile = zovtest::ProfileSlices(EncodeDateTime(2011, 4, 7, 2, 0, 0, 0), 1, 60);

    for (int month = 1; month <= 12; ++month)
      for (int day = 0; day < 7; ++day) m.Tariffs.StoreDaySchedule(month, day, TwoTariffDay(), true);

    TEventRecPKE pke;
    pke.TimeBegin = EncodeDateTime(2011, 4, 3, 10, 0, 0, 0);
    pke.TimeMax = EncodeDateTime(2011, 4, 3, 10, 0, 5, 0);
    pke.MaxDeviation = 0.125;
    m.PkeJournals[1] = {pke};  // not returned yet: return time 0
    TArhDayRecPKE day;
    day.DayDate = EncodeDate(2011, 4, 6);
    day.WorkTime = 86400;
    day.DeviationTime[0] = 864;
    TArhDayRecPKE idle;
    idle.DayDate = EncodeDate(2011, 4, 5);
    m.PkeDayArchive = {day, idle};
    m.PkeCurrentReadTime = EncodeDateTime(2011, 4, 7, 14, 0, 0, 0);
    for (int v = 0; v < 10; ++v) m.PkeCurrent[v] = 50.0f + v * 0.25f;
    m.PkeSettingsReadTime = EncodeDateTime(2011, 4, 7, 14, 1, 0, 0);
    m.PkeNominalVoltage = 57.7;
    m.PkeAveragingF = 10;
    m.PkeAveragingU = 60;
    for (int k = 0; k < 4; ++k) {
      m.PkeFrequencyThresholds[k] = 50.4f - k * 0.2f;
      m.PkeVoltageThresholds[k] = 10.0f - k * 5.0f;
    }

    TEventParTitRec tit;
    tit.Source = 3;
    tit.Time = EncodeDateTime(2011, 4, 7, 12, 0, 1, 250);
    tit.Summer = 1;
    tit.Text = QStringLiteral("Превышение");
    tit.Value = 1.005;
    TEventParTitRec unknown = tit;
    unknown.Source = 0;  // a source without a name
    unknown.Summer = 0;
    m.TitEvents = {tit, unknown};
  }
};

TEST_F(TextReportTest, AFullReportMatchesTheGoldenFileReadByIconv) {
  FillEverything();
  ASSERT_TRUE(meter_.WriteTextReport(Folder(), true));
  ASSERT_EQ(Written(), QStringList{"Report_Жув-Q_TST00112345678 (2011.04.07 14.03.09).txt"});
  const QString path = out_.filePath(Written().front());
  EXPECT_EQ(opened_, QStringList{path});

  QFile raw(path);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));  // every line ends in CR LF

  QProcess iconv;
  iconv.start("iconv", {"-f", "CP1251", "-t", "UTF-8", path});
  ASSERT_TRUE(iconv.waitForFinished(30000));
  ASSERT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
  const QByteArray decoded = iconv.readAllStandardOutput();

  QFile golden(QStringLiteral(ZOV_TEST_DATA "/textreport/full_report.txt"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  const QByteArray expected = golden.readAll();
  if (decoded != expected) {
    QFile actual(out_.filePath("actual_utf8.txt"));
    if (actual.open(QIODevice::WriteOnly)) actual.write(decoded);
    ADD_FAILURE() << "differs from the golden file; decoded copy kept as " << actual.fileName().toStdString();
    out_.setAutoRemove(false);
  }
}

TEST_F(TextReportTest, SectionsAppearOnlyAsFarAsTheirDataWereRead) {
  struct Case {
    const char* what;
    std::function<void(TSchZovSc&)> prepare;
    QStringList present;  // each must occur in the report text
    QStringList absent;   // none may occur
  };
  const TDateTime day = EncodeDate(2011, 4, 7);
  const int twoTimes = JournalWithTimes(2);
  const Case cases[] = {
      {"a tariff whose A- counts are missing shows the marker in every period line",
       [&](TSchZovSc& m) {
         m.EnergyReadTime[0] = day;
         for (TIntervalData& p : m.Energy[0]) p = EnergyRecord(0, 5, Missing, 7, 8);
       },
       {"     ТАРИФ 1\r\n", "A+ [5] 0.003 A- [-----] R+ [7] 0.004 R- [8] 0.005 \r\n"},
       {"A- [4294967295]"}},
      {"three daily records: three day starts and two days",
       [&](TSchZovSc& m) {
         m.DayEnergy[8] = {EnergyRecord(day, 1500, 1, 1, 1), EnergyRecord(day - 1, 1200, 1, 1, 1),
                           EnergyRecord(day - 2, 1000, 1, 1, 1)};
       },
       {"     ЭНЕРГИЯ ПО ДНЯМ : ПО СУММЕ ТАРИФОВ\r\nНа начало дня 07.04.2011\r\n",
        "За день 06.04.2011\r\nA+ [300] 0.180 A- [0] 0.000", "За день 05.04.2011\r\nA+ [200] 0.120 "},
       {"За день 07.04.2011"}},
      {"a missing counter on either side of a day leaves that day's energy missing; a wrap stays modular",
       [&](TSchZovSc& m) {
         m.DayEnergy[8] = {EnergyRecord(day, Missing, 10, 5, 3), EnergyRecord(day - 1, 1200, Missing, 0xFFFFFFFEu, 2)};
       },
       {"За день 06.04.2011\r\nA+ [-----] A- [-----] R+ [7] 0.004 R- [1] 0.001 \r\n"},
       {"[4294965"}},
      {"a journal whose records all have time 0 leaves no trace",
       [&](TSchZovSc& m) { m.Journals[0] = {JournalRecord(0), JournalRecord(0)}; },
       {},
       {EventJournalDescs[0].Name}},
      {"a journal with two time stamps writes two lines per record",
       [&](TSchZovSc& m) { m.Journals[std::size_t(twoTimes)] = {JournalRecord(day + 0.5)}; },
       {"\r\n\r\n" + QString(13, ' ') + EventJournalDescs[std::size_t(twoTimes)].Name + " :\r\n" +
            JournalFirstTimeCaption(twoTimes, 0) + " ",
        "\r\n" + JournalSecondTimeCaption(twoTimes, 0) + " "},
       {}},
      {"the loss-profile heading has no blank before its colon; a missing count shows no power",
       [&](TSchZovSc& m) {
         m.LossProfile = zovtest::ProfileSlices(day, 1, 60);
         m.LossProfile[0].Counts[3] = TPowerData::Missing;
       },
       {"\r\nМассив срезов потерь:\r\nВремя среза : 07.04.2011 00:00:00 Период (мин) : 60 Сезон : зима\r\n"
        "A+ [100] 0.060  A- [200] 0.120  R+ [300] 0.180  R- [-----] ----- \r\n"},
       {"Массив коммерческих", "4294967295"}},
      {"a slice without a period has no average power",
       [&](TSchZovSc& m) { m.TechnicalProfile = zovtest::ProfileSlices(day, 1, 0); },
       {"Массив технических срезов :\r\n", "A+ [100] ----  A- [200] ----  R+ [300] ----  R- [400] ---- \r\n"},
       {"inf", "nan", "NAN", "INF"}},
      {"a threshold record not returned shows --- as its return time",
       [&](TSchZovSc& m) {
         TEventRecPKE record;
         record.TimeBegin = day;
         m.PkeJournals[0] = {record};
       },
       {"\r\n" + PkeShortNames[0] + " :\r\nЗапись 1 : Время выхода за порог  : 07.04.2011 00:00:00 "
                                     "Время максимума : --- \r\n   Время возврата : --- Максимальное отклонение : 0.00\r\n"},
       {}},
      {"a daily power-quality record without run time shows no share",
       [&](TSchZovSc& m) { m.PkeDayArchive = {TArhDayRecPKE{}}; },
       {"Дата : 30.12.1899 Наработка счетчика, с : 0\r\n   " + PkeShortNames[0] + ", с : 0 ПКЭ, % : ---\r\n"},
       {"nan", "NAN"}},
      {"the schedule only when December's last day type is present",
       [&](TSchZovSc& m) {
         for (int dayType = 0; dayType < 6; ++dayType) m.Tariffs.StoreDaySchedule(12, dayType, TwoTariffDay(), true);
       },
       {},
       {"Тарифное расписание"}},
      {"the state word never read shows ---- in place of its number",
       [&](TSchZovSc& m) {
         m.InstantReadTime = day;
         m.InstantValues.fill(std::bit_cast<double>(~std::uint64_t(0)));
       },
       {"Время фиксации данных : 07.04.2011 00:00:00\r\n",
        ParamCaptionWithPhase(InstantValueDescs[25]) + " : ----\r\n\r\n\r\nДанные ПКЭ"},
       {"0x"}},
      {"the telemetry heading comes once, before the first record",
       [&](TSchZovSc& m) {
         TEventParTitRec record;
         record.Source = 14;
         record.Time = day;
         m.TitEvents = {record, record};
       },
       {"\r\n\r\nАрхивы данных ТИТ\r\n Время события 07.04.2011 00:00:00.000 з (" + TitValueShortName(14) +
        ") Данные 0.00\r\n Время события"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    meter_.CopyStateFrom(TSchZovSc());
    zovtest::IdentifyDocumentMeter(meter_);
    c.prepare(meter_);
    const QString text = Text();
    for (const QString& piece : c.present) EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\nin\n" << text.toStdString();
    for (const QString& piece : c.absent) EXPECT_FALSE(text.contains(piece)) << piece.toStdString();
  }
}

TEST_F(TextReportTest, AMeterReadOnlyForItsIdentityGivesHeaderIdentityAndThePowerQualityHeadings) {
  const QStringList items = meter_.TextReportItems();
  ASSERT_EQ(items.size(), 3 + 17 + 2 + 4 + 2);
  EXPECT_EQ(items[0], "Отчет сформирован 07.04.2011 14:03:09");
  EXPECT_EQ(items[1], "Счетчик Жув-Q");
  EXPECT_EQ(items[2], "Адрес 17");
  EXPECT_EQ(items[3].left(22), "Исполнение счетчика : ");
  EXPECT_EQ(items[19], "Сезон на счетчике : зима");
  EXPECT_EQ(items.mid(20), QStringList({"", "Показания счетчика (кВт*ч/квар*ч):", "", "Данные ПКЭ", "",
                                        "Архивы пересечения порогов : ", "", "Суточные архивы ПКЭ : "}));
}

TEST_F(TextReportTest, NothingIsWrittenForAnUnidentifiedMeterACancelledChoiceOrAFolderRefused) {
  struct Case {
    const char* what;
    std::function<void(TSchZovSc&)> prepare;
    QString folder;
    bool cancelChooser;
    int warnings;
  };
  const Case cases[] = {
      {"identity empty", [](TSchZovSc& m) { m.DevInfo.Clear(); }, "", false, 0},
      {"folder choice cancelled", [](TSchZovSc&) {}, "", true, 0},
      {"folder missing", [](TSchZovSc&) {}, "/nonexistent/zovconf/", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zovtest::IdentifyDocumentMeter(meter_);
    c.prepare(meter_);
    Prompts().Clear();
    if (c.cancelChooser) Prompts().QueueFile(QString());
    for (int w = 0; w < c.warnings; ++w) Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(meter_.WriteTextReport(c.folder, true));
    EXPECT_EQ(int(Prompts().Boxes().size()), c.warnings);
    EXPECT_TRUE(Written().isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
  }
}

TEST_F(TextReportTest, CountsThatCannotBeConvertedLeaveNoFile) {
  meter_.CurrentRatio.Clear();
  meter_.EnergyReadTime[8] = 1;
  EXPECT_THROW(meter_.WriteTextReport(Folder(), false), std::runtime_error);
  EXPECT_TRUE(Written().isEmpty());
}

TEST_F(TextReportTest, FileNames) {
  meter_.PointName = QStringLiteral("ТП:5/\"A\"");
  meter_.ParamsReadTime = 1;
  // A folder given: no metering point in the name.
  ASSERT_TRUE(meter_.WriteTextReport(Folder(), false));
  // The folder chosen: the cleaned metering point follows the factory number.
  Prompts().QueueFile(out_.path());
  ASSERT_TRUE(meter_.WriteTextReport(QString(), false));
  // A factory number that tries to leave the folder stays inside it.
  meter_.DevInfo.Build(0, QStringLiteral("../x/1234567"), 0, 0);
  clock_.Advance(1000);
  ASSERT_TRUE(meter_.WriteTextReport(Folder(), false));
  EXPECT_EQ(Written(), QStringList({"Report_Жув-Q_..`x`1234567 (2011.04.07 14.03.10).txt",
                                    "Report_Жув-Q_TST00112345678 (2011.04.07 14.03.09).txt",
                                    "Report_Жув-Q_TST00112345678_ТП`5``A` (2011.04.07 14.03.09).txt"}));
  EXPECT_TRUE(opened_.isEmpty());
}

}  // namespace

}  // namespace schzovsctextreporttest
