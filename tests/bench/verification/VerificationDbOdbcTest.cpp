// The report toward a server through ODBC: the connection string built attribute by attribute so
// that no value can add another attribute, the password kept out of the error box, the calls in
// the server's order, and a real QODBC connection through the SQLite ODBC driver, on which the
// stored-procedure CALL fails: the box shows and nothing is stored.
#include <QSqlDatabase>
#include <map>

#include "VerificationDbKit.h"
#include "bench/verification/VerificationDb.h"

namespace verificationdbtest {
namespace verificationdbodbctest {

namespace {

using TAttributes = std::vector<std::pair<QString, QString>>;

/// A reader of ODBC connection strings written for the test: "name=value;" with a value either
/// plain (up to ';') or in braces, where "}}" stands for '}'. nullopt for a string it cannot read.
std::optional<TAttributes> ParseConnectionString(const QString& text) {
  TAttributes attributes;
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype equals = text.indexOf(u'=', at);
    if (equals < 0) return std::nullopt;
    const QString name = text.mid(at, equals - at);
    QString value;
    at = equals + 1;
    if (at < text.size() && text[at] == u'{') {
      ++at;
      for (;;) {
        if (at >= text.size()) return std::nullopt;
        if (text[at] == u'}') {
          if (at + 1 < text.size() && text[at + 1] == u'}') {
            value += u'}';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        value += text[at++];
      }
      if (at < text.size() && text[at] != u';') return std::nullopt;
    } else {
      const qsizetype end = text.indexOf(u';', at);
      value = text.mid(at, end < 0 ? -1 : end - at);
      at = end < 0 ? text.size() : end;
    }
    attributes.emplace_back(name, value);
    if (at < text.size()) ++at;  // the ';'
  }
  return attributes;
}

TEST(VerificationDbOdbcString, EveryValueStaysOneAttributeWhateverItHolds) {
  const struct {
    const char* title;
    QString driver, server, user, password, extra;
    TAttributes more;  // what the administrator's attributes add after ours
  } cases[] = {
      {"plain", "FreeTDS", "db01", "stand", "secret", "", {}},
      {"';' and '=' in the server", "FreeTDS", "x;DRIVER={Evil};Trusted_Connection=yes", "u", "p", "", {}},
      {"a password that ends the braces", "FreeTDS", "db", "u", "}};SERVER=evil;PWD={x", "", {}},
      {"braces around the user", "FreeTDS", "db", "{stand}", "p", "", {}},
      {"blanks kept", "ODBC Driver 18 for SQL Server", " db 1 ", " u ", "  ", "", {}},
      {"Cyrillic", "FreeTDS", "Торвина", "Поверитель", "пароль=ключ;", "", {}},
      {"empty values", "", "", "", "", "", {}},
      {"the administrator's attributes after ours", "FreeTDS", "db", "u", "p", "Encrypt=yes;TDS_Version=7.4",
       {{"Encrypt", "yes"}, {"TDS_Version", "7.4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    QString error;
    const QString text = verificationdb::OdbcConnectionString(c.driver, c.server, c.user, c.password, c.extra, &error);
    EXPECT_TRUE(error.isEmpty());
    const std::optional<TAttributes> read = ParseConnectionString(text);
    ASSERT_TRUE(read.has_value()) << text.toStdString();
    TAttributes expected = {{"DRIVER", c.driver}, {"SERVER", c.server}, {"UID", c.user}, {"PWD", c.password}};
    expected.insert(expected.end(), c.more.begin(), c.more.end());
    EXPECT_EQ(*read, expected) << text.toStdString();
  }
}

TEST(VerificationDbOdbcString, AControlCharacterAnywhereIsRefusedWithoutRepeatingTheValue) {
  const QString controls[] = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\t"), QString(QChar(0)),
                              QString(QChar(0x7F)), QString(QChar(0x85))};
  for (const QString& control : controls) {
    for (int place = 0; place < 5; ++place) {
      SCOPED_TRACE(QStringLiteral("U+%1 in value %2").arg(control[0].unicode(), 4, 16, QChar(u'0')).arg(place).toStdString());
      QString values[5] = {"FreeTDS", "db", "stand", "hunter2", "Encrypt=yes"};
      values[place] = QStringLiteral("hunter2") + control + QStringLiteral("x");
      QString error;
      EXPECT_EQ(verificationdb::OdbcConnectionString(values[0], values[1], values[2], values[3], values[4], &error),
                QString());
      EXPECT_FALSE(error.isEmpty());
      EXPECT_FALSE(error.contains("hunter2")) << error.toStdString();
    }
  }
}

TEST(VerificationDbOdbcString, APasswordEchoedByTheDriverIsHidden) {
  const struct {
    QString text, password, shown;
  } cases[] = {
      {"Login failed; PWD=s3cr;et", "s3cr;et", "Login failed; PWD=***"},
      {"PWD={a}}b};", "a}b", "PWD={***};"},
      {"a}b and a}}b", "a}b", "*** and ***"},
      {"nothing to hide", "", "nothing to hide"},
      {"twice: pw pw", "pw", "twice: *** ***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(verificationdb::HidePassword(c.text, c.password), c.shown);
  }
}

TEST(VerificationDbCalls, TheProceduresTakeTheirParametersInTheServersOrder) {
  TDataForSQL record;
  record.sn = QStringLiteral("42");
  const std::vector<verificationdb::TCall> calls = verificationdb::ReportCalls(record, {});
  const struct {
    QString procedure;
    QStringList names;
  } expected[] = {
      {"stand.apend_factory_tests_result_v2",
       {"@sn", "@dr", "@stand_id", "@mesto", "@result", "@start", "@stop", "@stop_cause", "@stop_etap", "@offset",
        "@file_id"}},
      {"stand.set_file", {"@name", "@mime", "@path1", "@file", "@file_meta_id"}},
      {"stand.apend_verify_result_v2",
       {"@sn", "@dr", "@stand_id", "@mesto", "@result", "@methodology_id", "@start", "@stop", "@stop_cause",
        "@stop_etap", "@offset", "@file_id"}},
  };
  ASSERT_EQ(calls.size(), std::size(expected));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(expected[i].procedure.toStdString());
    EXPECT_EQ(calls[i].Procedure, expected[i].procedure);
    QStringList names;
    for (const verificationdb::TParam& param : calls[i].Params) {
      names << param.Name;
      // Only the file id comes back; the first call's file id is a null integer.
      EXPECT_EQ(param.Direction == verificationdb::TParamDirection::InOut, param.Name == "@file_meta_id");
    }
    EXPECT_EQ(names, expected[i].names);
  }
  EXPECT_TRUE(calls[0].Find("@file_id")->Value.isNull());
  EXPECT_EQ(calls[0].Find("@file_id")->Value.metaType(), QMetaType::fromType<int>());
  EXPECT_EQ(calls[1].Find("@file")->Size, 2147483647);
}

/// The SQLite ODBC driver registered in a test-local odbcinst.ini.
class VerificationDbOdbc : public TVerificationDb {
 protected:
  void SetUp() override {
    TVerificationDb::SetUp();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
      GTEST_SKIP() << "Qt's QODBC driver is not installed (libqt6sql6-odbc)";
    if (!QFileInfo::exists(OdbcDriverLibrary))
      GTEST_SKIP() << "the SQLite ODBC driver is not installed (libsqliteodbc): " << OdbcDriverLibrary.toStdString();
    QFile ini(Home.File("odbcinst.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" + OdbcDriverLibrary.toUtf8() + "\n");
    ini.close();
    QFile(Home.File("odbc.ini")).open(QIODevice::WriteOnly);
    Saved = {qgetenv("ODBCSYSINI"), qgetenv("ODBCINSTINI"), qgetenv("ODBCINI")};
    qputenv("ODBCSYSINI", Home.Path().toUtf8());
    qputenv("ODBCINSTINI", "odbcinst.ini");
    qputenv("ODBCINI", Home.File("odbc.ini").toUtf8());
  }
  void TearDown() override {
    const char* names[] = {"ODBCSYSINI", "ODBCINSTINI", "ODBCINI"};
    for (std::size_t i = 0; i < Saved.size(); ++i) {
      if (Saved[i].isNull())
        qunsetenv(names[i]);
      else
        qputenv(names[i], Saved[i]);
    }
    TVerificationDb::TearDown();
  }

  const QString OdbcDriverLibrary = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
  std::vector<QByteArray> Saved;
};

TEST_F(VerificationDbOdbc, TheCallFailsOnADatabaseWithoutTheProceduresAndNothingIsStored) {
  const QString database = Home.File("server.sqlite");
  {
    QProcess process;  // the tables a server might hold, to see that they stay empty
    process.start(Sqlite3Program, {database, "CREATE TABLE files (id INTEGER PRIMARY KEY, name TEXT, file BLOB);"});
    ASSERT_TRUE(process.waitForFinished(20000));
  }
  // The SQLite driver takes a password as the file's encryption key, so it connects only without one.
  const struct {
    const char* title;
    QString driver;
    QString password;
    const char* boxHas;
  } cases[] = {
      {"connected, the CALL fails", "SQLite3", "", "stand"},
      {"a driver that is not registered", "No Such Driver", "Pa55;word", "No Such Driver"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    zovtest::Prompts().Clear();
    TOmicronReportSettings settings = OmicronReportSettings();
    settings.DbDriver = QStringLiteral("QODBC");
    settings.OdbcDriver = c.driver;
    settings.OdbcAttributes = QStringLiteral("Database=") + database + QLatin1Char(';');
    SetOmicronReportSettings(settings);
    TDataForSQL record = Record(QStringLiteral("0123456789"), 1, true, Protocol("p.xlsx", 300));
    record.password = c.password;
    EXPECT_FALSE(Send(record, true));
    const QStringList boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.boxHas))) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("Pa55")) << boxes[0].toStdString();
    EXPECT_EQ(Sqlite3Rows(database, "SELECT id FROM files").size(), 0);
    EXPECT_EQ(Sqlite3Rows(database, "SELECT name FROM sqlite_master").size(), 1);
  }
}

}  // namespace

}  // namespace verificationdbodbctest
}  // namespace verificationdbtest
