// The OMICRON protocol's file: the template of each series, every header value, the one sheet
// "Протокол", the template left as it was, the names "<no>.xlsx", "_1", "_2" in the day's folder,
// a factory number that tries to leave the folder, and the failures: no template for the family, a
// missing or damaged template, a folder that cannot be made. A failed protocol leaves the three
// result fields empty and no file; an earlier meter's values never survive into it.
#include <QCryptographicHash>
#include <QFileInfo>

#include "OmicronProtocolKit.h"
#include "driver/DevInfo.h"
#include "model/ValueTexts.h"
#include "shell/MakerTexts.h"
#include "support/DocumentTools.h"

namespace omicronprotocoltest {
namespace {

QByteArray Digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct THeaderCase {
  const char* name;
  int family;
  QString number;
  std::uint8_t optionByte;
  int workMode;
  bool flashUnprotected;
  bool yearOnly;
  QString type;
  QString voltage;
  QString amperage;
  double constant;
  QString accuracy;
  QString release;
};

/// A start-current or no-creep record that passed.
TestOmikronEnergy PassedPulseTest() {
  TestOmikronEnergy record;
  record.Passed = true;
  return record;
}

class OmicronProtocolHeader : public TOmicronProtocolForm,
                              public ::testing::WithParamInterface<THeaderCase> {};

// Each series' template, and each header key replaced by the meter's and the run's value.
TEST_P(OmicronProtocolHeader, EveryKeyHoldsItsValue) {
  const THeaderCase& c = GetParam();
  TSchZovSc* meter = AddMeter(c.family, c.number, c.optionByte);
  meter->WorkMode = c.workMode;
  meter->FlashUnprotected = c.flashUnprotected ? 1 : 0;
  meter->ProductionDate = c.family == 7 ? EncodeDateTime(2025, 3, 5, 14, 20, 0, 0) : EncodeDate(2025, 3, 5);
  meter->ProductionYearOnly = c.yearOnly ? 1 : 0;
  meter->ProductionYear = 2025;
  // One passed result: a protocol without any result declares no meter fit.
  Form.StartAmparageResults[0] = {PassedPulseTest()};
  const QByteArray templateBefore = Digest(TemplatePath(TemplateOf(c.family)));

  ASSERT_TRUE(Write()) << LogLines().join('\n').toStdString();

  EXPECT_EQ(Cells.Sheets(), QStringList{QStringLiteral("Протокол")});
  EXPECT_EQ(Digest(TemplatePath(TemplateOf(c.family))), templateBefore);
  const int f = c.family;
  EXPECT_EQ(At(f, QStringLiteral("#.Date")), QStringLiteral("14.12.2026"));
  EXPECT_EQ(At(f, QStringLiteral("#.reportDate")), QStringLiteral("13.12.2026"));
  EXPECT_EQ(At(f, QStringLiteral("#.factoryNum")), c.number);
  EXPECT_EQ(At(f, QStringLiteral("#.IdAccr")), QStringLiteral("RA.RU.311001"));
  EXPECT_EQ(At(f, QStringLiteral("#.reliseSch")), c.release);
  EXPECT_EQ(At(f, QStringLiteral("#.fleshMemory")),
            c.flashUnprotected ? QStringLiteral("НЕ УСТАНОВЛЕНА") : QStringLiteral("УСТАНОВЛЕНА"));
  EXPECT_EQ(At(f, QStringLiteral("#.versionPO")), QStringLiteral("4.17"));
  EXPECT_EQ(At(f, QStringLiteral("#.accuracyClass")), c.accuracy);
  EXPECT_EQ(At(f, QStringLiteral("#.Company")), MakerName());
  const QJsonValue constant = Cells.Value(ProtocolCell(f, QStringLiteral("#.constant")));
  EXPECT_TRUE(constant.isDouble()) << "the constant is written as a number";
  EXPECT_EQ(constant.toDouble(), c.constant);
  EXPECT_EQ(At(f, QStringLiteral("#.nominalVoltage")), c.voltage);
  EXPECT_EQ(At(f, QStringLiteral("#.nominalAmperage")), c.amperage);
  EXPECT_EQ(At(f, QStringLiteral("#.Code")), meter->DevInfo.GetModelName());
  EXPECT_FALSE(At(f, QStringLiteral("#.Code")).isEmpty());
  EXPECT_EQ(At(f, QStringLiteral("#.Type")), c.type);
  EXPECT_EQ(At(f, QStringLiteral("#.NameOfTheCompany")), QStringLiteral("ООО \"Метрология\""));
  EXPECT_EQ(At(f, QStringLiteral("#.Result")), QStringLiteral("ГОДЕН"));
  for (const QString& text : Cells.Texts())
    EXPECT_FALSE(text.startsWith(QStringLiteral("#."))) << text.toStdString();

  EXPECT_TRUE(Form.ProtocolPassed);
  EXPECT_EQ(Form.ProtocolFileName, c.number + QStringLiteral(".xlsx"));
  EXPECT_EQ(Form.ProtocolFilePath, DayFolder() + QLatin1Char('/') + c.number + QStringLiteral(".xlsx"));
  const QStringList expectedLog = {QStringLiteral("Выбираем имя файлу Excel"),
                                   QStringLiteral("Сохраняем Excel"),
                                   QStringLiteral("Конец сохраненеия файла")};
  EXPECT_EQ(LogLines().mid(LogLines().size() - 3), expectedLog);
  EXPECT_TRUE(LogLines(true).isEmpty()) << LogLines(true).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Series, OmicronProtocolHeader,
    ::testing::Values(
        // Family 0 in work mode 0 passes true to the constant, in work mode 1 false; type 0 is a 220 V meter.
        THeaderCase{"Q48WorkMode0", 0, QStringLiteral("4800000001"), 0, 0, false, false,
                    QStringLiteral("Жув-Q48"), QStringLiteral("(120...230)/(208...400)"),
                    QStringLiteral("1 .. 5"), 100000, QStringLiteral("0,2S/0,5"),
                    QStringLiteral("05.03.2025")},
        THeaderCase{"Q48WorkMode1", 0, QStringLiteral("4800000002"), 0, 1, true, true,
                    QStringLiteral("Жув-Q48"), QStringLiteral("(120...230)/(208...400)"),
                    QStringLiteral("1 .. 5"), 500000, QStringLiteral("0,2S/0,5"), QStringLiteral("2025")},
        // Family 1 takes the Q64 template; its nominal 230 V.
        THeaderCase{"Q56OnQ64Template", 1, QStringLiteral("5600000001"), 0, 0, false, false,
                    QStringLiteral("Жув-Q64"), QStringLiteral("(120...230)/(208...400)"),
                    QStringLiteral("1 .. 5"), 10000, QStringLiteral("1S/1"), QStringLiteral("05.03.2025")},
        THeaderCase{"Q64At57V", 2, QStringLiteral("6400000001"), 0x10, 0, false, false,
                    QStringLiteral("Жув-Q64"), QStringLiteral("57,7/100"), QStringLiteral("1 .. 5"), 500000,
                    QStringLiteral("0,2S/0,5"), QStringLiteral("05.03.2025")},
        THeaderCase{"Q64At220V", 2, QStringLiteral("6400000002"), 0x12, 0, true, false,
                    QStringLiteral("Жув-Q64"), QStringLiteral("(120...230)/(208...400)"),
                    QStringLiteral("1 .. 5"), 500000, QStringLiteral("0,2S/0,5"),
                    QStringLiteral("05.03.2025")},
        // Series Q92: its own voltage texts, the meter's own nominal current, the release date with its time.
        THeaderCase{"Q92At220V1A", 7, QStringLiteral("9200010000001"), 0, 0, false, true,
                    QStringLiteral("Жув-Q92"), QStringLiteral("230"), QStringLiteral("1"), 500000,
                    QStringLiteral("0,5S/1"), QStringLiteral("05.03.2025 14:20:00")},
        THeaderCase{"Q92At57V5A", 7, QStringLiteral("9200570000001"), 0, 0, true, false,
                    QStringLiteral("Жув-Q92"), QStringLiteral("57,7"), QStringLiteral("5"), 500000,
                    QStringLiteral("0,5S/1"), QStringLiteral("05.03.2025 14:20:00")}),
    [](const ::testing::TestParamInfo<THeaderCase>& info) { return std::string(info.param.name); });

// "#.nominalAmperage" is the current of the meter written, not of the meter the channel list has
// selected: two Q92 meters of 1 A and 5 A each get their own.
TEST_F(TOmicronProtocolForm, NominalCurrentIsThatOfTheMeterWritten) {
  AddMeter(7, QStringLiteral("9200010000001"));
  AddMeter(7, QStringLiteral("9200570000002"));
  Channels.CurrentChannel = &Channel;
  Channels.CurrentMeter = Meters[0];
  ASSERT_TRUE(Write(1));
  EXPECT_EQ(At(7, QStringLiteral("#.nominalAmperage")), QStringLiteral("5"));
  Channels.CurrentMeter = Meters[1];
  ASSERT_TRUE(Write(0));
  EXPECT_EQ(At(7, QStringLiteral("#.nominalAmperage")), QStringLiteral("1"));
  Channels.CurrentMeter = nullptr;
  Channels.CurrentChannel = nullptr;
}

// The same meter three times on a day: "<no>.xlsx", "<no>_1.xlsx", "<no>_2.xlsx", the name always
// that of the path; the earlier files stay as they were.
TEST_F(TOmicronProtocolForm, LaterProtocolsOfADayAreNumbered) {
  AddMeter(2, QStringLiteral("6400000001"), 0x10);
  QStringList names;
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(Write());
    names << Form.ProtocolFileName;
    EXPECT_EQ(QFileInfo(Form.ProtocolFilePath).fileName(), Form.ProtocolFileName);
    EXPECT_EQ(QFileInfo(Form.ProtocolFilePath).absolutePath(), DayFolder());
  }
  EXPECT_EQ(names, QStringList({QStringLiteral("6400000001.xlsx"), QStringLiteral("6400000001_1.xlsx"),
                                QStringLiteral("6400000001_2.xlsx")}));
  EXPECT_EQ(DayFiles(), names);
}

// A factory number is the meter's text: separators in it do not choose the folder.
TEST_F(TOmicronProtocolForm, FactoryNumberStaysOneNameInTheDayFolder) {
  AddMeter(2, QStringLiteral("../../x"), 0x10);
  ASSERT_TRUE(Write());
  EXPECT_EQ(QFileInfo(Form.ProtocolFilePath).absolutePath(), DayFolder());
  EXPECT_EQ(Form.ProtocolFileName, QStringLiteral("..`..`x.xlsx"));
  EXPECT_EQ(DayFiles(), QStringList{Form.ProtocolFileName});
  EXPECT_FALSE(QFileInfo::exists(Home.File(QStringLiteral("x.xlsx"))));
  EXPECT_EQ(At(2, QStringLiteral("#.factoryNum")), QStringLiteral("../../x"));
}

struct TFailureCase {
  const char* name;
  int family;
  /// What is done to the program folder (its path given) before the protocol is written.
  void (*prepare)(const QString& home);
  /// The start of the line that says why; "<home>" stands for the program folder.
  QString line;
  bool red;
};

class OmicronProtocolFailure : public TOmicronProtocolForm,
                               public ::testing::WithParamInterface<TFailureCase> {};

// No protocol: the line of the failure, no file (and no half file) in the day's folder, false, and
// the three fields left empty although a previous meter had filled them.
TEST_P(OmicronProtocolFailure, LeavesNoFileAndEmptyFields) {
  const TFailureCase& c = GetParam();
  AddMeter(c.family, QStringLiteral("6400000077"), 0x10);
  c.prepare(Home.Path());
  Form.ProtocolPassed = true;
  Form.ProtocolFileName = QStringLiteral("earlier.xlsx");
  Form.ProtocolFilePath = Home.File(QStringLiteral("earlier.xlsx"));

  EXPECT_FALSE(Form.WriteOmicronProtocol(Meters[0], 0));

  EXPECT_FALSE(Form.ProtocolPassed);
  EXPECT_TRUE(Form.ProtocolFileName.isEmpty());
  EXPECT_TRUE(Form.ProtocolFilePath.isEmpty());
  EXPECT_TRUE(DayFiles().isEmpty()) << DayFiles().join(' ').toStdString();
  const QString line = QString(c.line).replace(QStringLiteral("<home>"), Home.Path());
  const QStringList lines = LogLines();
  const auto found =
      std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(line); });
  ASSERT_NE(found, lines.end()) << lines.join('\n').toStdString();
  EXPECT_EQ(LogLines(true), c.red ? QStringList{*found} : QStringList());
  if (c.red) {
    EXPECT_GT(found->size(), line.size()) << "the reason follows the path";
  }
}

void Nothing(const QString&) {}
void RemoveTemplate(const QString& home) {
  QFile::remove(home + QStringLiteral("/Templates/PoverShablon_Q64.xlsx"));
}
void DamageTemplate(const QString& home) {
  QFile file(home + QStringLiteral("/Templates/PoverShablon_Q64.xlsx"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("PK\x03\x04 this is no workbook");
}
/// A file where the protocol folder should be: the day's folder cannot be made.
void BlockProtocolFolder(const QString& home) {
  QFile file(home + QStringLiteral("/Poverka"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OmicronProtocolFailure,
    ::testing::Values(
        TFailureCase{"FamilyWithoutTemplate", 3, Nothing,
                     QStringLiteral("Ошибка при открытии шаблона отчета"), false},
        TFailureCase{"MissingTemplate", 2, RemoveTemplate,
                     QStringLiteral("Ошибка при открытии шаблона отчета"), false},
        TFailureCase{"DamagedTemplate", 2, DamageTemplate,
                     QStringLiteral("Ошибка при открытии шаблона отчета"), false},
        TFailureCase{
            "UnwritableFolder", 2, BlockProtocolFolder,
            QStringLiteral("Не удалось записать протокол: <home>/Poverka/14_12_26/6400000077.xlsx: "), true}),
    [](const ::testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.name); });

// The run's record of calls reaches the writer: no "not built" line, a file in the day's folder.
TEST_F(TOmicronProtocolForm, RunCallsReachTheWriter) {
  AddMeter(0, QStringLiteral("4800000001"));
  ASSERT_TRUE(Form.VerificationCalls.WriteOmicronProtocol(Meters[0], 0))
      << LogLines().join('\n').toStdString();
  EXPECT_EQ(DayFiles(), QStringList{QStringLiteral("4800000001.xlsx")});
}

// A laboratory's template that lacks some keys still gives a protocol: the keys it has are replaced.
TEST_F(TOmicronProtocolForm, TemplateWithoutSomeHeaderKeys) {
  TSchZovSc* meter = AddMeter(2, QStringLiteral("6400000001"), 0x10);
  const TSheetCell company = TemplateCell(2, QStringLiteral("#.Company"));
  const TSheetCell code = TemplateCell(2, QStringLiteral("#.Code"));
  EditTemplate(2, {{company, QStringLiteral("Поверитель")}, {code, QString()}});
  Form.StartAmparageResults[0] = {PassedPulseTest()};

  ASSERT_TRUE(Write());
  EXPECT_EQ(Cells.Text(company), QStringLiteral("Поверитель"));
  EXPECT_EQ(Cells.Text(code), QString());
  EXPECT_EQ(At(2, QStringLiteral("#.factoryNum")), meter->DevInfo.GetFactoryNumber());
  EXPECT_EQ(At(2, QStringLiteral("#.Type")), QStringLiteral("Жув-Q64"));
  EXPECT_EQ(At(2, QStringLiteral("#.Result")), QStringLiteral("ГОДЕН"));
}

// LibreOffice reads the protocol (skipped when it is not installed).
TEST_F(TOmicronProtocolForm, LibreOfficeReadsTheProtocol) {
  if (!zovtest::ToolInstalled(QStringLiteral("/usr/bin/soffice"))) GTEST_SKIP() << "soffice is not installed";
  AddMeter(7, QStringLiteral("9200010000001"));
  Form.OmicronDevices.push_back({QStringLiteral("CMC 356"), QStringLiteral("JA123"),
                                 QStringLiteral("01.02.2026"), QStringLiteral("31.01.2027")});
  Form.StartAmparageResults[0] = {PassedPulseTest()};
  ASSERT_TRUE(Write());
  QString error;
  const QString csv = zovtest::ConvertToCsv(Form.ProtocolFilePath, Home.File(QStringLiteral("csv")), &error);
  ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  for (const QString expected : {"9200010000001", "Жув-Q92", "CMC 356", "JA123", "ГОДЕН"})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

}  // namespace
}  // namespace omicronprotocoltest
