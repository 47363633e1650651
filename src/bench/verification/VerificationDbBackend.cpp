#include "bench/verification/VerificationDbBackend.h"

#include <QSqlError>
#include <atomic>

namespace verificationdb {

QString UniqueConnectionName() {
  static std::atomic<unsigned> next{0};
  return QStringLiteral("verification-report-") + QString::number(next.fetch_add(1) + 1);
}

QString ErrorText(const QSqlError& error) {
  const QString text = error.text().trimmed();
  return text.isEmpty() ? QStringLiteral("ошибка драйвера базы данных без описания") : text;
}

QString QueryErrorText(const QSqlQuery& query) {
  return ErrorText(query.lastError());
}

TQtSqlBackend::TQtSqlBackend(const QString& driver) : ConnectionName(UniqueConnectionName()) {
  Db = QSqlDatabase::addDatabase(driver, ConnectionName);
}

TQtSqlBackend::~TQtSqlBackend() {
  if (Db.isOpen()) {
    // An ODBC driver may refuse to disconnect while a transaction is open, so it is ended first.
    if (InTransaction) Db.rollback();
    Db.close();
  }
  Db = QSqlDatabase();
  QSqlDatabase::removeDatabase(ConnectionName);
}

QString TQtSqlBackend::Commit() {
  if (!Db.commit()) return ErrorText(Db.lastError());
  InTransaction = false;
  return QString();
}

}  // namespace verificationdb
