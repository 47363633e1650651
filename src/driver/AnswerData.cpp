#include "driver/AnswerData.h"

#include "protocol/MeterFrame.h"

TAnswerData AnswerDataOf(const QByteArray& answer) {
  if (answer.size() < meter_frame::AnswerOverhead) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.constData());
  const int word = (bytes[2] | (bytes[3] << 8)) & 0x1FFF;
  int length = word - 7;
  // The answer check made the word agree with the size; the clamp only guards a caller that skipped it.
  const int room = static_cast<int>(answer.size()) - meter_frame::AnswerOverhead;
  if (length > room) length = room;
  if (length < 0) length = 0;
  return {bytes + meter_frame::AnswerDataOffset, length};
}

bool CheckExactLength(const TAnswerData& answer, int expected, const QString& lengthText, QString& message,
                      TDecodeLog& log) {
  if (answer.length == expected) return true;
  message = lengthText;
  log.Error(message);
  return false;
}

bool CheckMinLength(const TAnswerData& answer, int expected, const QString& lengthText, QString& message,
                    TDecodeLog& log) {
  if (answer.length >= expected) return true;
  message = lengthText;
  log.Error(message);
  return false;
}

int DecodeByteAnswer(const TAnswerData& answer, const QString& lengthText, const QString& resultPrefix,
                     bool isSigned, int& value, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 1, lengthText, message, log)) return 19;
  value = isSigned ? static_cast<std::int8_t>(answer.data[0]) : answer.data[0];
  message = resultPrefix + QString::number(value);
  log.Text(message);
  return 0;
}
