// The verification database report into a local SQLite file, read back by the sqlite3 program and
// by Python's sqlite3: three linked rows per meter with the protocol's bytes, one transaction per
// meter, hostile texts stored as data, refused names and sizes, and a locked file that ends with
// the box while the window's timers keep running.
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <set>

#include "VerificationDbKit.h"
#include "bench/verification/VerificationDb.h"
#include "shell/SettingsFile.h"

namespace verificationdbtest {
namespace verificationdbsqlitetest {

namespace {

/// Milliseconds from the date-time text `later` back to `earlier` ("yyyy-MM-dd HH:mm:ss.zzz").
qint64 MsBefore(const QString& earlier, const QString& later) {
  const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
  const QDateTime a = QDateTime::fromString(earlier, format);
  const QDateTime b = QDateTime::fromString(later, format);
  EXPECT_TRUE(a.isValid() && b.isValid()) << earlier.toStdString() << " / " << later.toStdString();
  return a.msecsTo(b);
}

/// The step of the factory offsets (0.0001 day) that `ms` is past `base`, or -1 when it is none.
int OffsetStep(qint64 ms, qint64 base) {
  constexpr qint64 step = 8640;
  return ms >= base && (ms - base) % step == 0 ? static_cast<int>((ms - base) / step) : -1;
}

class VerificationDbSqlite : public TVerificationDb {};

TEST_F(VerificationDbSqlite, EachMeterGetsThreeLinkedRowsWhoseBlobIsItsProtocol) {
  const struct {
    QString sn;
    bool result;
    int size;
  } meters[] = {
      {"0123456789", true, 48 * 1024},
      {"x'); DROP TABLE files;--", false, 1},  // stored as the text it is
      {"Счётчик \"№3\"", true, 0},             // an empty protocol is an empty blob
  };
  std::vector<QByteArray> protocols;
  for (std::size_t i = 0; i < std::size(meters); ++i) {
    const QString path = Protocol(QStringLiteral("p%1.xlsx").arg(i), meters[i].size);
    protocols.push_back(FileBytes(path));
    EXPECT_TRUE(Send(Record(meters[i].sn, static_cast<int>(i) + 1, meters[i].result, path), false));
  }
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());

  QString error;
  const QJsonArray factory = Sqlite3Rows(Database(), "SELECT * FROM factory_tests_result ORDER BY id", &error);
  const QJsonArray files =
      Sqlite3Rows(Database(), "SELECT id, name, mime, path1, hex(file) AS file FROM files ORDER BY id", &error);
  const QJsonArray verify = Sqlite3Rows(Database(), "SELECT * FROM verify_result ORDER BY id", &error);
  ASSERT_EQ(factory.size(), 3) << error.toStdString();
  ASSERT_EQ(files.size(), 3);
  ASSERT_EQ(verify.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(meters[i].sn.toStdString());
    const QJsonObject f = factory[i].toObject();
    const QJsonObject file = files[i].toObject();
    const QJsonObject v = verify[i].toObject();
    const int result = meters[i].result ? 1 : 0;
    EXPECT_EQ(f["sn"].toString(), meters[i].sn);
    EXPECT_EQ(f["stand_id"].toInt(), 17);
    EXPECT_EQ(f["mesto"].toInt(), i + 1);
    EXPECT_EQ(f["result"].toInt(), result);
    EXPECT_EQ(f["stop_cause"].toInt(), 0);
    EXPECT_EQ(f["stop_etap"].toInt(), 0);
    EXPECT_EQ(f["offset"].toInt(), 360);
    EXPECT_TRUE(f["file_id"].isNull());
    EXPECT_EQ(f["dr"], f["stop"]);
    // Between 15.84 and 17.14 minutes, and between 2.02 and 2.59 minutes, before the start.
    const int k = OffsetStep(MsBefore(f["start"].toString(), "2026-12-14 09:00:00.000"), 950400);
    const int j = OffsetStep(MsBefore(f["stop"].toString(), "2026-12-14 09:00:00.000"), 120960);
    EXPECT_TRUE(k >= 0 && k < 10) << f["start"].toString().toStdString();
    EXPECT_TRUE(j >= 0 && j < 5) << f["stop"].toString().toStdString();

    EXPECT_EQ(file["name"].toString(), meters[i].sn + ".xlsx");
    EXPECT_EQ(file["mime"].toString(), "application/vnd.ms-excel");
    EXPECT_EQ(file["path1"].toString(), "");
    EXPECT_EQ(file["file"].toString(), QString::fromLatin1(protocols[i].toHex().toUpper()));

    EXPECT_EQ(v["sn"].toString(), meters[i].sn);
    EXPECT_EQ(v["dr"].toString(), "2026-12-14 09:42:30.250");
    EXPECT_EQ(v["start"].toString(), "2026-12-14 09:00:00.000");
    EXPECT_EQ(v["stop"].toString(), "2026-12-14 09:42:30.250");
    EXPECT_EQ(v["stand_id"].toInt(), 17);
    EXPECT_EQ(v["mesto"].toInt(), i + 1);
    EXPECT_EQ(v["result"].toInt(), result);
    EXPECT_EQ(v["methodology_id"].toInt(), 4);
    EXPECT_EQ(v["offset"].toInt(), 360);
    EXPECT_EQ(v["file_id"].toInt(), file["id"].toInt());
  }

  const QJsonObject python = PythonTables(Database());
  EXPECT_EQ(python["user_version"].toInt(), 1);
  EXPECT_EQ(python["foreign_key_faults"].toInt(), 0);
  EXPECT_EQ(python["files"].toArray().size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(python["files"][i]["file"].toString(), QString::fromLatin1(protocols[i].toHex().toUpper()));
    EXPECT_EQ(python["factory_tests_result"][i]["sn"].toString(), meters[i].sn);
    EXPECT_EQ(python["verify_result"][i]["file_id"].toInt(), python["files"][i]["id"].toInt());
  }
}

TEST_F(VerificationDbSqlite, ReportsOfOneSecondGetOneOffsetPairAndTheCLibraryGeneratorIsLeftAlone) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 100);
  std::srand(7);
  const int expectedDraw = std::rand();
  std::srand(7);
  FakeClock.SetNow(EncodeDateTime(2026, 12, 14, 9, 45, 10, 0));
  EXPECT_TRUE(Send(Record(QStringLiteral("A1"), 1, true, path), false));
  FakeClock.SetNow(EncodeDateTime(2026, 12, 14, 9, 45, 10, 999));
  EXPECT_TRUE(Send(Record(QStringLiteral("A2"), 2, true, path), false));
  EXPECT_EQ(std::rand(), expectedDraw);
  const QJsonArray rows = Sqlite3Rows(Database(), "SELECT start, stop FROM factory_tests_result ORDER BY id");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], rows[1]);
}

TEST(VerificationDbOffsets, OneSecondGivesOnePairAndTheSecondsCoverEveryStep) {
  const TDateTime start = EncodeDateTime(2026, 12, 14, 9, 0, 0, 0);
  std::set<int> ks;
  std::set<int> js;
  for (int second = 0; second < 200; ++second) {
    const TDateTime at = EncodeDateTime(2026, 12, 14, 10, 0, 0, 0) + second / 86400.0;
    const verificationdb::TFactoryTimes first = verificationdb::FactoryTimes(start, at);
    const verificationdb::TFactoryTimes late = verificationdb::FactoryTimes(start, at + 0.999 / 86400.0);
    EXPECT_EQ(first.Start, late.Start);
    EXPECT_EQ(first.Stop, late.Stop);
    const double k = ((start - first.Start) - 0.011) / 0.0001;
    const double j = ((start - first.Stop) - 0.0014) / 0.0001;
    EXPECT_NEAR(k, std::round(k), 1e-6);
    EXPECT_NEAR(j, std::round(j), 1e-6);
    ks.insert(static_cast<int>(std::lround(k)));
    js.insert(static_cast<int>(std::lround(j)));
  }
  EXPECT_EQ(ks, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(js, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(VerificationDbSqlite, AFailingThirdInsertLeavesNothingOfThatMeterAndTheNextIsTried) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 2000);
  ASSERT_TRUE(Send(Record(QStringLiteral("first"), 1, true, path), false));
  {
    // The fixture's trigger: the verification record of meter "refused" is rejected.
    QProcess process;
    process.start(Sqlite3Program,
                  {Database(), "CREATE TRIGGER refuse BEFORE INSERT ON verify_result WHEN NEW.sn = 'refused' "
                               "BEGIN SELECT RAISE(ABORT, 'the server refused this meter'); END;"});
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }
  EXPECT_FALSE(Send(Record(QStringLiteral("refused"), 2, true, path), true));
  EXPECT_TRUE(Send(Record(QStringLiteral("third"), 3, false, path), false));

  const QStringList boxes = ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("the server refused this meter")) << boxes[0].toStdString();
  const struct {
    const char* query;
    QStringList sns;
  } tables[] = {
      {"SELECT sn FROM factory_tests_result ORDER BY id", {"first", "third"}},
      {"SELECT sn FROM verify_result ORDER BY id", {"first", "third"}},
      {"SELECT name AS sn FROM files ORDER BY id", {"first.xlsx", "third.xlsx"}},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(table.query);
    QStringList sns;
    for (const QJsonValue row : Sqlite3Rows(Database(), table.query)) sns << row["sn"].toString();
    EXPECT_EQ(sns, table.sns);
  }
}

TEST_F(VerificationDbSqlite, ANameThatIsNotABareFileNameIsRefusedWithTheBoxAndNoFileIsMade) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 10);
  const struct {
    QString baseName;
    bool accepted;
  } cases[] = {
      {"../a", false},
      {"a/b", false},
      {"a\\b", false},
      {"..", false},
      {"a..b", false},
      {".hidden", false},
      {"", false},
      {QStringLiteral("a\tb"), false},
      {QString(101, u'z'), false},
      {QString(100, u'z'), true},
      {"Торвина-2 (копия).v1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseName.toStdString());
    zovtest::Prompts().Clear();
    TDataForSQL record = Record(QStringLiteral("m"), 1, true, path);
    record.baseName = c.baseName;
    EXPECT_EQ(Send(record, !c.accepted), c.accepted);
    EXPECT_EQ(ErrorBoxes().size(), c.accepted ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(Database(c.baseName)), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(Sqlite3Rows(Database(c.baseName), "SELECT sn FROM verify_result").size(), 1);
    }
  }
  // Nothing landed beside or above the database folder.
  EXPECT_EQ(QDir(Home.Path()).entryList({"*.sqlite"}, QDir::Files), QStringList());
  EXPECT_FALSE(QFileInfo::exists(Home.File("a.sqlite")));
}

TEST_F(VerificationDbSqlite, TextsOverTheirSizeAreRefusedBeforeConnecting) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 10);
  const struct {
    const char* title;
    int snLength;
    int nameLength;
    bool accepted;
    const char* parameter;
  } cases[] = {
      {"both at their size", 100, 250, true, ""},
      {"sn one over", 101, 250, false, "@sn"},
      {"name one over", 100, 251, false, "@name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    zovtest::Prompts().Clear();
    QFile::remove(Database());
    TDataForSQL record = Record(QString(c.snLength, u'9'), 1, true, path);
    record.name = QString(c.nameLength, u'n');
    EXPECT_EQ(Send(record, !c.accepted), c.accepted);
    EXPECT_EQ(QFileInfo::exists(Database()), c.accepted);
    if (!c.accepted) {
      const QStringList boxes = ErrorBoxes();
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(c.parameter))) << boxes[0].toStdString();
    }
  }
}

TEST_F(VerificationDbSqlite, FailuresInsideTheTransactionLeaveNothingOfTheMeter) {
  const QString good = Protocol(QStringLiteral("good.xlsx"), 10);
  ASSERT_TRUE(Send(Record(QStringLiteral("kept"), 1, true, good), false));
  const struct {
    const char* title;
    QString path;
    const char* boxHas;
  } cases[] = {
      {"the protocol file is missing", Home.File("missing.xlsx"), "missing.xlsx"},
      {"the protocol is a folder", Home.Path(), "не удалось"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    zovtest::Prompts().Clear();
    EXPECT_FALSE(Send(Record(QStringLiteral("lost"), 2, true, c.path), true));
    const QStringList boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.boxHas))) << boxes[0].toStdString();
    EXPECT_EQ(Sqlite3Rows(Database(), "SELECT sn FROM factory_tests_result").size(), 1);
    EXPECT_EQ(Sqlite3Rows(Database(), "SELECT id FROM files").size(), 1);
  }
}

TEST_F(VerificationDbSqlite, AFileThatIsNotOurDatabaseIsLeftAsItWas) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 10);
  const struct {
    const char* title;
    QStringList setup;  // sqlite3 statements; none: the file holds text
  } cases[] = {
      {"not a database at all", {}},
      {"a later schema version", {"PRAGMA user_version = 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    zovtest::Prompts().Clear();
    QFile::remove(Database());
    QDir().mkpath(Home.File("db"));
    if (c.setup.isEmpty()) {
      QFile file(Database());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(4096, 'x'));
    } else {
      QProcess process;
      process.start(Sqlite3Program, {Database(), c.setup.join(';')});
      ASSERT_TRUE(process.waitForFinished(20000));
    }
    const QByteArray before = FileBytes(Database());
    EXPECT_FALSE(Send(Record(QStringLiteral("m"), 1, true, path), true));
    EXPECT_EQ(ErrorBoxes().size(), 1);
    EXPECT_EQ(FileBytes(Database()), before);
  }
}

TEST_F(VerificationDbSqlite, ALockedFileEndsWithTheBoxAfterTheTimeOutWhileTimersRun) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 10);
  ASSERT_TRUE(Send(Record(QStringLiteral("before"), 1, true, path), false));
  {
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock-holder"));
    holder.setDatabaseName(Database());
    ASSERT_TRUE(holder.open());
    QSqlQuery lock(holder);
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(Send(Record(QStringLiteral("locked"), 2, true, path), true));
    const qint64 waited = elapsed.elapsed();
    EXPECT_GE(waited, 900);  // the busy time-out of 1 s, measured in real time by SQLite
    EXPECT_GE(ticks, 10) << "the window stood still for " << waited << " ms";
    const QStringList boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("locked")) << boxes[0].toStdString();
    lock.exec(QStringLiteral("ROLLBACK"));
    lock = QSqlQuery();
    holder.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("lock-holder"));
  EXPECT_EQ(Sqlite3Rows(Database(), "SELECT sn FROM verify_result").size(), 1);
}

// Any time-out the settings file holds, however large, is a busy wait SQLite can take: a report to a
// free base is stored with each.
TEST_F(VerificationDbSqlite, AnyLoginTimeOutFromTheSettingsFileStoresTheReport) {
  const QString path = Protocol(QStringLiteral("p.xlsx"), 16);
  int mesto = 0;
  for (const char* timeout : {"1", "15", "3000000", "2147483647"}) {
    SCOPED_TRACE(timeout);
    const QString ini = Home.File(QStringLiteral("settings.ini"));
    {
      QFile file(ini);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QByteArray("[OmicronReports]\r\nDbDriver=QSQLITE\r\nDbFolder=") + Home.File("db").toUtf8() +
                 "\r\nDbLoginTimeout=" + timeout + "\r\n");
    }
    OmicronReportSettingsSection().Read(TSettingsFile::Load(ini));
    ASSERT_EQ(OmicronReportSettings().DbLoginTimeout, QByteArray(timeout).toInt());
    EXPECT_TRUE(Send(Record(QStringLiteral("sn") + timeout, ++mesto, true, path), false));
  }
  QString error;
  const QJsonArray verify = Sqlite3Rows(Database(), "SELECT sn FROM verify_result ORDER BY id", &error);
  ASSERT_EQ(verify.size(), 4) << error.toStdString();
  EXPECT_EQ(verify[3].toObject()["sn"].toString(), "sn2147483647");
}

TEST_F(VerificationDbSqlite, AnUnknownDriverIsReportedWithTheBox) {
  TOmicronReportSettings settings = OmicronReportSettings();
  settings.DbDriver = QStringLiteral("QMYSQL");
  SetOmicronReportSettings(settings);
  EXPECT_FALSE(Send(Record(QStringLiteral("m"), 1, true, Protocol(QStringLiteral("p.xlsx"), 10)), true));
  const QStringList boxes = ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("QMYSQL"));
}

}  // namespace

}  // namespace verificationdbsqlitetest
}  // namespace verificationdbtest
