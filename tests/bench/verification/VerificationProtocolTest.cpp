// The verification protocol workbook written from the shipped template and read back with openpyxl
// (and once converted by LibreOffice): the meters' rows, the verdict texts, the no-creep rows, the
// phase and frequency errors with their missing values, the energy points a system-level meter
// makes the protocol show, the register table, the clock summary, and a missing template, which
// costs a red line and leaves the tables closed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>
#include <memory>

#include "bench/BenchFormLog.h"
#include "bench/BenchFormCUKit.h"
#include "bench/CntTestNSetupFrm.h"
#include "driver/AdeRegisters.h"
#include "model/ADERegTests.h"
#include "model/Channelzovsc.h"
#include "model/ReportDataSets.h"
#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "platform/Sound.h"
#include "support/DocumentRecorder.h"
#include "support/SoundDouble.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace verificationprotocoltest {

namespace {

constexpr double Missing = -99999;

TpovRecord Row(double u, double i, double limit, bool alwaysRun = true) {
  TpovRecord row;
  row.U = u;
  row.I = i;
  row.PowerFactor = 0.5;
  row.LoadKind = 1;
  row.PhaseMask = 0x09;
  row.TestTime = 10;
  row.PointsPerCycle = 1;
  row.ErrorLimit = limit;
  row.ErrorLimitNeg = -limit;
  row.AlwaysRun = alwaysRun;
  return row;
}

QString F(double value, int digits) { return FloatToStrF(value, ffFixed, 18, digits); }

class VerificationProtocol : public ::testing::Test {
 protected:
  VerificationProtocol() {
    Form.SetChannels(&Channels);
    SetSoundPlayer(&zovtest::Sounds());
    EXPECT_TRUE(zovtest::InstallReportTemplates(Home.Path()));
    Channel.Driver.SetComPort(5);
    Path = Home.File(QStringLiteral("Поверка(test).xlsx"));
  }
  ~VerificationProtocol() override {
    SetSoundPlayer(nullptr);
  }

  TSchZovSc* AddMeter(std::uint8_t address, int family, const QString& number, int accessLevel = 1) {
    TSchZovSc* meter = Channel.AddMeter(address);
    meter->DevInfo.Build(0, number, std::uint8_t(family), 0);
    meter->AccessLevel = accessLevel;
    meter->FirmwareMajor = 3;
    meter->FirmwareMinor = 21;
    return meter;
  }
  /// Writes the protocol and reads it back.
  bool Write(const std::array<TSchZovSc*, 3>& meters) {
    Opened.clear();
    if (!Form.WriteVerificationProtocol(Path, meters)) return false;
    EXPECT_TRUE(Cells.Read(Path)) << Cells.Error().toStdString();
    return true;
  }
  QJsonValue At(const QString& column, int row) const { return Cells.Value(0, column + QString::number(row)); }
  /// The first row whose column A holds `text`; 0 when none.
  int RowOf(const QString& text) const {
    for (int row = 1; row <= Cells.MaxRow(0); ++row)
      if (At(QStringLiteral("A"), row).toString() == text) return row;
    ADD_FAILURE() << "no row " << text.toStdString();
    return 0;
  }
  /// The rows of a section's bands: from below its heading to the first row with column A empty.
  std::vector<int> Rows(const QString& title) const {
    std::vector<int> rows;
    for (int row = RowOf(title) + 2; !At(QStringLiteral("A"), row).isNull(); ++row) rows.push_back(row);
    return rows;
  }
  QStringList RedLines() const { return benchformtest::LogLines(Form, true); }

  zovtest::TFreshHome Home;
  benchformtest::TProgramBenches Benches;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
  TChannelZovSc Channel;
  QString Path;
  zovtest::TDocumentRecorder Documents;
  QStringList& Opened = Documents.Paths;
  zovtest::TWorkbookCells Cells;
};

// Two meters: two identity rows, the third slot "XXX" in every caption and "--" or -99999 in every
// result column; verdicts "--" for none, "не прошел тест" and "тест прошел"; the no-creep table
// has its eight rows; the phase errors read within each list. The file is opened once written.
TEST_F(VerificationProtocol, TwoMetersWithVerdictsAndPhaseErrors) {
  TSchZovSc* a = AddMeter(1, 2, QStringLiteral("6400000011"));
  TSchZovSc* b = AddMeter(2, 2, QStringLiteral("6400000022"));
  a->ProductionDate = EncodeDate(2024, 3, 5);
  TCntTestNSetupForm::StoreTestVerdict(a->TestVerdicts(0), true);
  TCntTestNSetupForm::StoreTestVerdict(b->TestVerdicts(0), false);
  TCntTestNSetupForm::StoreTestVerdict(b->TestVerdicts(5), true);
  Form.TestTables[9] = {Row(230, 5, 0.5), Row(57.7, 5, 1)};
  a->VoltageErrors() = {std::vector<double>{0.11, 0.12}, {0.21, 0.22}, {0.31, 0.32}};
  b->VoltageErrors() = {std::vector<double>{-0.4}, {}, {}};
  Channels.SelectBenchDevice(1);
  Form.SelectUstRG.SetItemIndex(1);
  Form.CUNumber->setText(QStringLiteral("1701"));
  ASSERT_TRUE(Write({a, b, nullptr})) << RedLines().join('\n').toStdString();
  EXPECT_EQ(Opened, QStringList{Path});

  const std::vector<int> meters = Rows(QStringLiteral("Счетчики"));
  ASSERT_EQ(meters.size(), 2u);
  EXPECT_EQ(At("C", meters[0]).toString(), QStringLiteral("6400000011"));
  EXPECT_EQ(At("B", meters[0]).toString(), DateTimeToStr(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(At("D", meters[1]).toString(), QStringLiteral("3.21"));
  EXPECT_EQ(At("H", meters[0]).toString(), QStringLiteral("УСТАНОВЛЕНА"));
  const std::vector<int> bench = Rows(QStringLiteral("Поверочная установка"));
  ASSERT_EQ(bench.size(), 1u);
  EXPECT_EQ(At("A", bench[0]).toString(), QStringLiteral("ЦУ6804М"));
  EXPECT_EQ(At("B", bench[0]).toString(), QStringLiteral("1701"));

  const int startHead = RowOf(QStringLiteral("Стартовый ток")) + 1;
  EXPECT_EQ(At("E", startHead).toString(), QStringLiteral("№6400000011"));
  EXPECT_EQ(At("G", startHead).toString(), QStringLiteral("XXX"));
  const std::vector<int> start = Rows(QStringLiteral("Стартовый ток"));
  ASSERT_EQ(start.size(), 4u);
  EXPECT_EQ(At("B", start[0]).toString(), QStringLiteral("Активная прямая"));
  EXPECT_EQ(At("E", start[0]).toString(), QStringLiteral("тест прошел"));
  EXPECT_EQ(At("F", start[0]).toString(), QStringLiteral("не прошел тест"));
  EXPECT_EQ(At("G", start[0]).toString(), QStringLiteral("--"));
  EXPECT_EQ(At("E", start[1]).toString(), QStringLiteral("--"));

  const std::vector<int> creep = Rows(QStringLiteral("Отсутствие самохода"));
  ASSERT_EQ(creep.size(), 8u);
  for (std::size_t r = 0; r < 8; ++r) EXPECT_EQ(At("A", creep[r]).toDouble(), double(r % 4 + 1));
  EXPECT_NEAR(At("C", creep[0]).toDouble(), 1.15 * a->DevInfo.GetNominalVoltage(), 1e-9);
  EXPECT_EQ(At("D", creep[1]).toDouble(), TCntTestNSetupForm::GetNoCreepMinutes(*a, 5));
  EXPECT_EQ(At("F", creep[1]).toString(), QStringLiteral("тест прошел"));
  EXPECT_EQ(At("F", creep[5]).toString(), QStringLiteral("тест прошел"));

  const std::vector<int> volts = Rows(QStringLiteral("Погрешность измерения напряжения, %"));
  ASSERT_EQ(volts.size(), 2u);
  EXPECT_EQ(At("B", volts[1]).toDouble(), 57.7);
  EXPECT_EQ(At("D", volts[0]).toDouble(), 0.5);
  EXPECT_EQ(At("F", volts[1]).toDouble(), 0.22);   // S1SigmFb
  EXPECT_EQ(At("H", volts[0]).toDouble(), -0.4);   // S2SigmFa
  EXPECT_EQ(At("H", volts[1]).toDouble(), Missing);
  EXPECT_EQ(At("I", volts[0]).toDouble(), Missing);
  EXPECT_EQ(At("M", volts[1]).toDouble(), Missing);  // the empty slot
  EXPECT_TRUE(Rows(QStringLiteral("Погрешность измерения тока, %")).empty());
  EXPECT_TRUE(Rows(QStringLiteral("Регистры измерительной микросхемы")).empty());
  EXPECT_TRUE(Rows(QStringLiteral("Погрешность измерения частоты сети, Гц")).empty()) << "not on the ЦУ6804М";

  const int results = RowOf(QStringLiteral("Результаты"));
  EXPECT_EQ(At("A", results + 5).toString(), QStringLiteral("Результат проверки счетчика №XXX"));
  for (TMemTable* table : ReportDataSets().All()) EXPECT_FALSE(table->Active()) << table->Name().toStdString();
  EXPECT_TRUE(RedLines().isEmpty());
}

// Energy points: a row run only at the system level is shown when a meter at that level lies
// outside its limits there (a missing value counts as outside, single precision decides a value on
// the limit), numbered without gaps; the others are logged as skipped. An empty table leaves its
// data set as it was.
TEST_F(VerificationProtocol, EnergyPointsOfTheSystemLevel) {
  TSchZovSc* a = AddMeter(1, 2, QStringLiteral("6400000011"), 2);
  TSchZovSc* b = AddMeter(2, 2, QStringLiteral("6400000022"), 1);
  TSchZovSc* c = AddMeter(3, 2, QStringLiteral("6400000033"), 2);
  Form.TestTables[10] = {Row(230, 5, 1), Row(230, 1, 1, false), Row(230, 0.5, 1, false), Row(230, 0.25, 0.3, false),
                         Row(230, 0.1, 1, false), Row(230, 0.05, 1)};
  a->EnergyErrors(0) = {0.2, 0.5, 1.5, 0.3, 0.1};
  b->EnergyErrors(0) = {0.1, 5, 0.1, 0.1, 0.1};
  c->EnergyErrors(0) = {0.3, 0.2, 0.1, 0.2};
  Form.TestTables[11].clear();
  TMemTable& kept = ReportDataSets().PoverPowerAminus;
  kept.Open();
  kept.EmptyDataSet();
  kept.Append();
  kept.SetField(QStringLiteral("NomPP"), 7);
  kept.Post();
  kept.Close();
  Form.SetNoBench(true);
  ASSERT_TRUE(Write({a, b, c})) << RedLines().join('\n').toStdString();

  const std::vector<int> rows = Rows(QStringLiteral("Погрешность измерения активной энергии прямого направления, %"));
  ASSERT_EQ(rows.size(), 3u);
  const double currents[] = {5, 0.5, 0.1};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(At("A", rows[r]).toDouble(), double(r + 1));
    EXPECT_EQ(At("C", rows[r]).toDouble(), currents[r]);
  }
  EXPECT_EQ(At("D", rows[0]).toString(), QStringLiteral("100"));
  EXPECT_EQ(At("E", rows[0]).toString(), QStringLiteral("100"));
  EXPECT_EQ(At("F", rows[0]).toString(), FloatToStr(0.5) + QStringLiteral(" L"));
  EXPECT_EQ(At("G", rows[0]).toDouble(), 10);
  EXPECT_EQ(At("I", rows[0]).toDouble(), -1);
  EXPECT_EQ(At("J", rows[1]).toDouble(), 1.5);
  EXPECT_EQ(At("L", rows[2]).toDouble(), Missing);
  EXPECT_TRUE(Rows(QStringLiteral("Погрешность измерения активной энергии обратного направления, %")).empty());
  EXPECT_TRUE(Rows(QStringLiteral("Поверочная установка")).empty()) << "no bench";
  EXPECT_EQ(kept.RowCount(), 1u);
  EXPECT_FALSE(kept.Active());
  const QString log = Form.LogsMemo->toPlainText();
  EXPECT_EQ(log.count(QStringLiteral("Пропускаем точку в отчете: ")), 2);
  EXPECT_TRUE(log.contains(TpovRecordToText(Form.TestTables[10][3])));
}

// The frequency tables of a family-2 meter on the ЦУ7009 read the voltage table's rows and the
// frequency lists within their lengths; the register table at the system level reads every meter's
// list within its length.
TEST_F(VerificationProtocol, FrequencyAndRegistersReadWithinTheirLists) {
  TSchZovSc* a = AddMeter(1, 2, QStringLiteral("6400000011"), 2);
  TSchZovSc* b = AddMeter(2, 2, QStringLiteral("6400000022"), 2);
  Form.TestTables[9] = {Row(230, 5, 0.5), Row(57.7, 5, 1)};
  a->FrequencyErrors() = {0.001, 0.002, 0.003};
  b->FrequencyErrors() = {0.004};
  const TADERegTests saved = AdeRegisterTestsQ64;
  AdeRegisterTestsQ64 = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}};
  a->AdeRegisters = {{10, 11, 1, 1}, {20, 21, 2, 2}};
  b->AdeRegisters = {{12, 11, 1, 1}};
  Channels.SelectBenchDevice(2);
  Form.SelectUstRG.SetItemIndex(2);
  const bool written = Write({a, b, nullptr});
  AdeRegisterTestsQ64 = saved;
  ASSERT_TRUE(written) << RedLines().join('\n').toStdString();

  const std::vector<int> freq = Rows(QStringLiteral("Погрешность измерения частоты сети, Гц"));
  ASSERT_EQ(freq.size(), 3u);
  EXPECT_EQ(At("B", freq[1]).toDouble(), 57.7);
  EXPECT_EQ(At("B", freq[2]).toDouble(), Missing) << "the voltage table has two rows";
  EXPECT_EQ(At("C", freq[0]).toDouble(), 50);
  EXPECT_EQ(At("D", freq[0]).toDouble(), 0.01);
  EXPECT_EQ(At("E", freq[2]).toDouble(), 0.003);
  EXPECT_EQ(At("F", freq[0]).toDouble(), 0.004);
  EXPECT_EQ(At("F", freq[1]).toDouble(), Missing);
  EXPECT_EQ(At("G", freq[0]).toDouble(), Missing);

  const std::vector<int> regs = Rows(QStringLiteral("Регистры измерительной микросхемы"));
  ASSERT_EQ(regs.size(), 3u);
  EXPECT_EQ(At("B", regs[0]).toString(), AdeRegisterName(1));
  EXPECT_EQ(At("C", regs[1]).toDouble(), 21);
  EXPECT_EQ(At("D", regs[1]).toDouble(), 2);
  EXPECT_EQ(At("C", regs[2]).toDouble(), Missing) << "meter 1's list is shorter";
  EXPECT_EQ(At("E", regs[1]).toDouble(), 20);
  EXPECT_EQ(At("F", regs[0]).toDouble(), 12);
  EXPECT_TRUE(At("F", regs[1]).isNull()) << "meter 2's list is shorter";
  EXPECT_TRUE(At("G", regs[0]).isNull()) << "the empty slot";
}

// The clock summary per meter, with the bracket for a span under five days; a year-only family-7
// meter shows its year.
TEST_F(VerificationProtocol, ClockSummaryAndReleaseYear) {
  TSchZovSc* a = AddMeter(1, 2, QStringLiteral("6400000011"));
  TSchZovSc* b = AddMeter(2, 2, QStringLiteral("6400000022"));
  TSchZovSc* c = AddMeter(3, 7, QStringLiteral("9200000033"));
  c->ProductionYearOnly = 1;
  c->ProductionYear = 2021;
  for (TSchZovSc* meter : {a, b}) {
    meter->ClockResultTime() = EncodeDate(2026, 12, 1);
    meter->ClockDailyError = 0.25;
  }
  a->ClockMeasureSpan = 3;
  b->ClockMeasureSpan = 7;
  Form.SetNoBench(true);
  ASSERT_TRUE(Write({a, b, c})) << RedLines().join('\n').toStdString();
  const QString summary = QStringLiteral("Счетчик №6400000011 - погрешность = ") + F(0.25, 3) +
                          QStringLiteral(" с/сут [неточные данные за ") + F(3, 1) +
                          QStringLiteral(" сут.] ;Счетчик №6400000022 - погрешность = ") + F(0.25, 3) +
                          QStringLiteral(" с/сут ;Счетчик №9200000033 - Нет данных! ;");
  EXPECT_EQ(At("B", RowOf(QStringLiteral("Погрешность хода часов"))).toString(), summary);
  const std::vector<int> meters = Rows(QStringLiteral("Счетчики"));
  ASSERT_EQ(meters.size(), 3u);
  EXPECT_EQ(At("B", meters[2]).toString(), QStringLiteral("2021"));
}

// Without its template the protocol is not written: a red line says why, nothing is opened, every
// table is left closed, and the next protocol is written again.
TEST_F(VerificationProtocol, MissingTemplateCostsARedLine) {
  TSchZovSc* a = AddMeter(1, 2, QStringLiteral("6400000011"), 2);
  const QString shipped = Home.File(QStringLiteral("TemplatePover.xlsx"));
  const QString aside = Home.File(QStringLiteral("aside.xlsx"));
  ASSERT_TRUE(QFile::rename(shipped, aside));
  Form.TestTables[10] = {Row(230, 5, 1)};
  a->EnergyErrors(0) = {0.2};
  EXPECT_FALSE(Form.WriteVerificationProtocol(Path, {a, nullptr, nullptr}));
  const QStringList red = RedLines();
  ASSERT_EQ(red.size(), 1);
  EXPECT_TRUE(red[0].startsWith(QStringLiteral("Не удалось записать протокол поверки: Не найден шаблон отчета: ")))
      << red[0].toStdString();
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_FALSE(QFile::exists(Path));
  for (TMemTable* table : ReportDataSets().All()) EXPECT_FALSE(table->Active()) << table->Name().toStdString();

  ASSERT_TRUE(QFile::rename(aside, shipped));
  EXPECT_TRUE(Form.WriteVerificationProtocol(Path, {a, nullptr, nullptr}));
  EXPECT_EQ(Opened, QStringList{Path});
}

// LibreOffice opens the protocol too: its CSV holds the meters' numbers and results.
TEST_F(VerificationProtocol, LibreOfficeConvertsTheProtocol) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TSchZovSc* a = AddMeter(1, 2, QStringLiteral("6400000011"));
  TCntTestNSetupForm::StoreTestVerdict(a->TestVerdicts(2), false);
  Form.SetNoBench(true);
  ASSERT_TRUE(Form.WriteVerificationProtocol(Path, {a, nullptr, nullptr}));
  QTemporaryDir profile, csv;
  QProcess office;
  office.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                         "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", csv.path(), Path});
  ASSERT_TRUE(office.waitForFinished(240000)) << "soffice did not finish";
  ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
  QFile file(csv.filePath(QStringLiteral("Поверка(test).csv")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QDir(csv.path()).entryList().join(' ').toStdString();
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("6400000011")));
  EXPECT_TRUE(text.contains(QStringLiteral("3,\"Реактивная прямая\",0,0,\"не прошел тест\",\"--\",\"--\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Результат проверки счетчика №XXX")));
}

}  // namespace

}  // namespace verificationprotocoltest
