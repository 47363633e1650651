// The bench configuration file of an OMICRON run: keys anywhere in a line, values untrimmed after
// the first ':', device blocks of four lines, a masked password line, and nothing of an earlier file
// left over in the next run.
#include <gtest/gtest.h>

#include "OmicronScriptKit.h"

namespace omicronconfigtest {

namespace {

using omicronscripttest::TOmicronScriptForm;

class OmicronConfig : public TOmicronScriptForm {
 protected:
  /// The six texts in the order of the keys.
  QStringList Texts() const {
    return {Form.IdStend,   Form.UniqueAccreditationRecordNumber, Form.BaseName,
            Form.UserName,  Form.Password,                        Form.NameOfTheCompany};
  }
  QStringList Devices() const {
    QStringList devices;
    for (const TestOmikronConf& d : Form.OmicronDevices)
      devices << d.deviceName + u'|' + d.deviceFactoryNumber + u'|' + d.devicePoverkaDateFrom + u'|' +
                     d.devicePoverkaDateTo;
    return devices;
  }
};

TEST_F(OmicronConfig, KeysAndDeviceBlocksAreReadAsTheFileHasThem) {
  struct TCase {
    const char* name;
    QStringList file;
    QStringList texts;    // IdStend, record, base, user, password, company
    QStringList devices;  // name|number|from|to
  };
  const TCase cases[] = {
      {"two keys on a line: the table order decides, the value is all after the first colon",
       {"Password:x BaseName: base"},
       {"", "", "x BaseName: base", "", "", ""},
       {}},
      {"a colon in a device name; blanks stay; the block's keys are taken by position",
       {"Device name: CMC 356:12", "SN: 0001 ", "From:01.02.2025", "To:01.02.2026", " x IdStend: 7",
        "pre:fix IdStend:8"},
       {"fix IdStend:8", "", "", "", "", ""},
       {" CMC 356:12| 0001 |01.02.2025|01.02.2026"}},
      {"two blocks in order; a block line without ':' gives nothing",
       {"Device name:A", "1", "x:2", "x:3", "Device name:B", "y:4", "y:5", "y:6", "NameOfTheCompany:Лаборатория"},
       {"", "", "", "", "", "Лаборатория"},
       {"A||2|3", "B|4|5|6"}},
      {"a block cut short by the end of the file is dropped",
       {"UserName:op", "Device name:A", "x:1", "x:2"},
       {"", "", "", "op", "", ""},
       {}},
      {"an empty value, a comment and a misspelt key",
       {"# stand", "BaseName:", "Basename:other", "UniqueAccreditationRecordNumber:RA.1"},
       {"", "RA.1", "", "", "", ""},
       {}},
  };
  for (const TCase& c : cases) {
    for (QString* text : {&Form.IdStend, &Form.UniqueAccreditationRecordNumber, &Form.BaseName, &Form.UserName,
                          &Form.Password, &Form.NameOfTheCompany})
      text->clear();
    Form.ConfigFileName = WriteFile(QStringLiteral("bench.csv"), c.file);
    Form.ReadOmicronConfig();
    EXPECT_EQ(Texts(), c.texts) << c.name;
    EXPECT_EQ(Devices(), c.devices) << c.name;
  }
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral(
                            "Описание устройства A оборвано концом файла конфигурации и не учтено")});
}

TEST_F(OmicronConfig, ThePasswordIsNeverLoggedAndTheDeviceValuesAre) {
  Form.ConfigFileName = WriteFile(QStringLiteral("bench.csv"),
                                  {"Password: s3cret;x", "xx Password:other", "Device name:CMC", "n:1", "f:2", "t:3"});
  Form.ReadOmicronConfig();
  EXPECT_EQ(Form.Password, QStringLiteral("other"));
  const QStringList lines = LogLines();
  EXPECT_EQ(lines, (QStringList{"test STR: Password:***", "test STR: xx Password:***", "test STR: Device name:CMC",
                                "Device name: CMC", "deviceFactoryNumber: 1", "devicePoverkaDateFrom: 2",
                                "devicePoverkaDateTo: 3"}));
  EXPECT_FALSE(Form.LogsMemo->toPlainText().contains(QStringLiteral("s3cret")));
}

TEST_F(OmicronConfig, ASecondRunShowsNoneOfTheFirstFilesValues) {
  RecordScriptLines();
  WriteList({"Q_64_57_02:empty"});
  WriteFile(QStringLiteral("Scripts/empty.csv"), {"# nothing"});
  Form.ConfigFileName = WriteFile(QStringLiteral("first.csv"),
                                  {"IdStend:5", "Password:p", "BaseName:b", "Device name:A", "1:1", "2:2", "3:3"});
  Form.MethodologyId = QStringLiteral("earlier");
  ASSERT_TRUE(Form.RunOmicronVerification());
  EXPECT_EQ(Form.IdStend, QStringLiteral("5"));
  EXPECT_EQ(Form.MethodologyId, QString());
  Form.ConfigFileName = WriteFile(QStringLiteral("second.csv"), {"UserName:u"});
  ASSERT_TRUE(Form.RunOmicronVerification());
  EXPECT_EQ(Texts(), (QStringList{"", "", "", "u", "", ""}));
  EXPECT_TRUE(Form.OmicronDevices.empty());
}

TEST_F(OmicronConfig, AnUnreadableConfigurationIsReportedAndTheRunGoesOn) {
  QStringList& ran = RecordScriptLines();
  WriteList({"Q_64_57_02:one"});
  WriteFile(QStringLiteral("Scripts/one.csv"), {"amp:x"});
  const QString missing = Home.File(QStringLiteral("gone.csv"));
  const QString large = WriteFile(QStringLiteral("large.csv"), {QString(1024 * 1024 + 1, u'a')});
  struct TCase {
    QString path;
    QString red;
  };
  const TCase cases[] = {
      {QString(), QStringLiteral("Не удалось прочитать файл конфигурации : файл не выбран")},
      {missing, QStringLiteral("Не удалось прочитать файл конфигурации ") + missing + QStringLiteral(": файл не найден")},
      {large, QStringLiteral("Не удалось прочитать файл конфигурации ") + large + QStringLiteral(": файл больше 1 МиБ")},
  };
  for (const TCase& c : cases) {
    Form.LogsMemo->clear();
    ran.clear();
    Form.IdStend = QStringLiteral("old");
    Form.ConfigFileName = c.path;
    EXPECT_TRUE(Form.RunOmicronVerification());
    EXPECT_EQ(RedLines(), QStringList{c.red});
    EXPECT_EQ(ran, QStringList{"amp:x"}) << "the script runs all the same";
    EXPECT_EQ(Form.IdStend, QString());
  }
}

}  // namespace

}  // namespace omicronconfigtest
