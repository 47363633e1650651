// The report into a local SQLite file: our own schema, made when the file lacks it, and one INSERT
// per call into the table of its procedure. The in/out file id is the id of the inserted file row.
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "bench/verification/VerificationDbBackend.h"

namespace verificationdb {
namespace {

constexpr int SchemaVersion = 1;

// The schema, fixed texts. The columns carry the parameters' names; "offset" is a keyword of
// SQLite, so every name is quoted. Date-times are texts "yyyy-MM-dd HH:mm:ss.zzz".
const char* const SchemaStatements[] = {
    R"(CREATE TABLE IF NOT EXISTS "files" (
         "id" INTEGER PRIMARY KEY,
         "name" TEXT NOT NULL,
         "mime" TEXT NOT NULL,
         "path1" TEXT NOT NULL,
         "file" BLOB NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS "factory_tests_result" (
         "id" INTEGER PRIMARY KEY,
         "sn" TEXT NOT NULL,
         "dr" TEXT NOT NULL,
         "stand_id" INTEGER NOT NULL,
         "mesto" INTEGER NOT NULL,
         "result" INTEGER NOT NULL,
         "start" TEXT NOT NULL,
         "stop" TEXT NOT NULL,
         "stop_cause" INTEGER NOT NULL,
         "stop_etap" INTEGER NOT NULL,
         "offset" INTEGER NOT NULL,
         "file_id" INTEGER REFERENCES "files"("id")))",
    R"(CREATE TABLE IF NOT EXISTS "verify_result" (
         "id" INTEGER PRIMARY KEY,
         "sn" TEXT NOT NULL,
         "dr" TEXT NOT NULL,
         "stand_id" INTEGER NOT NULL,
         "mesto" INTEGER NOT NULL,
         "result" INTEGER NOT NULL,
         "methodology_id" INTEGER NOT NULL,
         "start" TEXT NOT NULL,
         "stop" TEXT NOT NULL,
         "stop_cause" INTEGER NOT NULL,
         "stop_etap" INTEGER NOT NULL,
         "offset" INTEGER NOT NULL,
         "file_id" INTEGER NOT NULL REFERENCES "files"("id")))",
    "PRAGMA user_version = 1",
};

QString TableOf(const QString& procedure) {
  if (procedure == FactoryTestsProcedure) return QStringLiteral("factory_tests_result");
  if (procedure == SetFileProcedure) return QStringLiteral("files");
  if (procedure == VerifyResultProcedure) return QStringLiteral("verify_result");
  return QString();
}

/// The value as the column stores it: date-times as sortable texts, flags as 0 and 1.
QVariant ColumnValue(const TParam& param) {
  if (param.Value.isNull()) return param.Value;
  switch (param.Type) {
    case TParamType::DateTime:
      return param.Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case TParamType::Boolean:
      return param.Value.toBool() ? 1 : 0;
    default:
      return param.Value;
  }
}

/// The seconds a busy base is waited for, in the milliseconds SQLite takes (an int): any count of
/// seconds the settings hold, multiplied without overflow and kept within that range.
int SqliteBusyTimeoutMs(int busySeconds) {
  const std::int64_t ms = std::int64_t{busySeconds} * 1000;
  return static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
}

class TSqliteBackend final : public TQtSqlBackend {
 public:
  TSqliteBackend(const QString& path, int busySeconds) : TQtSqlBackend(QStringLiteral("QSQLITE")) {
    Db.setDatabaseName(path);
    Db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(SqliteBusyTimeoutMs(busySeconds)));
  }

  QString Begin() override {
    if (!Db.isValid()) return QStringLiteral("драйвер QSQLITE недоступен");
    if (!Db.open()) return ErrorText(Db.lastError());
    QSqlQuery query(Db);
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) return QueryErrorText(query);
    // Taken at once for writing: a reader turning writer later could fail without waiting.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) return QueryErrorText(query);
    InTransaction = true;
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) return QueryErrorText(query);
    const int version = query.value(0).toInt();
    if (version == SchemaVersion) return QString();
    if (version != 0)
      return QStringLiteral("файл базы данных другой версии (") + QString::number(version) + QLatin1Char(')');
    for (const char* statement : SchemaStatements)
      if (!query.exec(QString::fromLatin1(statement))) return QueryErrorText(query);
    return QString();
  }

  QString Execute(const TCall& call, QVariant* out) override {
    const QString table = TableOf(call.Procedure);
    if (table.isEmpty()) return QStringLiteral("неизвестная процедура ") + call.Procedure;
    static const QRegularExpression bareName(QStringLiteral("^@[a-z_0-9]+$"));
    QStringList columns;
    std::vector<const TParam*> bound;
    bool hasOut = false;
    for (const TParam& param : call.Params) {
      if (!bareName.match(param.Name).hasMatch()) return QStringLiteral("недопустимое имя параметра ") + param.Name;
      if (param.Direction == TParamDirection::InOut) {
        hasOut = true;  // the row's own id
        continue;
      }
      columns << QLatin1Char('"') + param.Name.mid(1) + QLatin1Char('"');
      bound.push_back(&param);
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    QSqlQuery query(Db);
    if (!query.prepare(QStringLiteral("INSERT INTO \"") + table + QStringLiteral("\" (") + columns.join(u',') +
                       QStringLiteral(") VALUES (") + marks.join(u',') + QLatin1Char(')')))
      return QueryErrorText(query);
    for (std::size_t i = 0; i < bound.size(); ++i) query.bindValue(static_cast<int>(i), ColumnValue(*bound[i]));
    if (!query.exec()) return QueryErrorText(query);
    if (hasOut && out != nullptr) *out = query.lastInsertId();
    return QString();
  }
};

}  // namespace

std::unique_ptr<TBackend> MakeSqliteBackend(const QString& path, int busySeconds) {
  return std::make_unique<TSqliteBackend>(path, busySeconds);
}

}  // namespace verificationdb
