#pragma once
// A connection that runs the report's calls: the SQLite file or the ODBC server. Each backend owns
// its own Qt SQL connection, made and dropped on the thread that uses it.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

#include "bench/verification/VerificationDb.h"

namespace verificationdb {

class TBackend {
 public:
  virtual ~TBackend() = default;
  /// Opens the connection and begins the transaction. The error's text, empty on success.
  virtual QString Begin() = 0;
  /// Runs one call. The value of its in/out parameter, if it has one, goes to *out.
  virtual QString Execute(const TCall& call, QVariant* out) = 0;
  /// Commits the transaction. Until then, dropping the backend discards it.
  virtual QString Commit() = 0;
};

/// A backend over one Qt SQL connection of its own name. Dropping it rolls back a transaction that was
/// begun and not committed, closes the connection and removes it.
class TQtSqlBackend : public TBackend {
 public:
  explicit TQtSqlBackend(const QString& driver);
  ~TQtSqlBackend() override;
  TQtSqlBackend(const TQtSqlBackend&) = delete;
  TQtSqlBackend& operator=(const TQtSqlBackend&) = delete;
  QString Commit() override;

 protected:
  QSqlDatabase Db;
  bool InTransaction = false;

 private:
  QString ConnectionName;
};

/// The SQLite file at `path` (our schema made when missing); locks wait up to busySeconds.
std::unique_ptr<TBackend> MakeSqliteBackend(const QString& path, int busySeconds);
/// The server reached with `connectionString` (built by OdbcConnectionString); login within loginSeconds.
std::unique_ptr<TBackend> MakeOdbcBackend(const QString& connectionString, int loginSeconds);

/// The error's text; a failure never reads as success, so a driver that gives no text gets ours.
QString ErrorText(const QSqlError& error);
/// The text of the query's last error, as ErrorText gives it.
QString QueryErrorText(const QSqlQuery& query);

/// A connection name no other connection of the process has.
QString UniqueConnectionName();

}  // namespace verificationdb
