// Section "OmicronReports" of the settings file: where the OMICRON protocols go and which database
// receives the reports. Read at the start over the defaults; each key written back only when held.

#include "SettingsKit.h"
#include "platform/ProgramFolder.h"
#include "shell/OmicronReportSettings.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace settingstest {
namespace omicronreportsettingstest {

namespace {

class OmicronReportSettings : public TSettingsWindowTest {
 protected:
  ~OmicronReportSettings() override { ResetOmicronReportSettings(); }
};

struct TExpectedSettings {
  QString ProtocolFolder{};  // empty: the default
  QString DbDriver = QStringLiteral("QSQLITE");
  QString DbFolder{};  // empty: the default
  QString OdbcDriver = QStringLiteral("FreeTDS");
  QString OdbcAttributes{};
  int DbLoginTimeout = 15;
};

TEST_F(OmicronReportSettings, AreReadOverTheDefaultsAndEachKeyIsWrittenBackOnlyWhenHeld) {
  const struct {
    const char* title;
    QStringList file;
    TExpectedSettings expected;
    QStringList written;  // the section's lines; none: no section
  } cases[] = {
      {"no section", {"[MainPar]"}, {}, {}},
      {"section without keys", {"[OmicronReports]"}, {}, {}},
      {"every key",
       {"[OmicronReports]", "ProtocolFolder=/srv/протоколы", "DbDriver=QODBC", "DbFolder=/srv/base",
        "OdbcDriver=ODBC Driver 18 for SQL Server", "OdbcAttributes=Encrypt=yes;TrustServerCertificate=no",
        "DbLoginTimeout=40"},
       {"/srv/протоколы", "QODBC", "/srv/base", "ODBC Driver 18 for SQL Server",
        "Encrypt=yes;TrustServerCertificate=no", 40},
       {"ProtocolFolder=/srv/протоколы", "DbDriver=QODBC", "DbFolder=/srv/base",
        "OdbcDriver=ODBC Driver 18 for SQL Server", "OdbcAttributes=Encrypt=yes;TrustServerCertificate=no",
        "DbLoginTimeout=40"}},
      {"one key, letter case of the file ignored",
       {"[omicronreports]", "dbfolder=/data/db"},
       {.DbFolder = "/data/db"},
       {"DbFolder=/data/db"}},
      {"an empty value stays empty", {"[OmicronReports]", "OdbcDriver="}, {.OdbcDriver = ""}, {"OdbcDriver="}},
      {"a time-out that is no number", {"[OmicronReports]", "DbLoginTimeout=soon"}, {}, {"DbLoginTimeout=15"}},
      {"a time-out of 0 would never give up", {"[OmicronReports]", "DbLoginTimeout=0"}, {}, {"DbLoginTimeout=15"}},
      {"a negative time-out", {"[OmicronReports]", "DbLoginTimeout=-5"}, {}, {"DbLoginTimeout=15"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TOmicronReportSettings leftOver;
    leftOver.ProtocolFolder = leftOver.DbFolder = QStringLiteral("/left/over");
    leftOver.DbDriver = QStringLiteral("QODBC");
    leftOver.OdbcAttributes = QStringLiteral("Left=over");
    leftOver.DbLoginTimeout = 99;
    SetOmicronReportSettings(leftOver);
    form_.reset();
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
    WriteIni(c.file);
    Start();
    const QString poverka = ProgramFolder() + QStringLiteral("/Poverka");
    const TOmicronReportSettings read = ::OmicronReportSettings();
    EXPECT_EQ(read.ProtocolFolder, c.expected.ProtocolFolder.isEmpty() ? poverka : c.expected.ProtocolFolder);
    EXPECT_EQ(read.DbDriver, c.expected.DbDriver);
    EXPECT_EQ(read.DbFolder, c.expected.DbFolder.isEmpty() ? poverka : c.expected.DbFolder);
    EXPECT_EQ(read.OdbcDriver, c.expected.OdbcDriver);
    EXPECT_EQ(read.OdbcAttributes, c.expected.OdbcAttributes);
    EXPECT_EQ(read.DbLoginTimeout, c.expected.DbLoginTimeout);
    CloseWindow();
    const QStringList lines = WrittenLines();
    EXPECT_EQ(SectionLines(lines, "OmicronReports"), c.written);
    EXPECT_EQ(SectionsOf(lines).contains("OmicronReports"), !c.written.isEmpty());
  }
}

TEST_F(OmicronReportSettings, ValuesChangedWhileRunningAreWhatIsWrittenBack) {
  WriteIni({"[OmicronReports]", "DbFolder=/old", "DbLoginTimeout=20"});
  Start();
  TOmicronReportSettings changed = ::OmicronReportSettings();
  changed.DbFolder = QStringLiteral("/new");
  changed.DbLoginTimeout = 30;
  changed.OdbcDriver = QStringLiteral("Not held, not written");
  SetOmicronReportSettings(changed);
  CloseWindow();
  EXPECT_EQ(SectionLines(WrittenLines(), "OmicronReports"), QStringList({"DbFolder=/new", "DbLoginTimeout=30"}));
}

// A record set from the defaults keeps the program folder of the moment it was set: a test that
// "restored" the defaults so left its own, soon removed, home to the next test's protocols. Reset
// holds no record, and the defaults follow the program folder again.
TEST(OmicronReportSettingsRecord, AfterAResetTheDefaultsFollowTheProgramFolderOfTheMoment) {
  auto first = std::make_unique<zovtest::TFreshHome>();
  SetOmicronReportSettings(DefaultOmicronReportSettings());
  const QString pinned = first->File(QStringLiteral("Poverka"));
  first.reset();
  zovtest::TFreshHome second;
  EXPECT_EQ(::OmicronReportSettings().ProtocolFolder, pinned);
  ResetOmicronReportSettings();
  EXPECT_EQ(::OmicronReportSettings().ProtocolFolder, second.File(QStringLiteral("Poverka")));
  EXPECT_EQ(::OmicronReportSettings().DbFolder, second.File(QStringLiteral("Poverka")));
}

}  // namespace

}  // namespace omicronreportsettingstest
}  // namespace settingstest
