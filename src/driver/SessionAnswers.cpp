#include "driver/SessionAnswers.h"

#include <cstring>

#include "platform/Win1251.h"

QByteArray PasswordBytes(const QString& password) {
  QByteArray bytes = EncodeWin1251(password.left(PasswordSize));
  bytes.resize(PasswordSize, '\0');
  return bytes;
}

int DecodePreviousAccessLevel(const TAnswerData& answer, int& level, QString& message, TDecodeLog& log) {
  return DecodeByteAnswer(
      answer, QStringLiteral("Длина поля уровень доступа пользователя при предыдущем подключении не равна 1"),
      QStringLiteral("Уровень доступа пользователя при предыдущем подключении "), false, level, message, log);
}

int DecodeSessionTimeout(const TAnswerData& answer, int& seconds, QString& message, TDecodeLog& log) {
  return DecodeByteAnswer(answer, QStringLiteral("Длина поля таймаута сеанса работы не равна 1"),
                          QStringLiteral("Таймаут сеанса работы (сек) "), false, seconds, message, log);
}

int DecodeTrapJournalApiVersion(const TAnswerData& answer, int& version, QString& message, TDecodeLog& log) {
  return DecodeByteAnswer(answer, QStringLiteral("Длина поля API доступа к trap-журналу не равна 1"),
                          QStringLiteral("Версия API доступа к trap-журналу - "), false, version, message, log);
}

int DecodeTrapJournalInfo(const TAnswerData& answer, std::uint8_t (&block)[12], QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 12,
                        QStringLiteral("Длина структуры информации о журнале ловушек Q-92 и записи не равна ") +
                            QString::number(12),
                        message, log))
    return 19;
  std::memcpy(block, answer.data, 12);
  return 0;
}
