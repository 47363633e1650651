#pragma once
// The verification database report against real files: the bench form sends through its record of
// calls (the form's own report), the SQLite file is read back by the sqlite3 program and by
// Python's sqlite3 - readers that are not ours - and the prompt double records the error boxes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "shell/OmicronReportSettings.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace verificationdbtest {

inline const QString Sqlite3Program = QStringLiteral("/usr/bin/sqlite3");
inline const QString Python = QStringLiteral("/usr/bin/python3");
inline const QString BoxStart = QStringLiteral("Ошибка при работе с БД:\n");

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

/// The rows of `query` as the sqlite3 program lists them (its JSON mode); the reason in *error.
inline QJsonArray Sqlite3Rows(const QString& database, const QString& query, QString* error = nullptr) {
  QProcess process;
  process.start(Sqlite3Program, {QStringLiteral("-json"), QStringLiteral("-readonly"), database, query});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) {
    if (error) *error = QString::fromUtf8(process.readAllStandardError());
    return {};
  }
  const QByteArray out = process.readAllStandardOutput().trimmed();
  return out.isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
}

/// The three tables, user_version and the foreign-key check as Python's sqlite3 reads them; blobs
/// as hexadecimal texts.
inline QJsonObject PythonTables(const QString& database) {
  static const char* const script = R"(
import json, sqlite3, sys
con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
out = {'user_version': con.execute('PRAGMA user_version').fetchone()[0],
       'foreign_key_faults': len(con.execute('PRAGMA foreign_key_check').fetchall())}
for table in ('factory_tests_result', 'files', 'verify_result'):
    cur = con.execute('SELECT * FROM "%s" ORDER BY id' % table)
    names = [d[0] for d in cur.description]
    out[table] = [{n: (v.hex().upper() if isinstance(v, bytes) else v) for n, v in zip(names, row)}
                  for row in cur.fetchall()]
print(json.dumps(out))
)";
  QProcess process;
  process.start(Python, {QStringLiteral("-c"), QString::fromLatin1(script), database});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) {
    ADD_FAILURE() << "python3: " << process.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

/// A bench form with the report settings pointing at a fresh folder, the clock standing still.
class TVerificationDb : public ::testing::Test {
 protected:
  void SetUp() override {
    TOmicronReportSettings settings = DefaultOmicronReportSettings();
    settings.DbFolder = Home.File(QStringLiteral("db"));
    settings.DbLoginTimeout = 1;
    SetOmicronReportSettings(settings);
    zovtest::Prompts().Clear();
  }
  void TearDown() override {
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
    ResetOmicronReportSettings();
  }

  QString Database(const QString& baseName = QStringLiteral("torvina")) const {
    return Home.File(QStringLiteral("db/") + baseName + QStringLiteral(".sqlite"));
  }

  /// A protocol file of `size` bytes that cover every byte value, zeros included.
  QString Protocol(const QString& name, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + size) & 0xFF);
    const QString path = Home.File(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }

  /// A report as the run end fills it, for a meter at `mesto` with the protocol at `path`.
  static TDataForSQL Record(const QString& sn, int mesto, bool result, const QString& path) {
    TDataForSQL record;
    record.baseName = QStringLiteral("torvina");
    record.userName = QStringLiteral("stand");
    record.password = QStringLiteral("secret");
    record.name = sn + QStringLiteral(".xlsx");
    record.path = path;
    record.stand_id = 17;
    record.mesto = mesto;
    record.result = result;
    record.methodology_id = 4;
    record.sn = sn;
    record.PoverkaStartData = EncodeDateTime(2026, 12, 14, 9, 0, 0, 0);
    record.PoverkaEndData = EncodeDateTime(2026, 12, 14, 9, 42, 30, 250);
    record.dr = record.PoverkaEndData;
    record.offset = 360;
    return record;
  }

  /// Sends as the run end does; an error box is expected when `box` is set.
  bool Send(const TDataForSQL& record, bool box) {
    if (box) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    return Form.VerificationCalls.SendVerificationReport(record);
  }

  /// The texts of the error boxes shown, after checking that each is an error box with one OK.
  QStringList ErrorBoxes() const {
    QStringList texts;
    for (const zovtest::TPromptRecord& box : zovtest::Prompts().Boxes()) {
      EXPECT_EQ(box.icon, TPromptIcon::Error);
      EXPECT_EQ(box.buttons, TPromptButtons::Ok);
      EXPECT_TRUE(box.text.startsWith(BoxStart)) << box.text.toStdString();
      texts << box.text;
    }
    return texts;
  }

  zovtest::TFreshHome Home;
  TFakeClock FakeClock{EncodeDateTime(2026, 12, 14, 9, 45, 10, 300)};
  TClockScope ClockScope{FakeClock};
  TCntTestNSetupForm Form;
};

}  // namespace verificationdbtest
