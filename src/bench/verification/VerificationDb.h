#pragma once
// The verification database report of one meter: three stored-procedure calls (the factory test
// record, the protocol file, the verification record) made in one transaction. The calls are data
// first - procedure, ordered typed parameters with their sizes and directions - and each backend
// maps them: a local SQLite file gets three INSERTs into our own schema, a server reached through
// ODBC gets the procedures themselves. Every value is bound; no configuration or meter text ever
// becomes part of SQL text or of another connection attribute.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/verification/VerificationRunState.h"
#include "shell/OmicronReportSettings.h"

namespace verificationdb {

enum class TParamType { Integer, Text, DateTime, Boolean, Bytes };
enum class TParamDirection { In, InOut };

struct TParam {
  QString Name;  // with its "@"
  TParamType Type = TParamType::Integer;
  TParamDirection Direction = TParamDirection::In;
  /// The declared size: characters of a text, bytes of a blob; 0 where the type has none.
  std::int64_t Size = 0;
  /// A null QVariant of the type's kind is SQL NULL.
  QVariant Value;
};

struct TCall {
  QString Procedure;
  std::vector<TParam> Params;

  TParam* Find(const QString& name);
  const TParam* Find(const QString& name) const;
};

inline const QString FactoryTestsProcedure = QStringLiteral("stand.apend_factory_tests_result_v2");
inline const QString SetFileProcedure = QStringLiteral("stand.set_file");
inline const QString VerifyResultProcedure = QStringLiteral("stand.apend_verify_result_v2");
/// What the server side may rely on, whatever the file really is.
inline const QString ProtocolMime = QStringLiteral("application/vnd.ms-excel");

/// The factory test's start and stop, a quarter of an hour and two minutes before the verification
/// started. The offsets come from our own generator seeded with the clock's whole seconds, so that
/// reports of one second get one pair.
struct TFactoryTimes {
  TDateTime Start = 0;
  TDateTime Stop = 0;
};
TFactoryTimes FactoryTimes(TDateTime verificationStart, TDateTime now);

/// The three calls of one report, in the order they run. The file's bytes are not read here
/// ("@file" is empty); the last call's "@file_id" is set from the second call's "@file_meta_id".
std::vector<TCall> ReportCalls(const TDataForSQL& record, const TFactoryTimes& times);

/// The first text parameter longer than its declared size, as an error text; empty when none.
QString OversizeText(const std::vector<TCall>& calls);

/// Why `baseName` cannot name an SQLite file in its folder; empty when it can: a bare name, not
/// empty, without separators, "..", control characters or a leading '.', at most 100 characters.
QString BaseNameRefusal(const QString& baseName);

/// The ODBC connection string: "DRIVER", "SERVER", "UID" and "PWD" each with its value in braces
/// ('}' doubled), then the administrator's attributes as written. Empty, with the reason in
/// *error, when a value holds a control character.
QString OdbcConnectionString(const QString& driver, const QString& server, const QString& user,
                             const QString& password, const QString& attributes, QString* error);

/// The text with every appearance of the password (as written and in its braced form) replaced by
/// "***", for a driver's message that echoes the connection string.
QString HidePassword(QString text, const QString& password);

/// One report from start to end on the calling thread: the connection (SQLite file or ODBC), one
/// transaction, the three calls, commit. Returns the error's text, empty on success. Nothing of a
/// failed report stays in the database.
QString SendReport(const TDataForSQL& record, const TOmicronReportSettings& settings, TDateTime now);

/// SendReport on a worker thread with its own connection while the calling (user-interface) thread
/// waits handling its events. There is no Cancel: a transaction is not cut in the middle; every step
/// is bounded by the login or busy time-out instead.
QString SendReportPumping(const TDataForSQL& record, const TOmicronReportSettings& settings, TDateTime now);

/// The text of the error box: "Ошибка при работе с БД:", a line feed and the error.
QString ErrorBoxText(const QString& error);

}  // namespace verificationdb
