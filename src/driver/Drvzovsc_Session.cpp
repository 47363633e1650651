// Sessions, passwords, the session time-out and the trap journal.

#include <cmath>

#include "driver/AnswerData.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/SessionAnswers.h"
#include "platform/NumberText.h"
#include "platform/Win1251.h"
#include "protocol/MeterFrame.h"

namespace {

bool RefuseLongPassword(TDrvZOVSC& drv, const QString& password, QString& message) {
  if (password.size() <= PasswordSize) return false;
  message = QStringLiteral("Длина пароля больше ") + QString::number(PasswordSize);
  drv.Log().WriteError(message);
  return true;
}

}  // namespace

int TDrvZOVSC::SendPasswordRequest(std::uint8_t address, std::uint8_t command, std::uint8_t classId,
                                   std::uint8_t object, std::uint8_t operation, const QByteArray& data,
                                   int secretFrom, int secretLength, const QString& caption,
                                   QString& message, QByteArray& answer) {
  const std::vector<TMaskRange> secret{{secretFrom, secretLength}};
  return Transact(address, command, classId, object, operation,
                  reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<int>(data.size()), caption,
                  message, answer, secret);
}

int TDrvZOVSC::OpenSession(std::uint8_t address, std::uint8_t level, const QString& password, QString& message) {
  if (RefuseLongPassword(*this, password, message)) return 19;
  QByteArray data(1, static_cast<char>(level));
  data += PasswordBytes(password);
  QByteArray answer;
  const QString caption = QStringLiteral("Открытие сеанса работы");
  const int result = SendPasswordRequest(address, AOPEN, meter_class::Auth, 1, 6, data, 1, PasswordSize,
                                         caption, message, answer);
  data.fill(0);
  if (result != 0) return result;
  message = caption;
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::CloseSession(std::uint8_t address, std::uint8_t /*level*/, const QString& password,
                            QString& message) {
  if (RefuseLongPassword(*this, password, message)) return 19;
  QByteArray answer;
  const QString caption = QStringLiteral("Закрытие сеанса работы");
  const int result =
      Transact(address, ARELEASE, meter_class::Auth, 1, 7, nullptr, 0, caption, message, answer);
  if (result != 0) return result;
  message = caption;
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ReadPreviousAccessLevel(std::uint8_t address, QString& message, std::uint8_t& level) {
  const std::uint8_t selector = 1;
  QByteArray answer;
  const int result = Transact(
      address, AREQUEST, meter_class::Auth, 1, 1, &selector, 1,
      QStringLiteral("Запрос Уровень доступа пользователя при предыдущем подключении"), message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  int value = 0;
  const int code = DecodePreviousAccessLevel(AnswerDataOf(answer), value, message, log);
  log.ReplayTo(Log());
  if (code == 0) level = static_cast<std::uint8_t>(value);
  return code;
}

int TDrvZOVSC::ReadPreviousConnectionTime(std::uint8_t address, QString& message, TDateTime& dateTime) {
  const std::uint8_t selector = 2;
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Auth, 1, 1, &selector, 1,
                              QStringLiteral("Запрос Дата и время предыдущего подключения"), message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Дата и время предыдущего подключения");
  TDateTime value = 0;
  const int code = DecodeTime6Field(message, answer, value, static_cast<int>(answer.size()));
  if (code == 0) dateTime = value;
  return code;
}

int TDrvZOVSC::SetPassword(std::uint8_t address, std::uint8_t level, const QString& currentPassword,
                           const QString& newPassword, QString& message) {
  if (RefuseLongPassword(*this, currentPassword, message)) return 19;
  if (RefuseLongPassword(*this, newPassword, message)) return 19;
  QByteArray data(1, static_cast<char>(level));
  data += PasswordBytes(currentPassword);
  data += PasswordBytes(newPassword);
  QByteArray answer;
  const QString caption = QStringLiteral("Установка пароля");
  const int result = SendPasswordRequest(address, AREQUEST, meter_class::Usr, 1, 7, data, 1, 2 * PasswordSize,
                                         caption, message, answer);
  data.fill(0);
  if (result != 0) return result;
  message = caption;
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ReadSessionTimeout(std::uint8_t address, QString& message, std::uint8_t& seconds) {
  const std::uint8_t selector = 3;
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Usr, 1, 1, &selector, 1,
                              QStringLiteral("Запрос Таймаут сеанса работы"), message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  int value = 0;
  const int code = DecodeSessionTimeout(AnswerDataOf(answer), value, message, log);
  log.ReplayTo(Log());
  if (code == 0) seconds = static_cast<std::uint8_t>(value);
  return code;
}

int TDrvZOVSC::WriteSessionTimeout(std::uint8_t address, QString& message, float seconds) {
  const QString name = QStringLiteral("таймаут сеанса работы");
  // The meter keeps the time-out in one byte: a truncated value outside 0..255 would arrive as another
  // time-out altogether.
  if (std::isnan(seconds) || std::trunc(seconds) < 0 || std::trunc(seconds) > 255)
    return RefuseOutOfRange(*this, message, name, FloatToStr(seconds));
  const std::uint8_t data[2] = {3, static_cast<std::uint8_t>(std::trunc(seconds))};
  QByteArray answer;
  const int result = Transact(
      address, AREQUEST, meter_class::Usr, 1, 2, data, 2,
      QStringLiteral("Установка таймаута сеанса работы ") + FloatToStr(seconds) + QStringLiteral(" сек"),
      message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Установка таймаута сеанса работы");
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ReadTrapJournalApiVersion(std::uint8_t address, QString& message, std::uint8_t& version) {
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Usr, 2, 1, nullptr, 0,
                              QStringLiteral("Запрос версии API доступа к trap-журналу"), message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  int value = 0;
  const int code = DecodeTrapJournalApiVersion(AnswerDataOf(answer), value, message, log);
  log.ReplayTo(Log());
  if (code == 0) version = static_cast<std::uint8_t>(value);
  return code;
}

int TDrvZOVSC::ReadTrapJournalInfo(std::uint8_t address, QString& message, std::uint16_t recordIndex,
                                   std::uint8_t (&block)[12]) {
  std::uint8_t data[2];
  wirele::PutU16(data, recordIndex);
  QByteArray answer;
  const int result = Transact(
      address, AREQUEST, meter_class::Usr, 2, 2, data, 2,
      QStringLiteral("Запрос информации о журнале ловушек Q-92 и записи ") + QString::number(recordIndex),
      message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  const int code = DecodeTrapJournalInfo(AnswerDataOf(answer), block, message, log);
  log.ReplayTo(Log());
  return code;
}

int TDrvZOVSC::ReadTrapJournalRecord(std::uint8_t address, QString& message, const std::uint16_t (&request)[3],
                                     QByteArray& bytes) {
  std::uint8_t data[6];
  for (int i = 0; i < 3; ++i) wirele::PutU16(data + 2 * i, request[i]);
  const QString caption = QStringLiteral("Запрос записи журнала ловушек Q-92 с индексом ") +
                          QString::number(request[0]) + QStringLiteral(", байты с ") + QString::number(request[1]) +
                          QStringLiteral(" по ") + QString::number(int(request[1]) + int(request[2]) - 1);
  QByteArray answer;
  bytes.clear();
  const int result = Transact(address, AREQUEST, meter_class::Usr, 2, 4, data, 6, caption, message, answer);
  if (result != 0) return result;
  const TAnswerData view = AnswerDataOf(answer);
  bytes = QByteArray(reinterpret_cast<const char*>(view.data), view.length);
  return 0;
}

int TDrvZOVSC::ClearTrapJournal(std::uint8_t address, QString& message) {
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Usr, 2, 6, nullptr, 0,
                              QStringLiteral("Удаление записей журнала ловушек"), message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Журнал ловушек очищен");
  Log().WriteText(message);
  return 0;
}
