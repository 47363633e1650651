// The load-profile XML exports: a commercial export against a golden file, every file checked by
// xmllint, and the edge cases of names, slice ranges, channel values and folders read back.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "DocumentsKit.h"
#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/Verproginfounit.h"
#include "platform/Win1251.h"
#include "support/FileBytes.h"

namespace schzovscxmlexporttest {

namespace {

using zovtest::ReadFileBytes;

/// xmllint's verdict on a file: empty when it is well-formed.
QString XmllintErrors(const QString& path) {
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  if (!lint.waitForFinished(30000)) return QStringLiteral("xmllint did not finish");
  if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
    return QString::fromLocal8Bit(lint.readAllStandardError()) + QStringLiteral(" (exit ") +
           QString::number(lint.exitCode()) + QLatin1Char(')');
  return QString();
}

/// A written file read back: decoded from Windows-1251 and parsed.
struct TExported {
  explicit TExported(const QString& path) {
    QString text = DecodeWin1251(ReadFileBytes(path));
    text.replace(QStringLiteral("encoding=\"windows-1251\""), QStringLiteral("encoding=\"UTF-8\""));
    document.Parse(text.toUtf8().constData(), nullptr, TIXML_ENCODING_UTF8);
  }
  const TiXmlElement* Device() const { return document.RootElement(); }
  QString DeviceAttribute(const char* name) const {
    const char* value = Device() ? Device()->Attribute(name) : nullptr;
    return value ? QString::fromUtf8(value) : QStringLiteral("<none>");
  }
  std::vector<const TiXmlElement*> Channels() const {
    std::vector<const TiXmlElement*> channels;
    for (const TiXmlElement* c = Device() ? Device()->FirstChildElement("CHANNEL") : nullptr; c;
         c = c->NextSiblingElement("CHANNEL"))
      channels.push_back(c);
    return channels;
  }
  /// The rows of channel n (1..4), each as "TIME PERIOD VALUE VALUE_UNIT VALUE_INDICATION FLAG WINTER_SUMMER".
  QStringList Rows(int n) const {
    QStringList rows;
    const auto channels = Channels();
    if (n < 1 || std::size_t(n) > channels.size()) return rows;
    const TiXmlElement* data = channels[std::size_t(n - 1)]->FirstChildElement("DATAPACKET");
    data = data ? data->FirstChildElement("ROWDATA") : nullptr;
    for (const TiXmlElement* row = data ? data->FirstChildElement("ROW") : nullptr; row;
         row = row->NextSiblingElement("ROW")) {
      QStringList values;
      for (const char* field : {"TIME", "PERIOD", "VALUE", "VALUE_UNIT", "VALUE_INDICATION", "FLAG", "WINTER_SUMMER"})
        values << QString::fromUtf8(row->Attribute(field) ? row->Attribute(field) : "?");
      rows << values.join(' ');
    }
    return rows;
  }
  TiXmlDocument document;
};

class XmlExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(out_.isValid());
    SetDecimalSeparator(QLatin1Char('.'));
    zovtest::IdentifyDocumentMeter(meter_);
  }

  QString Folder() const { return out_.path() + QLatin1Char('/'); }
  /// Every file below the output folder, relative to it, sorted.
  QStringList Files() const {
    QStringList files;
    QDirIterator it(out_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(out_.path()).relativeFilePath(it.next());
    files.sort();
    return files;
  }
  /// Lints every file written so far.
  void ExpectAllWellFormed() const {
    for (const QString& file : Files()) EXPECT_EQ(XmllintErrors(out_.filePath(file)), QString()) << file.toStdString();
  }

  TSchZovSc meter_;
  QTemporaryDir out_;
  TFakeClock clock_{EncodeDateTime(2010, 3, 5, 9, 15, 0, 0)};
  TClockScope clockScope_{clock_};
};

TEST_F(XmlExportTest, ACommercialExportMatchesTheGoldenFile) {
  meter_.TimeZone = 180;
  meter_.SeasonSwitchEnabled = 1;
  meter_.CommercialProfile = zovtest::ProfileSlices(EncodeDateTime(2010, 3, 4, 23, 30, 0, 0), 5, 30);
  meter_.CommercialProfile[1].Counts[1] = TPowerData::Missing;
  ASSERT_EQ(meter_.ExportCommercialProfileXml(&meter_, Folder()), 1);
  const QString name = "XML/2010 03/05/ComercialProfile/Жув Q 12345678 23_30_04_03_2010-01_30_05_03_2010.xml";
  ASSERT_EQ(Files(), QStringList{name});
  ExpectAllWellFormed();

  QByteArray expected = ReadFileBytes(QStringLiteral(ZOV_TEST_DATA "/xmlexport/commercial.xml"));
  ASSERT_FALSE(expected.isEmpty());
  expected.replace("@VERSION@", TVerProgInf().VersionText.toLatin1());
  const QByteArray written = ReadFileBytes(out_.filePath(name));
  if (written != expected) {
    ADD_FAILURE() << "differs from the golden file; written copy kept in " << out_.path().toStdString();
    out_.setAutoRemove(false);
  }
}

TEST_F(XmlExportTest, EdgeCases) {
  const TDateTime t0 = EncodeDateTime(2010, 3, 4, 0, 30, 0, 0);
  struct Case {
    const char* what;
    std::function<void(TSchZovSc&)> prepare;
    bool technical;
    QString fileName;  // below the day folder
    std::function<void(const TExported&)> check;
  };
  const Case cases[] = {
      {"one slice: both exports write it, the same time twice in the name",
       [&](TSchZovSc& m) { m.TechnicalProfile = zovtest::ProfileSlices(t0, 1, 30); }, true,
       "TechnicalProfile/Жув Q 12345678 00_30_04_03_2010-00_30_04_03_2010.xml",
       [](const TExported& x) {
         EXPECT_EQ(x.Rows(1), QStringList{"20100304T00:30:00000 1800 100 25 1000.5 0 1"});
         EXPECT_EQ(QString::fromUtf8(x.Channels()[0]->Attribute("DATE_START")), "04.03.2010 00:30:00");
         EXPECT_EQ(QString::fromUtf8(x.Channels()[0]->Attribute("DATE_END")), "04.03.2010 00:30:00");
       }},
      {"one commercial slice", [&](TSchZovSc& m) { m.CommercialProfile = zovtest::ProfileSlices(t0, 1, 30); }, false,
       "ComercialProfile/Жув Q 12345678 00_30_04_03_2010-00_30_04_03_2010.xml",
       [](const TExported& x) { EXPECT_EQ(x.Rows(4).size(), 1); }},
      {"two technical slices, time at the period end: only the second",
       [&](TSchZovSc& m) {
         m.ProfileEndOfPeriod = 1;
         m.TechnicalProfile = zovtest::ProfileSlices(t0, 2, 30);
       },
       true, "TechnicalProfile/Жув Q 12345678 01_00_04_03_2010-01_00_04_03_2010.xml",
       [](const TExported& x) { EXPECT_EQ(x.Rows(2), QStringList{"20100304T01:00:00000 1800 201 50.25 2002 0 1"}); }},
      {"two technical slices, time at the period start: only the first",
       [&](TSchZovSc& m) { m.TechnicalProfile = zovtest::ProfileSlices(t0, 2, 30); }, true,
       "TechnicalProfile/Жув Q 12345678 00_30_04_03_2010-00_30_04_03_2010.xml",
       [](const TExported& x) { EXPECT_EQ(x.Rows(2), QStringList{"20100304T00:30:00000 1800 200 50 2001 0 1"}); }},
      {"A- missing: zeros in channel 2 only",
       [&](TSchZovSc& m) {
         m.CommercialProfile = zovtest::ProfileSlices(t0, 1, 30);
         m.CommercialProfile[0].Counts[1] = TPowerData::Missing;
       },
       false, "ComercialProfile/Жув Q 12345678 00_30_04_03_2010-00_30_04_03_2010.xml",
       [](const TExported& x) {
         EXPECT_EQ(x.Rows(2), QStringList{"20100304T00:30:00000 1800 0 0 0 0 1"});
         EXPECT_EQ(x.Rows(1), QStringList{"20100304T00:30:00000 1800 100 25 1000.5 0 1"});
         EXPECT_EQ(x.Rows(3), QStringList{"20100304T00:30:00000 1800 300 75 3001.5 0 1"});
       }},
      {"every channel missing in every slice: still four channels",
       [&](TSchZovSc& m) {
         m.CommercialProfile = zovtest::ProfileSlices(t0, 2, 30);
         for (TPowerData& s : m.CommercialProfile)
           for (std::uint32_t& c : s.Counts) c = TPowerData::Missing;
       },
       false, "ComercialProfile/Жув Q 12345678 00_30_04_03_2010-01_00_04_03_2010.xml",
       [](const TExported& x) {
         ASSERT_EQ(x.Channels().size(), 4u);
         const char* names[] = {"Активная прямая", "Активная обратная", "Реактивная прямая", "Реактивная обратная"};
         for (int n = 1; n <= 4; ++n) {
           EXPECT_EQ(QString::fromUtf8(x.Channels()[std::size_t(n - 1)]->Attribute("NAME_TYPE")), QString::fromUtf8(names[n - 1]));
           EXPECT_EQ(QString::fromUtf8(x.Channels()[std::size_t(n - 1)]->Attribute("IDTYPE_CHANNEL")), QString::number(n));
           EXPECT_EQ(x.Rows(n).size(), 2);
         }
       }},
      {"summer slice WINTER_SUMMER 0, winter 1; incomplete FLAG 1",
       [&](TSchZovSc& m) { m.CommercialProfile = zovtest::ProfileSlices(t0, 5, 30); }, false,
       "ComercialProfile/Жув Q 12345678 00_30_04_03_2010-02_30_04_03_2010.xml",
       [](const TExported& x) {
         const QStringList rows = x.Rows(1);
         ASSERT_EQ(rows.size(), 5);
         EXPECT_TRUE(rows[3].endsWith(" 0 0")) << rows[3].toStdString();  // summer
         EXPECT_TRUE(rows[4].endsWith(" 1 1")) << rows[4].toStdString();  // incomplete, winter
       }},
      {"time zone -90 minutes: GMT_SHIFT -1; family 2, type 17: the UUID groups",
       [&](TSchZovSc& m) {
         m.TimeZone = -90;
         zovtest::IdentifyDocumentMeter(m, 2, 17);
         m.CurrentRatio = {0.1f, 1};
         m.CommercialProfile = zovtest::ProfileSlices(t0, 1, 30);
       },
       false, "ComercialProfile/Жув Q 12345678 00_30_04_03_2010-00_30_04_03_2010.xml",
       [](const TExported& x) {
         EXPECT_EQ(x.DeviceAttribute("GMT_SHIFT"), "-1");
         EXPECT_EQ(x.DeviceAttribute("UUID"), "{00000000-0001-0002-0017-000012345678}");
         EXPECT_EQ(x.DeviceAttribute("NAME_DEVICE"), "Жув Q_12345678_17");
         EXPECT_EQ(x.DeviceAttribute("IMP_UNIT"), "5000");
         EXPECT_EQ(x.DeviceAttribute("COUNTER_COEF_I"), "0.100000001490116");  // the single-precision value
         EXPECT_EQ(x.DeviceAttribute("DAYLIGHT"), "0");
       }},
      {"a serial that tries to leave its folder stays one name",
       [&](TSchZovSc& m) {
         m.DevInfo.Build(0, QStringLiteral("TST001../..\x01/"), 0, 0);
         m.CommercialProfile = zovtest::ProfileSlices(t0, 1, 30);
       },
       false, "ComercialProfile/Жув Q ..`..`` 00_30_04_03_2010-00_30_04_03_2010.xml",
       [](const TExported& x) { EXPECT_EQ(x.DeviceAttribute("SERIAL_NUMBER"), "../../"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(out_.path()).removeRecursively();
    QDir().mkpath(out_.path());
    meter_.CopyStateFrom(TSchZovSc());
    zovtest::IdentifyDocumentMeter(meter_);
    c.prepare(meter_);
    const int result = c.technical ? meter_.ExportTechnicalProfileXml(&meter_, Folder())
                                   : meter_.ExportCommercialProfileXml(&meter_, Folder());
    EXPECT_EQ(result, 1);
    ASSERT_EQ(Files(), QStringList{"XML/2010 03/05/" + c.fileName});
    ExpectAllWellFormed();
    const TExported exported(out_.filePath(Files().front()));
    ASSERT_NE(exported.Device(), nullptr) << exported.document.ErrorDesc();
    EXPECT_EQ(exported.Channels().size(), 4u);
    c.check(exported);
  }
}

TEST_F(XmlExportTest, FoldersByTheDayOfTheExport) {
  meter_.CommercialProfile = zovtest::ProfileSlices(EncodeDateTime(2010, 3, 4, 0, 30, 0, 0), 2, 30);
  const QString name = "/ComercialProfile/Жув Q 12345678 00_30_04_03_2010-01_00_04_03_2010.xml";
  ASSERT_EQ(meter_.ExportCommercialProfileXml(&meter_, Folder()), 1);
  meter_.CommercialProfile[0].Counts[0] = 7;
  ASSERT_EQ(meter_.ExportCommercialProfileXml(&meter_, Folder()), 1);  // the same day overwrites
  EXPECT_EQ(Files(), QStringList{"XML/2010 03/05" + name});
  EXPECT_EQ(TExported(out_.filePath(Files().front())).Rows(1).front().split(' ')[2], "7");
  clock_.SetNow(EncodeDateTime(2010, 4, 1, 0, 0, 1, 0));
  ASSERT_EQ(meter_.ExportCommercialProfileXml(&meter_, out_.path()), 1);  // a folder without "/" too
  EXPECT_EQ(Files(), QStringList({"XML/2010 03/05" + name, "XML/2010 04/01" + name}));
  ExpectAllWellFormed();
}

TEST_F(XmlExportTest, NothingIsWrittenForAnEmptyProfileOrADayFolderThatCannotBeMade) {
  EXPECT_EQ(meter_.ExportCommercialProfileXml(&meter_, Folder()), 0);
  EXPECT_EQ(meter_.ExportTechnicalProfileXml(&meter_, Folder()), 0);
  EXPECT_TRUE(Files().isEmpty());

  // A file where the XML folder should be: the day folder cannot be made.
  QFile blocker(out_.filePath("XML"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  meter_.CommercialProfile = zovtest::ProfileSlices(EncodeDateTime(2010, 3, 4, 0, 30, 0, 0), 1, 30);
  EXPECT_EQ(meter_.ExportCommercialProfileXml(&meter_, Folder()), 0);
  EXPECT_EQ(Files(), QStringList{"XML"});
}

TEST_F(XmlExportTest, AProfileFolderThatCannotBeMadeFailsTheSaveNamingIt) {
  ASSERT_TRUE(QDir().mkpath(out_.filePath("XML/2010 03/05")));
  QFile blocker(out_.filePath("XML/2010 03/05/TechnicalProfile"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  meter_.TechnicalProfile = zovtest::ProfileSlices(EncodeDateTime(2010, 3, 4, 0, 30, 0, 0), 1, 30);
  try {
    meter_.ExportTechnicalProfileXml(&meter_, Folder());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              "Невозможно создать данный каталог: " + Folder() + "XML/2010 03/05/TechnicalProfile/");
  }
  EXPECT_EQ(Files(), QStringList{"XML/2010 03/05/TechnicalProfile"});
}

}  // namespace

}  // namespace schzovscxmlexporttest
