// The commissioning record in section "VklReport": its defaults, the reading rules on hand-made
// Windows-1251 fixtures, texts of several lines, and round trips of the whole record.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <functional>
#include <ostream>

#include "SettingsFileKit.h"
#include "platform/DateTime.h"
#include "platform/Win1251.h"
#include "shell/SettingsVklReport.h"
#include "support/TestEnvironment.h"

namespace settingsvklreporttest {

namespace {

using settingstest::FileWith;

const QString Section = QStringLiteral("VklReport");

/// Every key of the section in the order it is written, as the file format fixes them.
const QStringList& SectionKeyNames() {
  static const QStringList keys = [] {
    QStringList names = {"Doer",        "Customer", "NameObject",   "NameConnect",
                         "MountingOrg", "Goal",     "TestProtocol", "Climate"};
    for (int row = 1; row <= 3; ++row)
      for (const char* sub : {"Name", "Type", "PlantID", "DataPover", "Band", "Resolving", "Infelicity"})
        names << QStringLiteral("CntrData%1%2").arg(row).arg(QLatin1String(sub));
    for (int row = 1; row <= 2; ++row)
      for (const char* sub : {"CountType", "PlantIDDt", "ClassA", "ClassR", "TimeCountOff", "PowerAPlus",
                              "PowerAMin", "PowerRPlus", "PowerRMin", "DataPover"})
        names << QStringLiteral("CntOffData%1%2").arg(row).arg(QLatin1String(sub));
    names << "IUSData"
          << "TransfVoltage";
    for (int row = 1; row <= 3; ++row)
      for (const char* sub :
           {"TransfType", "PlantID", "ClassPrecision", "KoefTransf", "Resistance", "DataPover"})
        names << QStringLiteral("TCD%1%2").arg(row).arg(QLatin1String(sub));
    names << "Resistance"
          << "MapResist"
          << "PhaseDirect"
          << "Conclusion"
          << "MasterD"
          << "MasterF"
          << "MemberD"
          << "MemberF"
          << "DtMeasure"
          << "ChiefDt"
          << "ChiefF"
          << "ImageShemaFile";
    return names;
  }();
  return keys;
}

bool IsDateKey(const QString& key) {
  return key.endsWith(QLatin1String("DataPover")) || key.endsWith(QLatin1String("TimeCountOff")) ||
         key == QLatin1String("IUSData") || key == QLatin1String("DtMeasure") ||
         key == QLatin1String("ChiefDt");
}

bool IsFlagKey(const QString& key) {
  return key == QLatin1String("MapResist") || key == QLatin1String("PhaseDirect");
}

TRepVklEditData LoadedFrom(const TSettingsFile& file) {
  TRepVklEditData record;
  LoadVklReportSection(file, record);
  return record;
}

TSettingsFile Saved(const TRepVklEditData& record) {
  TSettingsFile file = TSettingsFile::Fresh(QStringLiteral("unused.ini"));
  SaveVklReportSection(file, record);
  return file;
}

/// What a missing section gives.
TRepVklEditData Defaults() {
  TRepVklEditData record;
  record.TestProtocol = QStringLiteral("ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм");
  record.IUSData = EncodeDate(2007, 11, 17);
  record.MapResist = true;
  record.PhaseDirect = true;
  return record;
}

}  // namespace

}  // namespace settingsvklreporttest

// A failing comparison shows the record as the section it would write. At global scope beside the
// record, where gtest looks for its printer.
static void PrintTo(const TRepVklEditData& record, std::ostream* os) {
  *os << "\n" << DecodeWin1251(settingsvklreporttest::Saved(record).Bytes()).toStdString();
}

namespace settingsvklreporttest {

TEST(SettingsVklReport, NoSectionGivesTheDefaultsAndTheFirstCloseWritesAll81Keys) {
  const TRepVklEditData loaded = LoadedFrom(TSettingsFile::Fresh(QStringLiteral("missing.ini")));
  EXPECT_EQ(loaded, Defaults());

  const TSettingsFile written = Saved(loaded);
  EXPECT_EQ(written.SectionKeys(Section), SectionKeyNames());
  EXPECT_EQ(written.ReadString(Section, "TestProtocol", {}),
            QStringLiteral("ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм"));
  EXPECT_EQ(written.ReadString(Section, "IUSData", {}), "17.11.2007");
  EXPECT_EQ(written.ReadString(Section, "CntrData2DataPover", {}), "30.12.1899");
  EXPECT_EQ(written.ReadString(Section, "MapResist", {}), "1");
  EXPECT_EQ(written.ReadString(Section, "Doer", QStringLiteral("missing")), "");
}

struct TReadCase {
  const char* Name;
  QStringList Lines;
  /// Changes the defaults into what the lines must give.
  std::function<void(TRepVklEditData&)> Expect;
};

static void PrintTo(const TReadCase& value, std::ostream* os) {
  *os << value.Name;
}

class SettingsVklReportRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(SettingsVklReportRead, GivesExactlyTheExpectedRecord) {
  zovtest::TFreshHome home;
  QStringList lines = {QStringLiteral("[VklReport]")};
  lines += GetParam().Lines;
  TRepVklEditData expected = Defaults();
  GetParam().Expect(expected);
  EXPECT_EQ(LoadedFrom(FileWith(home, lines)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SettingsVklReportRead,
    ::testing::Values(
        TReadCase{"MultiLineTexts",
                  {"Doer=Иванов И.И.", "DoerLine2=ООО «Свет»", "DoerLine3=г. Тула", "Customer=ПАО Сеть",
                   "CustomerLine2=", "CustomerLine3=цех 2", "Conclusion=Годен", "ConclusionLine2=к работе"},
                  [](TRepVklEditData& r) {
                    r.Doer = QStringLiteral("Иванов И.И.\r\nООО «Свет»\r\nг. Тула");
                    r.Customer = QStringLiteral("ПАО Сеть\r\n\r\nцех 2");
                    r.Conclusion = QStringLiteral("Годен\r\nк работе");
                  }},
        TReadCase{"FurtherLinesStopAtTheFirstMissingNumber",
                  {"Doer=первая", "DoerLine3=третья", "ConclusionLine2=без первой"},
                  [](TRepVklEditData& r) { r.Doer = QStringLiteral("первая"); }},
        TReadCase{"AnOldFileWithoutLineKeysReadsAsBeforeBackslashesIncluded",
                  {"Doer=C:\\Протоколы\\new", "ImageShemaFile=Звезда\\схема 1.bmp", "Goal=a=b"},
                  [](TRepVklEditData& r) {
                    r.Doer = QStringLiteral("C:\\Протоколы\\new");
                    r.ImageShemaFile = QStringLiteral("Звезда\\схема 1.bmp");
                    r.Goal = QStringLiteral("a=b");
                  }},
        TReadCase{"AnEmptyTextIsNotTheDefault",
                  {"TestProtocol="},
                  [](TRepVklEditData& r) { r.TestProtocol.clear(); }},
        TReadCase{"RussianLocaleDates",
                  {"IUSData=01.02.2020", "DtMeasure=01.02.2020 13:45:10", "ChiefDt=5.3.2021 7:05:00",
                   "CntOffData2TimeCountOff=31.12.2019 23:59:59"},
                  [](TRepVklEditData& r) {
                    r.IUSData = EncodeDate(2020, 2, 1);
                    r.DtMeasure = EncodeDateTime(2020, 2, 1, 13, 45, 10, 0);
                    r.ChiefDt = EncodeDateTime(2021, 3, 5, 7, 5, 0, 0);
                    r.CntOffData[1].TimeCountOff = EncodeDateTime(2019, 12, 31, 23, 59, 59, 0);
                  }},
        TReadCase{"DatesThatDoNotConvertKeepTheirDefaults",
                  {"IUSData=", "DtMeasure=31.02.2020", "ChiefDt=завтра", "TCD1DataPover=2020/13/45"},
                  [](TRepVklEditData&) {}},
        TReadCase{
            "DateZeroReadsBackAsZero", {"IUSData=30.12.1899"}, [](TRepVklEditData& r) { r.IUSData = 0; }},
        TReadCase{"FlagsAreIntegers",
                  {"MapResist=yes", "PhaseDirect=0x0"},
                  [](TRepVklEditData& r) { r.PhaseDirect = false; }},
        TReadCase{"AnyNonZeroFlagIsTrue", {"MapResist=2", "PhaseDirect=-1"}, [](TRepVklEditData&) {}},
        TReadCase{"RowsOutsideTheirGroupsAreNotRead",
                  {"CntrData4Name=лишний", "CntOffData3CountType=лишний", "TCD0TransfType=лишний",
                   "CntrData3Name=В7-78", "TCD3KoefTransf=300/5"},
                  [](TRepVklEditData& r) {
                    r.CntrData[2].Name = QStringLiteral("В7-78");
                    r.TCD[2].KoefTransf = QStringLiteral("300/5");
                  }},
        TReadCase{"KeysAreMatchedWithoutCase",
                  {"doer=Петров", "cntoffdata1powerrmin=12,5"},
                  [](TRepVklEditData& r) {
                    r.Doer = QStringLiteral("Петров");
                    r.CntOffData[0].PowerRMin = QStringLiteral("12,5");
                  }}),
    [](const ::testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.Name); });

TEST(SettingsVklReport, EveryKeyHasAFieldOfItsOwn) {
  // A file that gives each of the 81 keys a value of its own must be written back line for line:
  // two keys sharing a field, or a key filling the wrong field, would write a value twice.
  zovtest::TFreshHome home;
  QStringList lines = {QStringLiteral("[VklReport]")};
  int day = 0;
  for (const QString& key : SectionKeyNames()) {
    ++day;
    if (IsDateKey(key))
      lines << key + QStringLiteral("=%1.03.2015 10:%2:00")
                         .arg(day % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(day % 60, 2, 10, QLatin1Char('0'));
    else if (IsFlagKey(key))
      lines << key + (key == QLatin1String("MapResist") ? QStringLiteral("=0") : QStringLiteral("=1"));
    else
      lines << key + QStringLiteral("=значение %1").arg(day);
  }
  lines << QString();
  const TSettingsFile written = Saved(LoadedFrom(FileWith(home, lines)));
  EXPECT_EQ(DecodeWin1251(written.Bytes()), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

/// A record with every field set, none to its default.
TRepVklEditData FullRecord() {
  TRepVklEditData r;
  r.Doer = QStringLiteral("Иванов И.И.\r\nООО «Свет», г. Тула\r\n\r\nтел. 8-800");
  r.Customer = QStringLiteral("ПАО «Сеть»\r\n");
  r.NameObject = QStringLiteral("ПС-110 «Северная», яч. 5");
  r.NameConnect = QStringLiteral("Ввод 10 кВ №2");
  r.MountingOrg = QStringLiteral("СМУ-3; ул. Ленина, 1");
  r.Goal = QStringLiteral("Приемка в эксплуатацию");
  r.TestProtocol = QStringLiteral("ПУЭ п.1.8.37");
  r.Climate = QStringLiteral("t=+20 °C");
  for (int row = 0; row < TRepVklEditData::ControlCount; ++row) {
    TControlNData& c = r.CntrData[row];
    const QString n = QString::number(row + 1);
    c.Name = "Прибор " + n;
    c.Type = "Ц4352-" + n;
    c.PlantID = "0" + n + "17";
    c.DataPover = EncodeDate(2018, row + 1, 10);
    c.Band = "0..500 В";
    c.Resolving = "0,01";
    c.Infelicity = "±0,5%";
  }
  for (int row = 0; row < TRepVklEditData::CountOffCount; ++row) {
    TCountOffData& c = r.CntOffData[row];
    const QString n = QString::number(row + 1);
    c.CountType = "СЭТ-4ТМ." + n;
    c.PlantIDDt = "123" + n + " / 2009";
    c.ClassA = "0,5S";
    c.ClassR = "1,0";
    c.TimeCountOff = EncodeDateTime(2021, 6, 1 + row, 9, 30, 15, 0);
    c.PowerAPlus = "1" + n;
    c.PowerAMin = "2" + n;
    c.PowerRPlus = "3" + n;
    c.PowerRMin = "4" + n;
    c.DataPover = EncodeDate(2015, 5, 20 + row);
  }
  r.IUSData = EncodeDate(2020, 12, 31);
  r.TransfVoltage = QStringLiteral("НАМИ-10, 10000/100");
  for (int row = 0; row < TRepVklEditData::TransfCurrentCount; ++row) {
    TTransfCurrentData& t = r.TCD[row];
    const QString n = QString::number(row + 1);
    t.TransfType = "ТОЛ-10-" + n;
    t.PlantID = "77" + n;
    t.ClassPrecision = "0,5S";
    t.KoefTransf = "300/5";
    t.Resistance = n + " Ом";
    t.DataPover = row == 0 ? 0 : EncodeDate(2019, 4, row);
  }
  r.Resistance = QStringLiteral("более 1 МОм");
  r.MapResist = false;
  r.PhaseDirect = false;
  r.Conclusion = QStringLiteral("Узел учета пригоден\r\nк коммерческим расчетам");
  r.MasterD = QStringLiteral("Мастер");
  r.MasterF = QStringLiteral("Сидоров С.С.");
  r.MemberD = QStringLiteral("Электромонтер");
  r.MemberF = QStringLiteral("Кузнецов К.К.");
  r.DtMeasure = EncodeDateTime(2022, 1, 2, 3, 4, 5, 0);
  r.ChiefDt = EncodeDate(2022, 1, 3);
  r.ChiefF = QStringLiteral("Смирнов А.А.");
  r.ImageShemaFile = QStringLiteral("Трехфазные\\Звезда.bmp");
  return r;
}

TEST(SettingsVklReport, TheWholeRecordComesBackAndASecondRoundTripIsByteIdentical) {
  zovtest::TFreshHome home;
  const TRepVklEditData record = FullRecord();
  const QString path = home.File(QStringLiteral("zovconf.ini"));
  TSettingsFile first = TSettingsFile::Fresh(path);
  SaveVklReportSection(first, record);
  QString error;
  ASSERT_TRUE(first.Save(&error)) << error.toStdString();

  const TRepVklEditData reread = LoadedFrom(TSettingsFile::Load(path));
  EXPECT_EQ(reread, record);

  TSettingsFile second = TSettingsFile::Fresh(path);
  SaveVklReportSection(second, reread);
  EXPECT_EQ(second.Bytes(), first.Bytes());
}

TEST(SettingsVklReport, NoValueIsWrittenWithALineBreak) {
  TRepVklEditData record = Defaults();
  record.Doer = QStringLiteral("строка 1\r\nMasterF=подмена\r\n[VklReport]");
  record.NameObject = QStringLiteral("объект\r\nMemberF=подмена");
  record.ChiefF = QStringLiteral("a\nb\rc");
  const QByteArray bytes = Saved(record).Bytes();
  const QString text = DecodeWin1251(bytes);
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
    EXPECT_FALSE(line.startsWith(QLatin1String("MasterF=подмена"))) << "a typed line became a key";
  }

  zovtest::TFreshHome home;
  const TRepVklEditData reread = LoadedFrom(settingstest::FileWithBytes(home, bytes));
  ASSERT_FALSE(HasFailure());
  // The multi-line executor comes back whole; a single-line text has a blank for each break.
  EXPECT_EQ(reread.Doer, record.Doer);
  EXPECT_EQ(reread.NameObject, QStringLiteral("объект MemberF=подмена"));
  EXPECT_EQ(reread.ChiefF, QStringLiteral("a b c"));
  EXPECT_EQ(reread.MasterF, QString());
  EXPECT_EQ(reread.MemberF, QString());
}

TEST(SettingsVklReport, TheWrittenFileIsWindows1251AsIconvReadsIt) {
  zovtest::TFreshHome home;
  const QString path = home.File(QStringLiteral("zovconf.ini"));
  TSettingsFile file = TSettingsFile::Fresh(path);
  TRepVklEditData record = Defaults();
  record.Conclusion = QStringLiteral("Годен\r\nк работе «без замечаний»");
  SaveVklReportSection(file, record);
  ASSERT_TRUE(file.Save());

  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1251"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-8"), path});
  ASSERT_TRUE(iconv.waitForFinished(60000)) << "iconv did not run";
  ASSERT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
  const QString text = QString::fromUtf8(iconv.readAllStandardOutput());
  EXPECT_TRUE(text.startsWith(QStringLiteral("[VklReport]\r\nDoer=\r\n"))) << text.left(40).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nTestProtocol=ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм\r\n")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("\r\nConclusion=Годен\r\nConclusionLine2=к работе «без замечаний»\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nImageShemaFile=\r\n\r\n")));
}

TEST(SettingsVklReport, ThePartActsOnlyAtItsOwnSteps) {
  TRepVklEditData record;
  TVklReportSettingsPart part(record);
  const TSettingsFile empty = TSettingsFile::Fresh(QStringLiteral("unused.ini"));
  for (TSettingsReadStep step : {TSettingsReadStep::BenchSections, TSettingsReadStep::NoBenchFlag,
                                 TSettingsReadStep::CU7009AndBenchDevice})
    part.ReadSettings(step, empty);
  EXPECT_EQ(record, TRepVklEditData());
  part.ReadSettings(TSettingsReadStep::VklReport, empty);
  EXPECT_EQ(record, Defaults());

  TSettingsFile written = TSettingsFile::Fresh(QStringLiteral("unused.ini"));
  part.WriteSettings(TSettingsWriteStep::BenchSections, written);
  part.WriteSettings(TSettingsWriteStep::BenchCU, written);
  EXPECT_FALSE(written.SectionExists(Section));
  part.WriteSettings(TSettingsWriteStep::VklReport, written);
  EXPECT_EQ(written.SectionKeys(Section).size(), SectionKeyNames().size());
}

}  // namespace settingsvklreporttest
