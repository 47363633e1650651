// The report to a server through ODBC: the stored procedures themselves, each as one CALL with
// every parameter bound in its order ("@RETURN_VALUE" is not read, so it is not bound).
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "bench/verification/VerificationDbBackend.h"

namespace verificationdb {
namespace {

class TOdbcBackend final : public TQtSqlBackend {
 public:
  TOdbcBackend(const QString& connectionString, int loginSeconds) : TQtSqlBackend(QStringLiteral("QODBC")) {
    // The whole string, credentials included: a user name or password set apart would be appended
    // by the driver without braces.
    Db.setDatabaseName(connectionString);
    Db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(loginSeconds));
  }

  QString Begin() override {
    if (!Db.isValid()) return QStringLiteral("драйвер QODBC недоступен");
    if (!Db.open()) return ErrorText(Db.lastError());
    if (!Db.transaction()) return ErrorText(Db.lastError());
    InTransaction = true;
    return QString();
  }

  QString Execute(const TCall& call, QVariant* out) override {
    QStringList marks;
    for (std::size_t i = 0; i < call.Params.size(); ++i) marks << QStringLiteral("?");
    QSqlQuery query(Db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("{CALL ") + call.Procedure + QLatin1Char('(') + marks.join(u',') +
                       QStringLiteral(")}")))
      return QueryErrorText(query);
    int outIndex = -1;
    for (std::size_t i = 0; i < call.Params.size(); ++i) {
      const TParam& param = call.Params[i];
      const bool inOut = param.Direction == TParamDirection::InOut;
      if (inOut) outIndex = static_cast<int>(i);
      query.bindValue(static_cast<int>(i), param.Value, inOut ? QSql::InOut : QSql::In);
    }
    if (!query.exec()) return QueryErrorText(query);
    if (outIndex >= 0 && out != nullptr) *out = query.boundValue(outIndex);
    return QString();
  }
};

}  // namespace

std::unique_ptr<TBackend> MakeOdbcBackend(const QString& connectionString, int loginSeconds) {
  return std::make_unique<TOdbcBackend>(connectionString, loginSeconds);
}

}  // namespace verificationdb
