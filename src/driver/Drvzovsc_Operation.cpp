// The shape every driver operation shares: the check of a write's answer code and the decoding
// of a 6-byte date and time from an answer.
#include "driver/Drvzovsc.h"
#include "protocol/IecTime.h"
#include "protocol/MeterFrame.h"

int TDrvZOVSC::CheckWriteResult(QString& message, const QByteArray& answer, int length) {
  using namespace meter_frame;
  // An answer too short to hold its code was not accepted either.
  const int code = (length > AnswerCodeOffset && answer.size() > AnswerCodeOffset)
                       ? static_cast<std::uint8_t>(answer[AnswerCodeOffset])
                       : -1;
  int result = drv_result::Ok;
  if (code != 0) {
    // The Latin "c" in "завершилаcь" is how the system has always written it; log readers search for it.
    message += QStringLiteral(". Операция завершилаcь кодом ошибки ") + QString::number(code);
    result = drv_result::WriteRefused;
  } else {
    message += QStringLiteral(". Операция успешно завершена!");
  }
  log_.WriteText(message);
  return result;
}

int TDrvZOVSC::DecodeTime6Field(QString& message, const QByteArray& answer, TDateTime& dateTime, int length) {
  using namespace meter_frame;
  constexpr int FieldLength = 6;
  const int dataLength = length - AnswerOverhead;
  if (dataLength != FieldLength || answer.size() < AnswerOverhead + FieldLength) {
    message =
        QStringLiteral("Длина поля ") + message + QStringLiteral(" не равна ") + QString::number(FieldLength);
    log_.WriteError(message);
    return drv_result::Failure;
  }
  TTime6 time{};
  for (int i = 0; i < FieldLength; ++i)
    time[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(answer[AnswerDataOffset + i]);
  message += QStringLiteral(" Г.М.Д Ч:М:С  ") + Time6ToText(time);
  int result = drv_result::Ok;
  TDateTime decoded = 0;
  if (Time6Decode(time, decoded)) {
    dateTime = decoded;
  } else {
    message = QStringLiteral("Неверно задано дата или время ") + message;
    result = drv_result::BadDateTime;
  }
  log_.WriteText(message);
  return result;
}
