// The calibration protocol workbook: its number, folder, name and values as rules, then whole
// protocols written by the bench form and read back by openpyxl.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QJsonValue>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <limits>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Protocol.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/Verproginfounit.h"
#include "shell/MainWForm.h"
#include "support/NoSleepClock.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace cnttestnsetupfrmprotocoltest {

namespace {

/// A Q48 identity whose nominal voltage lies above 200 V or not.
TDevInfo Q48Identity(bool above200, const QString& number = QStringLiteral("0123456789")) {
  for (int type = 0; type < 256; ++type) {
    TDevInfo info;
    info.Build(0, number, 0, static_cast<std::uint8_t>(type));
    if (info.IsKnownType() && (info.GetNominalVoltage() > 200) == above200) return info;
  }
  ADD_FAILURE() << "no Q48 type with the voltage asked";
  return {};
}

/// A Q64 identity that codes its options: bit 1 of byte 23 is the 220 V one.
TDevInfo Q64Identity(bool above200) {
  TDevInfo info;
  info.Build(0, QStringLiteral("0123456789"), 2, 0);
  info.SetByte(23, above200 ? 0x12 : 0x10);
  return info;
}

QString ValueText(const std::vector<std::pair<QString, TWorkbookValue>>& values, const QString& name) {
  for (const auto& [key, value] : values)
    if (key == name) return value.Kind == TWorkbookValue::TKind::Text ? value.Text : QString::number(value.Number);
  ADD_FAILURE() << "no value " << name.toStdString();
  return {};
}

TEST(CalibrationProtocolRules, TheCounterRunsOneToTenThousandAndStartsAgainAtOne) {
  const struct {
    std::int32_t counter, number;
  } cases[] = {{0, 1},     {8, 9},     {9998, 9999}, {9999, 10000}, {10000, 1},
               {-7, 1},    {std::numeric_limits<std::int32_t>::max(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    std::int32_t counter = c.counter;
    EXPECT_EQ(NextProtocolNumber(counter), c.number);
    EXPECT_EQ(counter, c.number);  // the counter keeps the number given
  }
  const struct {
    std::int32_t n;
    const char* text;
  } texts[] = {{0, "0000"}, {1, "0001"}, {12, "0012"}, {999, "0999"}, {9999, "9999"}, {10000, "10000"}};
  for (const auto& t : texts) EXPECT_EQ(TCntTestNSetupForm::ProtocolNumberText(t.n), QString::fromUtf8(t.text));
  EXPECT_EQ(TCntTestNSetupForm::ByteHexText(0x0A), QStringLiteral("0A"));
  EXPECT_EQ(TCntTestNSetupForm::ByteHexText(0xFF), QStringLiteral("FF"));
}

TEST(CalibrationProtocolRules, TheSeriesChoosesTheFolderAndOtherSeriesHaveNone) {
  TCtlgMass folders;
  folders.CtlgSaveNastrQ48 = QStringLiteral("/q48");
  folders.CtlgSaveNastrQ56 = QStringLiteral("/q56");
  folders.CtlgSaveNastrQ64 = QStringLiteral("/q64");
  folders.CtlgSaveNastrQRVN = QStringLiteral("/rvn");
  folders.CtlgSaveNastrQ92 = QStringLiteral("/q92");
  folders.CtlgSavePoverQ48 = QStringLiteral("/verification");
  const struct {
    int family;
    const char* folder;
  } cases[] = {{0, "/q48"}, {1, "/q56"}, {2, "/q64"}, {3, "/rvn"}, {7, "/q92"}, {4, ""}, {255, ""}};
  for (const auto& c : cases) EXPECT_EQ(CalibrationSeriesFolder(folders, c.family), QString::fromUtf8(c.folder)) << c.family;

  const TDateTime day = EncodeDate(2024, 5, 7);
  EXPECT_EQ(CalibrationProtocolFolder(QStringLiteral("/data/q48"), day), QStringLiteral("/data/q48/Протоколы настройки/2024 05/07"));
  EXPECT_EQ(CalibrationProtocolFolder(QStringLiteral("/data/q48/"), day), QStringLiteral("/data/q48/Протоколы настройки/2024 05/07"));
  EXPECT_EQ(CalibrationProtocolFolder(QString(), day), ProgramFolder() + QStringLiteral("/Протоколы настройки/2024 05/07"));
}

TEST(CalibrationProtocolRules, MeterValuesFollowSeriesWorkModeVoltageAndSoftware) {
  const struct {
    const char* what;
    int family;
    bool above200;
    int workMode;
    std::uint32_t minor;
    bool unprotected;
    const char* upar;
    const char* jumper;
  } cases[] = {
      {"Q48 57.7 V", 0, false, 0, 19, false, "57,7/100", "УСТАНОВЛЕНА"},
      {"Q48 220 V", 0, true, 0, 19, true, "220/380", "НЕ УСТАНОВЛЕНА"},
      {"Q48 220 V extended range", 0, true, 1, 20, false, "(120...230)/(208...400)", "УСТАНОВЛЕНА"},
      {"Q48 57.7 V modernised", 0, false, 2, 18, true, "57,7/100", ""},
      {"Q48 before x.19", 0, true, 0, 18, false, "220/380", ""},
      {"Q64 220 V", 2, true, 0, 5, true, "(120...230)/(208...400)", "НЕ УСТАНОВЛЕНА"},
      {"Q64 57 V", 2, false, 0, 5, false, "57,7/100", "УСТАНОВЛЕНА"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSchZovSc meter;
    meter.DevInfo = c.family == 0 ? Q48Identity(c.above200) : Q64Identity(c.above200);
    meter.WorkMode = c.workMode;
    meter.FirmwareMajor = 4;
    meter.FirmwareMinor = c.minor;
    meter.FlashUnprotected = c.unprotected ? 1 : 0;
    const auto values = CalibrationProtocolValues(meter, {});
    EXPECT_EQ(ValueText(values, QStringLiteral("Upar")), QString::fromUtf8(c.upar));
    EXPECT_EQ(ValueText(values, QStringLiteral("Jumper")), QString::fromUtf8(c.jumper));
    EXPECT_EQ(ValueText(values, QStringLiteral("VerPOSch")), QStringLiteral("4.") + QString::number(c.minor));
    // The verification constant is asked for work mode 0 only for Q48 meters at mode 0 or below.
    EXPECT_EQ(ValueText(values, QStringLiteral("KonSchPover")),
              QString::number(meter.DevInfo.GetVerificationConstant(c.family == 0 && c.workMode <= 0)));
  }
}

TEST(CalibrationProtocolRules, ReleaseDateCertificateDaysAndStepResults) {
  TSchZovSc meter;
  meter.DevInfo = Q48Identity(false);
  const struct {
    TDateTime date;
    QString text;
  } dates[] = {{EncodeDate(2021, 3, 4), DateToStr(EncodeDate(2021, 3, 4))},
               {EncodeDateTime(2021, 3, 4, 10, 20, 30, 0), DateTimeToStr(EncodeDateTime(2021, 3, 4, 10, 20, 30, 0))},
               {0.25, TimeToStr(0.25)}};
  for (const auto& d : dates) {
    meter.ProductionDate = d.date;
    EXPECT_EQ(ValueText(CalibrationProtocolValues(meter, {}), QStringLiteral("DataCreate")), d.text);
  }
  TSchZovSc q92;
  q92.DevInfo.Build(0, QStringLiteral("0123456789"), 7, 0);
  q92.ProductionDate = EncodeDate(2021, 5, 1);
  q92.ProductionYear = 2021;
  q92.ProductionYearOnly = 1;
  EXPECT_EQ(ValueText(CalibrationProtocolValues(q92, {}), QStringLiteral("DataCreate")), QStringLiteral("2021"));
  q92.ProductionYearOnly = 0;
  EXPECT_EQ(ValueText(CalibrationProtocolValues(q92, {}), QStringLiteral("DataCreate")),
            ProductionDateToText(q92.DevInfo, q92.ProductionDate));

  const struct {
    TDateTime date;
    double day;
  } certificates[] = {{-1.5, 0}, {-1, -1}, {-0.5, 0}, {0, 0}, {45000.75, 45000}};
  for (const auto& c : certificates) {
    TProtocolContext context;
    context.Bench.BeginCertDate = c.date;
    context.Bench.EndCertDate = c.date;
    const auto values = CalibrationProtocolValues(meter, context);
    EXPECT_EQ(ValueText(values, QStringLiteral("BeginCertDate")), QString::number(c.day)) << c.date;
    EXPECT_EQ(ValueText(values, QStringLiteral("EndCertDate")), QString::number(c.day)) << c.date;
  }

  meter.CalibrationValues = {1, 2, 0, 3, -1, 1, 2, 0};
  const char* words[] = {"Тест пройден",       "Тест не пройден",    "Тест не проводился", "Тест не проводился",
                         "Тест не проводился", "Тест пройден",       "Тест не пройден",    "Тест не проводился"};
  const auto values = CalibrationProtocolValues(meter, {});
  for (std::size_t step = 0; step < 8; ++step)
    EXPECT_EQ(ValueText(values, CalibrationStepValueNames[step]), QString::fromUtf8(words[step])) << step;
  EXPECT_EQ(values.size(), 28u);
}

TEST(CalibrationProtocolRules, ATakenNameGetsTheTimeAndThenANumberInsideIt) {
  zovtest::TFreshHome home;
  const QString base = QStringLiteral("Протокол настройки счетчика №0123456789-0012 05 24 ");
  const TDateTime now = EncodeDateTime(2024, 5, 17, 14, 3, 59, 0);
  const QString folder = home.Path();
  const auto take = [&](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  };
  const QString first = folder + QLatin1Char('/') + base + QStringLiteral(".xlsx");
  EXPECT_EQ(FreeProtocolPath(folder, base, now), first);
  take(first);
  const QString second = folder + QLatin1Char('/') + base + QStringLiteral("(14_03_59).xlsx");
  EXPECT_EQ(FreeProtocolPath(folder, base, now), second);
  take(second);
  const QString third = folder + QLatin1Char('/') + base + QStringLiteral("(14_03_59-2).xlsx");
  EXPECT_EQ(FreeProtocolPath(folder, base, now), third);
  // A link that points nowhere is taken too: writing there would replace it.
  ASSERT_TRUE(QFile::link(home.File(QStringLiteral("nowhere")), third));
  EXPECT_EQ(FreeProtocolPath(folder, base, now), folder + QLatin1Char('/') + base + QStringLiteral("(14_03_59-3).xlsx"));
  EXPECT_TRUE(TCntTestNSetupForm::FileCanBeOpened(first));
  EXPECT_FALSE(TCntTestNSetupForm::FileCanBeOpened(third));
}

TEST(CalibrationProtocolRules, AFactoryNumberCannotChooseTheFolder) {
  EXPECT_EQ(CalibrationProtocolBaseName(QStringLiteral("../../etc/x:y"), 7, EncodeDate(2024, 5, 17)),
            QStringLiteral("Протокол настройки счетчика №..`..`etc`x`y-0007 05 24 "));
  EXPECT_THROW(TStringsItemText({QStringLiteral("a")}, -1), std::out_of_range);
  EXPECT_EQ(TStringsItemText({QStringLiteral("a"), QStringLiteral("b")}, 1), QStringLiteral("b"));
}

TEST(CalibrationProtocolRules, TheComputerAndTheOperator) {
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$")).match(ComputerMacText()).hasMatch())
      << ComputerMacText().toStdString();
  const passwd* user = getpwuid(geteuid());
  EXPECT_EQ(OperatorUserName(), user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString());
}

// ---- Whole protocols written by the form ---------------------------------------------------------

class CalibrationProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    Clock.SetNow(EncodeDateTime(2024, 5, 17, 14, 3, 59, 0));
    MainForm = &Main;
    Form.SetChannels(&Main.ChannelList);
    TChProp properties;
    properties.ComPort = 5;
    TChannelZovSc* channel = Main.ChannelList.AddChannel(properties);
    Meter = channel->AddMeter(7);
    Meter->DevInfo = Q48Identity(true, QStringLiteral("0123456789012"));
    Meter->FirmwareMajor = 4;
    Meter->FirmwareMinor = 77;
    Meter->ProductionDate = EncodeDate(2023, 11, 2);
    Meter->CalibrationValues = {1, 1, 2, 0, 1, 1, 0, 3};
    Form.SelectUstRG.SetItemIndex(1);
    Form.FormShow(&Form);
    ASSERT_NE(Main.ChannelList.ActiveBench, nullptr);
    Main.ChannelList.ActiveBench->BoundMeters = {Meter};
    TBenchFormSettings settings = Form.BenchFormSettings();
    settings.BeginCertDate = EncodeDate(2024, 1, 10);
    settings.EndCertDate = EncodeDate(2025, 1, 9);
    Form.SetBenchFormSettings(settings);
    Form.CUNumber->setText(QStringLiteral("У-17"));
    Form.CertNumber->setText(QStringLiteral("С-2024/5"));
    Main.BenchFirmwareFileName = QStringLiteral("/srv/firmware/q48 4.77.bin");
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  }
  void TearDown() override {
    MainForm = nullptr;
    zovtest::Prompts().CheckAllUsed();
  }
  /// The protocols under a folder, by file name.
  static QStringList Protocols(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
  }
  QString DatedFolder(const QString& root) const { return root + QStringLiteral("/Протоколы настройки/2024 05/17"); }
  QString LogText() const { return Form.LogsMemo->toPlainText(); }

  zovtest::TFreshHome Home;
  zovtest::TNoSleepClock Clock;
  TClockScope ClockScope{Clock};
  TMainForm Main;
  TCntTestNSetupForm Form;
  TSchZovSc* Meter = nullptr;
};

TEST_F(CalibrationProtocol, OpenpyxlReadsTheTwentyEightValues) {
  Main.EvacuareProt = 11;
  Form.WriteCalibrationProtocol(Meter);
  const QString folder = DatedFolder(ProgramFolder());
  ASSERT_EQ(Protocols(folder), QStringList{QStringLiteral("Протокол настройки счетчика №0123456789012-0012 05 24 .xlsx")})
      << LogText().toStdString();
  EXPECT_EQ(Main.EvacuareProt, 12);

  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(folder + QLatin1Char('/') + Protocols(folder).first())) << cells.Error().toStdString();
  // Each {{Name}} cell of the template, by the label beside it.
  QMap<QString, QJsonValue> shown;
  for (int row = 1; row <= cells.MaxRow(0); ++row) {
    const QString label = cells.Text(0, QStringLiteral("A%1").arg(row));
    if (!label.isEmpty()) shown[label] = cells.Value(0, QStringLiteral("B%1").arg(row));
  }
  const auto text = [&](const char* label) { return shown.value(QString::fromUtf8(label)).toString(); };
  EXPECT_EQ(cells.Date(0, QStringLiteral("B3")), QStringLiteral("2024-05-17T00:00:00"));
  EXPECT_EQ(text("Номер протокола"), QStringLiteral("0012 05 24"));
  EXPECT_EQ(text("Тип счетчика"), Meter->DevInfo.GetModelName());
  EXPECT_FALSE(text("Тип счетчика").isEmpty());
  EXPECT_EQ(text("Заводской номер"), QStringLiteral("0123456789012"));
  EXPECT_EQ(text("Дата выпуска"), DateToStr(EncodeDate(2023, 11, 2)));
  EXPECT_EQ(text("Версия ПО счетчика"), QStringLiteral("4.77"));
  EXPECT_EQ(text("Класс точности"), FloatToStr(Meter->DevInfo.GetActiveAccuracyClass()) + QStringLiteral("S/") +
                                        FloatToStr(Meter->DevInfo.GetReactiveAccuracyClass()));
  EXPECT_EQ(text("Номинальный (максимальный) ток, А"), QStringLiteral("1..5"));
  EXPECT_EQ(text("Номинальное напряжение, В"), QStringLiteral("220/380"));
  EXPECT_EQ(text("Постоянная счетчика в режиме поверки, имп/(кВт*ч)"),
            QString::number(Meter->DevInfo.GetVerificationConstant(true)));
  EXPECT_EQ(text("Перемычка защиты FLASH"), QStringLiteral("УСТАНОВЛЕНА"));
  EXPECT_EQ(text("Файл прошивки"), QStringLiteral("/srv/firmware/q48 4.77.bin"));
  EXPECT_EQ(text("Тип установки"), QStringLiteral("ЦУ6804М"));
  EXPECT_EQ(text("Номер установки"), QStringLiteral("У-17"));
  EXPECT_EQ(text("Номер свидетельства о поверке"), QStringLiteral("С-2024/5"));
  EXPECT_EQ(shown.value(QStringLiteral("Дата поверки (номер дня от 30.12.1899)")).toDouble(), EncodeDate(2024, 1, 10));
  EXPECT_EQ(shown.value(QStringLiteral("Действительно до (номер дня от 30.12.1899)")).toDouble(), EncodeDate(2025, 1, 9));
  EXPECT_EQ(text("Проверка замены прошивки"), QStringLiteral("Тест пройден"));
  EXPECT_EQ(text("Настройка измерения тока и напряжения"), QStringLiteral("Тест пройден"));
  EXPECT_EQ(text("Настройка усиления энергии"), QStringLiteral("Тест не пройден"));
  EXPECT_EQ(text("Настройка фазового сдвига"), QStringLiteral("Тест не проводился"));
  EXPECT_EQ(text("Настройка нулевого смещения энергии"), QStringLiteral("Тест пройден"));
  EXPECT_EQ(text("Настройка коэффициентов мощности и энергии"), QStringLiteral("Тест пройден"));
  EXPECT_EQ(text("Настройка часов счетчика"), QStringLiteral("Тест не проводился"));
  EXPECT_EQ(text("Настройка датчика температуры"), QStringLiteral("Тест не проводился"));
  EXPECT_EQ(text("Версия конфигуратора"), QLatin1Char(' ') + VerProgInf().VersionText);
  EXPECT_EQ(text("MAC-адрес компьютера"), ComputerMacText());
  EXPECT_EQ(text("Оператор"), OperatorUserName());
  EXPECT_FALSE(LogText().contains(QStringLiteral("Ошибка")));
}

TEST_F(CalibrationProtocol, NumbersPassTenThousandThenStartAgainAndNoProtocolIsOverwritten) {
  const QString folder = DatedFolder(ProgramFolder());
  const QString base = QStringLiteral("Протокол настройки счетчика №0123456789012-");
  Main.EvacuareProt = 9999;
  Form.WriteCalibrationProtocol(Meter);
  Form.WriteCalibrationProtocol(Meter);
  EXPECT_EQ(Main.EvacuareProt, 1);
  // The same number again (the counter set back): the time goes into the name, then a number.
  Main.EvacuareProt = 0;
  Form.WriteCalibrationProtocol(Meter);
  Main.EvacuareProt = 0;
  Form.WriteCalibrationProtocol(Meter);
  EXPECT_EQ(Protocols(folder), (QStringList{base + QStringLiteral("0001 05 24 (14_03_59).xlsx"),
                                            base + QStringLiteral("0001 05 24 (14_03_59-2).xlsx"),
                                            base + QStringLiteral("0001 05 24 .xlsx"),
                                            base + QStringLiteral("10000 05 24 .xlsx")}));
  const struct {
    const char* suffix;
    const char* number;
  } read[] = {{"10000 05 24 .xlsx", "10000 05 24"}, {"0001 05 24 (14_03_59-2).xlsx", "0001 05 24"}};
  for (const auto& r : read) {
    zovtest::TWorkbookCells cells;
    ASSERT_TRUE(cells.Read(folder + QLatin1Char('/') + base + QString::fromUtf8(r.suffix))) << cells.Error().toStdString();
    EXPECT_EQ(cells.Text(0, QStringLiteral("B2")), QString::fromUtf8(r.number));
  }
}

TEST_F(CalibrationProtocol, TheFirstBoundMeterChoosesTheSeriesFolder) {
  const QString configured = Home.File(QStringLiteral("q48 protocols"));
  const struct {
    const char* what;
    QString setting;
    QString root;
  } cases[] = {{"none configured", QString(), ProgramFolder()},
               {"configured", configured, configured},
               {"configured with a separator at its end", configured + QLatin1Char('/'), configured}};
  // Meter 0 decides even for another meter's protocol.
  TSchZovSc* other = Main.ChannelList.Channels.front()->AddMeter(8);
  other->DevInfo = Q64Identity(true);
  Main.ChannelList.ActiveBench->BoundMeters = {Meter, other};
  Main.CtlgMass.CtlgSaveNastrQ64 = Home.File(QStringLiteral("q64 protocols"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(ProgramFolder() + QStringLiteral("/Протоколы настройки")).removeRecursively();
    QDir(configured).removeRecursively();
    Main.CtlgMass.CtlgSaveNastrQ48 = c.setting;
    Form.WriteCalibrationProtocol(other);
    EXPECT_EQ(Protocols(DatedFolder(c.root)).size(), 1) << LogText().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(Home.File(QStringLiteral("q64 protocols"))));
}

TEST_F(CalibrationProtocol, AFactoryNumberWithPathCharactersStaysInTheProtocolFolder) {
  Meter->DevInfo = Q48Identity(true, QStringLiteral("../../x/y:z*"));
  Main.EvacuareProt = 0;
  Form.WriteCalibrationProtocol(Meter);
  const QString folder = DatedFolder(ProgramFolder());
  ASSERT_EQ(Protocols(folder), QStringList{QStringLiteral("Протокол настройки счетчика №..`..`x`y`z`-0001 05 24 .xlsx")})
      << LogText().toStdString();
  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(folder + QLatin1Char('/') + Protocols(folder).first())) << cells.Error().toStdString();
  EXPECT_EQ(cells.Text(0, QStringLiteral("B7")), QStringLiteral("../../x/y:z*"));  // the value keeps its text
}

TEST_F(CalibrationProtocol, AFailureIsLoggedTheCounterMovesAndTheRunGoesOn) {
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"no template", [] { QFile::remove(ProgramFolder() + QStringLiteral("/TemplateNastr.xlsx")); }},
      {"no bench type chosen", [this] { Form.SelectUstRG.SetItemIndex(-1); }},
      {"a folder that cannot be made",
       [this] {
         QFile blocker(Home.File(QStringLiteral("file")));
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         Main.CtlgMass.CtlgSaveNastrQ48 = Home.File(QStringLiteral("file"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    Main.CtlgMass.CtlgSaveNastrQ48.clear();
    Form.SelectUstRG.SetItemIndex(1);
    Form.LogsMemo->clear();
    c.spoil();
    Main.EvacuareProt = 40;
    EXPECT_NO_THROW(Form.WriteCalibrationProtocol(Meter));
    EXPECT_EQ(Main.EvacuareProt, 41);
    EXPECT_TRUE(LogText().contains(QStringLiteral("Ошибка при записи файла отчета! "))) << LogText().toStdString();
    EXPECT_TRUE(Protocols(DatedFolder(ProgramFolder())).isEmpty());
  }
}

}  // namespace

}  // namespace cnttestnsetupfrmprotocoltest
