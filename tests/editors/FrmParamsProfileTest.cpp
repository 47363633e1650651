// Configuration profiles: the bytes written, the value forms, the key variants, partial saves, the
// keep-address rule, missing and unwritable files, and the section listing of the store.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

#include "FrmParamsKit.h"
#include "editors/VGIniFiles.h"
#include "platform/NumberText.h"
#include "platform/SafeFile.h"
#include "platform/Win1251.h"

namespace frmparamsprofiletest {

namespace {

using editortest::TEditorAlone;
using zovtest::Control;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(EncodeWin1251(text));
}

class TProfile : public TEditorAlone {
 protected:
  QString Path(const char* name) const { return TFrmParams::ProfileFolder() + QString::fromLatin1(name); }
  bool Save(const QString& path) { return form_.LoadOrSaveConfigFile(path, TCfgFileDirection::Save); }
  bool Load(const QString& path) { return form_.LoadOrSaveConfigFile(path, TCfgFileDirection::Load); }
  QString Text(const QString& path) { return DecodeWin1251(Bytes(path)); }
};

TEST_F(TProfile, WorkedExampleBytes) {
  form_.SetRowValue(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("Точка учета"));
  ASSERT_TRUE(Save(Path("example.ini")));
  const QByteArray expected = EncodeWin1251(QStringLiteral(
      "[File]\r\nVersion=1\r\n\r\n[Основные параметры]\r\n/Наименование точки учета/=Точка учета\r\n"
      "/Адрес счетчика/Индивидуальный адрес/=17\r\n/Адрес счетчика/Использовать групповой адрес/=0\r\n"
      "/Адрес счетчика/Использовать групповой адрес/Групповой адрес/=1\r\n"
      "/Коэффициенты трансформации/KI (по току)/=1\r\n/Коэффициенты трансформации/KU (по напряжению)/=1\r\n"
      "/Интервалы интегрирования/Профиль 1 (мин.)/=30\r\n/Интервалы интегрирования/Профиль 2 (мин.)/=2\r\n"
      "/Конфигурация подключения счетчика/=Схема 3 ВаттМ\r\n\r\n[Пороги]\r\n"));
  EXPECT_TRUE(Bytes(Path("example.ini")).startsWith(expected));
  EXPECT_TRUE(Text(Path("example.ini"))
                  .contains(QStringLiteral("[Настройка ПКЭ]\r\n/Номинальное напряжение (В)/=230\r\n")));
  EXPECT_EQ(QFileInfo(Path("example.ini")).permissions() & 0x0077, 0) << "owner-only";
}

TEST_F(TProfile, ReadBackByAnIndependentReader) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
  if (python.isEmpty() || iconv.isEmpty()) GTEST_SKIP() << "python3 or iconv missing";
  form_.SetRowValue(QStringLiteral("FKoeffU_Cfg"), 0.1);
  form_.SetRowValue(QStringLiteral("FSchemeConnection_Cfg"), 1);
  ASSERT_TRUE(Save(Path("read.ini")));
  QProcess convert;
  convert.start(iconv, {QStringLiteral("-f"), QStringLiteral("CP1251"), QStringLiteral("-t"),
                        QStringLiteral("UTF-8"), Path("read.ini")});
  ASSERT_TRUE(convert.waitForFinished(10000));
  QProcess reader;
  reader.start(
      python,
      {QStringLiteral("-c"),
       QStringLiteral("import configparser,sys\n"
                      "c=configparser.ConfigParser(delimiters=('=',),interpolation=None)\n"
                      "c.optionxform=str\n"
                      "c.read_string(sys.stdin.read())\n"
                      "m=c['Основные параметры']\n"
                      "print(m['/Коэффициенты трансформации/KU (по напряжению)/'],m['/Конфигурация "
                      "подключения счетчика/'],"
                      "c['Параметры ТС/ТУ']['/Входы/Выходы ТС ТУ используются/'],len(c.sections()))\n")});
  ASSERT_TRUE(reader.waitForStarted(10000));
  reader.write(convert.readAllStandardOutput());
  reader.closeWriteChannel();
  ASSERT_TRUE(reader.waitForFinished(10000));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
            QStringLiteral("0.1 Схема 2 ВаттМ -1 12"))
      << reader.readAllStandardError().toStdString();
}

TEST_F(TProfile, ValueForms) {
  struct TCase {
    const char* row;
    QString text;    // as the file holds it
    QVariant value;  // what GetRowValue gives after loading it
  };
  const TCase cases[] = {
      {"FKoeffI_Cfg", QStringLiteral("0,5"), 0.5},
      {"FKoeffI_Cfg", QStringLiteral("0.25"), 0.25},
      {"FUsingGroupAddress_Cfg", QStringLiteral("-1"), true},
      {"FUsingGroupAddress_Cfg", QStringLiteral("1"), true},
      {"FUsingGroupAddress_Cfg", QStringLiteral("0"), false},
      {"FSchemeConnection_Cfg", QStringLiteral("Схема 2 ВаттМ"), 1},
      {"FCommercialInterval_Cfg", QStringLiteral("0x0F"), 15},
      {"FCommercialInterval_Cfg", QStringLiteral("abc"), 15},  // no number: the row keeps its value
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    const TCfgRow row = P(c.row);
    WriteFile(Path("forms.ini"), QStringLiteral("[Основные параметры]\r\n") + form_.BuildCaptionKey(row) +
                                     QLatin1Char('=') + c.text + QStringLiteral("\r\n"));
    ASSERT_TRUE(Load(Path("forms.ini")));
    EXPECT_EQ(form_.GetRowValue(row), c.value);
  }
  // Written forms: single precision with seven digits, true as -1, list rows by their text.
  form_.SetRowValue(QStringLiteral("FKoeffI_Cfg"), 0.1);
  form_.SetRowValue(QStringLiteral("FUsingGroupAddress_Cfg"), true);
  form_.SetRowValue(QStringLiteral("FMapChZigBee_Cfg"), QStringLiteral("0101"));
  ASSERT_TRUE(Save(Path("forms.ini")));
  const QString text = Text(Path("forms.ini"));
  EXPECT_TRUE(text.contains(QStringLiteral("/KI (по току)/=0.1\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("/Использовать групповой адрес/=-1\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("/Карта разрешенных каналов/=0101\r\n")));
}

TEST_F(TProfile, NominalVoltageKeyFollowsTheMeterRead) {
  const QString plain = QStringLiteral("/Номинальное напряжение (В)/");
  ASSERT_TRUE(Save(Path("nominal.ini")));
  EXPECT_TRUE(Text(Path("nominal.ini")).contains(plain + QStringLiteral("=230")));
  struct TCase {
    std::uint8_t family;
    std::uint8_t type;
  };
  for (const TCase c : {TCase{1, 0}, TCase{0, 0}}) {
    meter_->DevInfo.Build(0, QStringLiteral("0123456789"), c.family, c.type);
    form_.FReadAll = false;
    const QString variant =
        meter_->DevInfo.GetNominalVoltage() > 200 ? QStringLiteral("D/") : QStringLiteral("T/");
    SCOPED_TRACE(variant.toStdString());
    form_.SetRowValue(QStringLiteral("FNominalU_PKE_Cfg"), c.family == 1 ? 230.0 : 57.7);
    ASSERT_TRUE(Save(Path("nominal.ini")));
    EXPECT_TRUE(Text(Path("nominal.ini"))
                    .contains(plain + variant + QLatin1Char('=') + (c.family == 1 ? "230" : "57.7")));
    form_.SetRowValue(QStringLiteral("FNominalU_PKE_Cfg"), 1.0);
    ASSERT_TRUE(Load(Path("nominal.ini")));
    EXPECT_NEAR(form_.GetRowValue(QStringLiteral("FNominalU_PKE_Cfg")).toDouble(),
                c.family == 1 ? 230.0 : 57.7, 1e-4);
  }
}

TEST_F(TProfile, ThresholdsOnlySaveKeepsTheOtherSections) {
  form_.SetRowValue(QStringLiteral("FKoeffI_Cfg"), 5.0);
  ASSERT_TRUE(Save(Path("partial.ini")));
  form_.SetRowValue(QStringLiteral("FKoeffI_Cfg"), 7.0);
  form_.SetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg"), 49.5);
  Key(3);  // only "Пороги"
  ASSERT_TRUE(Save(Path("partial.ini")));
  const QString text = Text(Path("partial.ini"));
  EXPECT_TRUE(text.contains(QStringLiteral("/KI (по току)/=5\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("/Пороги по частоте (Гц)/Нижний порог/=49.5\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Время]")));
  ASSERT_TRUE(Save(Path("only.ini")));
  EXPECT_TRUE(Text(Path("only.ini")).startsWith(QStringLiteral("[File]\r\nVersion=1\r\n\r\n[Пороги]\r\n")));
  EXPECT_FALSE(Text(Path("only.ini")).contains(QStringLiteral("[Основные параметры]")));
}

TEST_F(TProfile, MarkedRowsAreNeitherSavedNorLoaded) {
  form_.SetRowPairApplicable(QStringLiteral("vgcTime_Cfg"), false);
  form_.SetRowPairApplicable(QStringLiteral("FKoeffU_Cfg"), false);
  ASSERT_TRUE(Save(Path("marked.ini")));
  EXPECT_FALSE(Text(Path("marked.ini")).contains(QStringLiteral("[Время]")));
  EXPECT_FALSE(Text(Path("marked.ini")).contains(QStringLiteral("KU (по напряжению)")));
  WriteFile(Path("marked.ini"), QStringLiteral("[Время]\r\n/Часовой пояс (GMT)/=3\r\n[Основные параметры]\r\n"
                                               "/Коэффициенты трансформации/KU (по напряжению)/=9\r\n"));
  ASSERT_TRUE(Load(Path("marked.ini")));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FTimeGMT_Cfg")).toInt(), 6);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FKoeffU_Cfg")).toDouble(), 1.0);
}

// A profile holds the serial format the user gave it: a transparent RS-485-1 at 7 data bits, even
// parity and 300 ms used to load as 8N1 at 100 ms, the protocol's preset run after the load.
TEST_F(TProfile, ALoadedProfileKeepsItsSerialFormat) {
  const auto edit = [this](const char* row, const QVariant& value) {
    ASSERT_TRUE(form_.Rows().setData(form_.Rows().IndexOf(P(row).Pair, TCfgRowModel::ProfileValue), value,
                                     Qt::EditRole))
        << row;
  };
  edit("FProtoRS485_1_Cfg", QStringLiteral("Прозрачный"));
  edit("FCountInfoBitRS485_1_Cfg", QStringLiteral("7"));
  edit("FParityRS485_1_Cfg", QStringLiteral("четный"));
  edit("FDelayRS485_1_Cfg", 300);
  ASSERT_TRUE(Save(Path("transparent.ini")));
  edit("FProtoRS485_1_Cfg", QStringLiteral("DLMS/SLIP"));  // its preset: 8N1 at 0 ms, read-only
  ASSERT_TRUE(Load(Path("transparent.ini")));
  EXPECT_EQ(form_.GetRowValue(P("FProtoRS485_1_Cfg")).toInt(), 2);
  EXPECT_EQ(form_.GetRowValue(P("FCountInfoBitRS485_1_Cfg")).toInt(), 2);
  EXPECT_EQ(form_.GetRowValue(P("FParityRS485_1_Cfg")).toInt(), 2);
  EXPECT_EQ(form_.GetRowValue(P("FCountStopBitRS485_1_Cfg")).toInt(), 0);
  EXPECT_EQ(form_.GetRowValue(P("FDelayRS485_1_Cfg")).toInt(), 300);
  EXPECT_TRUE(form_.Rows().Pair(P("FDelayRS485_1_Cfg").Pair).Editable)
      << "a transparent port's format is editable";
}

TEST_F(TProfile, FileWithoutFileSectionLoads) {
  WriteFile(Path("bare.ini"), QStringLiteral("[основные ПАРАМЕТРЫ]\r\n/наименование точки учета/=Цех\r\n"));
  ASSERT_TRUE(Load(Path("bare.ini")));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FNamePoint_Cfg")).toString(), QStringLiteral("Цех"));
}

TEST_F(TProfile, DefaultProfileNeverTakesTheAddress) {
  const QString text = QStringLiteral("[Основные параметры]\r\n/Адрес счетчика/Индивидуальный адрес/=%1\r\n");
  WriteFile(Path("DefaultParamsConfigFile.ini"), text.arg(99));
  ASSERT_TRUE(Load(Path("DefaultParamsConfigFile.ini")));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FAddress_Cfg")).toInt(), 17);
  WriteFile(Path("other.ini"), text.arg(55));
  ASSERT_TRUE(Load(Path("other.ini")));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FAddress_Cfg")).toInt(), 17);
  form_.SetBenchContext(&list_, false);
  ASSERT_TRUE(Load(Path("other.ini")));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FAddress_Cfg")).toInt(), 55);
}

TEST_F(TProfile, BuiltInDefaultIsWhatTheDefaultsSave) {
  ASSERT_TRUE(QFileInfo::exists(Path("DefaultParamsConfigFile.ini")));
  form_.SetRowValue(QStringLiteral("FAddress_Cfg"), 1);
  ASSERT_TRUE(Save(Path("defaults.ini")));
  EXPECT_EQ(Bytes(Path("defaults.ini")), Bytes(Path("DefaultParamsConfigFile.ini")));
}

TEST_F(TProfile, MissingFileGivesTwoBoxes) {
  prompt_.QueueFile(Path("absent.ini"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  form_.actOpenConfigFileExecute(nullptr);
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие файла"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Не найден файл конфигурации: \n\t") + Path("absent.ini"));
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Чтение из файла"));
  EXPECT_FALSE(form_.FProfileOpen);
}

TEST_F(TProfile, FailedSaveWarnsAndKeepsTheOldFile) {
  ASSERT_TRUE(Save(Path("kept.ini")));
  const QByteArray before = Bytes(Path("kept.ini"));
  form_.SetRowValue(QStringLiteral("FKoeffI_Cfg"), 3.0);
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY); });
  prompt_.QueueFile(Path("kept.ini"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // replace it?
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // the failure
  form_.actSaveAsConfigFileExecute(nullptr);
  TSafeFile::SetTempOpenerForTests(nullptr);
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Запись в файл"));
  EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Не удалось записать файл ") + Path("kept.ini") +
                                       QStringLiteral(": ")));
  EXPECT_EQ(Bytes(Path("kept.ini")), before);
  EXPECT_EQ(Control<QLabel>(form_, "FileConfigName")->text(), QStringLiteral("не открыт"));
  EXPECT_EQ(progress_.Position(), 0);
}

TEST(TVGIniFilesTest, ReadSectionsByPrefix) {
  TVGIniFiles store(QString{});
  store.SetStrings({QStringLiteral("[Main]"), QStringLiteral("a=1"), QStringLiteral("[MainQ]"),
                    QStringLiteral("b=1"), QStringLiteral("[Other]"), QStringLiteral("c=1"),
                    QStringLiteral("[Ma]"), QStringLiteral("d=1"), QStringLiteral("[ПОРОГИ]"),
                    QStringLiteral("e=1")});
  struct TCase {
    QString prefix;
    QStringList expected;
  };
  const TCase cases[] = {
      {QString(),
       {QStringLiteral("Main"), QStringLiteral("MainQ"), QStringLiteral("Other"), QStringLiteral("Ma"),
        QStringLiteral("ПОРОГИ")}},
      {QStringLiteral("main"), {QStringLiteral("Main"), QStringLiteral("MainQ")}},
      {QStringLiteral("пор"), {QStringLiteral("ПОРОГИ")}},
  };
  for (const TCase& c : cases) {
    QStringList sections;
    store.ReadSections(c.prefix, sections);
    EXPECT_EQ(sections, c.expected) << c.prefix.toStdString();
  }
}

}  // namespace

}  // namespace frmparamsprofiletest
