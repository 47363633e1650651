#include "bench/verification/VerificationDb.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "bench/verification/VerificationDbBackend.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/FileNameParts.h"
#include "platform/PumpingWait.h"

namespace verificationdb {
namespace {

constexpr std::int64_t TextSizeSn = 100;
constexpr std::int64_t TextSizeName = 250;
constexpr std::int64_t TextSizeMime = 150;
constexpr std::int64_t TextSizePath = 100;
constexpr std::int64_t FileSize = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t IdSize = 10;
constexpr int MaxBaseNameLength = 100;

/// The wall-clock parts of the value; the database takes them as local time, so no zone is applied.
QDateTime ToDateTime(TDateTime value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(value, year, month, day, hour, minute, second, ms);
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

/// A text parameter never goes as SQL NULL: an empty text stays an empty text.
QString Text(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

TParam In(const char* name, TParamType type, const QVariant& value, std::int64_t size = 0) {
  return {QString::fromLatin1(name), type, TParamDirection::In, size, value};
}
TParam Int(const char* name, std::int32_t value) { return In(name, TParamType::Integer, value); }
TParam Flag(const char* name, bool value) { return In(name, TParamType::Boolean, value); }
TParam Moment(const char* name, TDateTime value) { return In(name, TParamType::DateTime, ToDateTime(value)); }
TParam Txt(const char* name, const QString& value, std::int64_t size) {
  return In(name, TParamType::Text, Text(value), size);
}
TParam NullInt(const char* name) { return In(name, TParamType::Integer, QVariant(QMetaType::fromType<int>())); }

bool HasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

/// One attribute of a connection string with its value in braces, so that ';', '=' and blanks stay
/// inside the value; a '}' of the value is doubled.
QString Braced(const QString& name, const QString& value) {
  QString escaped = value;
  escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
  return name + QStringLiteral("={") + escaped + QStringLiteral("};");
}

QString ReadProtocolFile(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return QStringLiteral("не удалось открыть файл протокола ") + path + QStringLiteral(": ") + file.errorString();
  if (file.size() > FileSize) return QStringLiteral("файл протокола больше 2 ГБ: ") + path;
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return QStringLiteral("не удалось прочитать файл протокола ") + path + QStringLiteral(": ") + file.errorString();
  if (bytes.isNull()) bytes = QByteArray("");  // an empty file is an empty blob, not NULL
  return QString();
}

/// The backend the settings choose for this record, or the reason there is none.
std::unique_ptr<TBackend> ChooseBackend(const TDataForSQL& record, const TOmicronReportSettings& settings,
                                        QString& error) {
  if (settings.DbDriver == QStringLiteral("QSQLITE")) {
    error = BaseNameRefusal(record.baseName);
    if (!error.isEmpty()) return nullptr;
    const QString path = settings.DbFolder + QLatin1Char('/') + record.baseName + QStringLiteral(".sqlite");
    if (!QDir().mkpath(settings.DbFolder) || !IsInsideFolder(path, settings.DbFolder)) {
      error = QStringLiteral("недоступна папка базы данных ") + settings.DbFolder;
      return nullptr;
    }
    return MakeSqliteBackend(path, settings.DbLoginTimeout);
  }
  if (settings.DbDriver == QStringLiteral("QODBC")) {
    const QString connection = OdbcConnectionString(settings.OdbcDriver, record.baseName, record.userName,
                                                    record.password, settings.OdbcAttributes, &error);
    if (connection.isEmpty()) return nullptr;
    return MakeOdbcBackend(connection, settings.DbLoginTimeout);
  }
  error = QStringLiteral("неизвестный драйвер базы данных \"") + settings.DbDriver + QLatin1Char('"');
  return nullptr;
}

QString RunCalls(TBackend& backend, std::vector<TCall>& calls, const QString& protocolPath) {
  QString error = backend.Begin();
  if (!error.isEmpty()) return error;
  error = backend.Execute(calls[0], nullptr);
  if (!error.isEmpty()) return error;
  QByteArray bytes;
  error = ReadProtocolFile(protocolPath, bytes);
  if (!error.isEmpty()) return error;
  calls[1].Find(QStringLiteral("@file"))->Value = bytes;
  QVariant fileId;
  error = backend.Execute(calls[1], &fileId);
  if (!error.isEmpty()) return error;
  bool whole = false;
  const qlonglong id = fileId.toLongLong(&whole);
  if (!whole || id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max())
    return QStringLiteral("@file_meta_id не является целым числом: \"") + fileId.toString() + QLatin1Char('"');
  calls[2].Find(QStringLiteral("@file_id"))->Value = static_cast<int>(id);
  error = backend.Execute(calls[2], nullptr);
  if (!error.isEmpty()) return error;
  return backend.Commit();
}

}  // namespace

TParam* TCall::Find(const QString& name) {
  for (TParam& param : Params)
    if (param.Name == name) return &param;
  return nullptr;
}

const TParam* TCall::Find(const QString& name) const { return const_cast<TCall*>(this)->Find(name); }

TFactoryTimes FactoryTimes(TDateTime verificationStart, TDateTime now) {
  const auto ms = static_cast<std::int64_t>(std::llround(now * double(MsPerDay)));
  const std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  std::mt19937 generator(static_cast<std::uint32_t>(seconds));
  const unsigned k = generator() % 10;
  const unsigned j = generator() % 5;
  return {verificationStart - (0.011 + k * 0.0001), verificationStart - (0.0014 + j * 0.0001)};
}

std::vector<TCall> ReportCalls(const TDataForSQL& record, const TFactoryTimes& times) {
  std::vector<TCall> calls;
  calls.push_back({FactoryTestsProcedure,
                   {Txt("@sn", record.sn, TextSizeSn), Moment("@dr", times.Stop), Int("@stand_id", record.stand_id),
                    Int("@mesto", record.mesto), Flag("@result", record.result), Moment("@start", times.Start),
                    Moment("@stop", times.Stop), Int("@stop_cause", 0), Int("@stop_etap", 0),
                    Int("@offset", record.offset), NullInt("@file_id")}});
  calls.push_back({SetFileProcedure,
                   {Txt("@name", record.name, TextSizeName), Txt("@mime", ProtocolMime, TextSizeMime),
                    Txt("@path1", QString(), TextSizePath), In("@file", TParamType::Bytes, QByteArray(""), FileSize),
                    {QStringLiteral("@file_meta_id"), TParamType::Integer, TParamDirection::InOut, IdSize, 0}}});
  calls.push_back({VerifyResultProcedure,
                   {Txt("@sn", record.sn, TextSizeSn), Moment("@dr", record.dr), Int("@stand_id", record.stand_id),
                    Int("@mesto", record.mesto), Flag("@result", record.result),
                    Int("@methodology_id", record.methodology_id), Moment("@start", record.PoverkaStartData),
                    Moment("@stop", record.PoverkaEndData), Int("@stop_cause", 0), Int("@stop_etap", 0),
                    Int("@offset", record.offset), NullInt("@file_id")}});
  return calls;
}

QString OversizeText(const std::vector<TCall>& calls) {
  for (const TCall& call : calls)
    for (const TParam& param : call.Params)
      if (param.Type == TParamType::Text && param.Value.toString().size() > param.Size)
        return QStringLiteral("значение ") + param.Name + QStringLiteral(" длиннее ") + QString::number(param.Size) +
               QStringLiteral(" символов");
  return QString();
}

QString BaseNameRefusal(const QString& baseName) {
  const QString prefix = QStringLiteral("недопустимое имя базы данных \"") + baseName + QStringLiteral("\": ");
  if (baseName.isEmpty()) return QStringLiteral("не задано имя базы данных");
  if (baseName.size() > MaxBaseNameLength)
    return prefix + QStringLiteral("длиннее ") + QString::number(MaxBaseNameLength) + QStringLiteral(" символов");
  if (baseName.contains(u'/') || baseName.contains(u'\\')) return prefix + QStringLiteral("содержит разделитель папок");
  if (baseName.contains(QStringLiteral(".."))) return prefix + QStringLiteral("содержит \"..\"");
  if (baseName.startsWith(u'.')) return prefix + QStringLiteral("начинается с точки");
  if (HasControlCharacter(baseName)) return prefix + QStringLiteral("содержит управляющий символ");
  return QString();
}

QString OdbcConnectionString(const QString& driver, const QString& server, const QString& user,
                             const QString& password, const QString& attributes, QString* error) {
  const struct {
    const char* name;
    const QString& value;
  } parts[] = {{"DRIVER", driver}, {"SERVER", server}, {"UID", user}, {"PWD", password}};
  QString text;
  for (const auto& part : parts) {
    if (HasControlCharacter(part.value)) {
      // The value itself is not repeated: it may be the password.
      if (error != nullptr)
        *error = QStringLiteral("значение ") + QString::fromLatin1(part.name) +
                 QStringLiteral(" строки подключения содержит управляющий символ");
      return QString();
    }
    text += Braced(QString::fromLatin1(part.name), part.value);
  }
  if (HasControlCharacter(attributes)) {
    if (error != nullptr) *error = QStringLiteral("дополнительные атрибуты подключения содержат управляющий символ");
    return QString();
  }
  return text + attributes;
}

QString HidePassword(QString text, const QString& password) {
  if (password.isEmpty()) return text;
  QString braced = password;
  braced.replace(QStringLiteral("}"), QStringLiteral("}}"));
  if (braced != password) text.replace(braced, QStringLiteral("***"));
  text.replace(password, QStringLiteral("***"));
  return text;
}

QString SendReport(const TDataForSQL& record, const TOmicronReportSettings& settings, TDateTime now) {
  std::vector<TCall> calls = ReportCalls(record, FactoryTimes(record.PoverkaStartData, now));
  QString error = OversizeText(calls);
  if (error.isEmpty()) {
    std::unique_ptr<TBackend> backend = ChooseBackend(record, settings, error);
    if (backend) error = RunCalls(*backend, calls, record.path);
  }
  return HidePassword(error, record.password);
}

QString SendReportPumping(const TDataForSQL& record, const TOmicronReportSettings& settings, TDateTime now) {
  std::atomic<bool> done{false};
  QString error;
  TPumpingWait wait([&done] { return done.load(); });
  std::thread worker([&] {
    Clock().ThreadStarted();
    error = SendReport(record, settings, now);
    done.store(true);
    wait.Wake();
  });
  // A Cancel meant for another wait does not cut the transaction: the wait simply goes on. A loop
  // ended from outside cannot be waited in again (it would end at once, over and over): the
  // transaction's own result is then awaited without it, and the report says what it was.
  for (;;) {
    const TPumpingWait::TResult result = wait.Run();
    if (result == TPumpingWait::TResult::Done || result == TPumpingWait::TResult::Interrupted) break;
  }
  worker.join();
  return error;
}

QString ErrorBoxText(const QString& error) { return QStringLiteral("Ошибка при работе с БД:\n") + error; }

}  // namespace verificationdb
