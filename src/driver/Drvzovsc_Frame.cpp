// The frame routines of the meter driver: the CRC of an outgoing frame, the answer's length word
// and the answer check.
#include "driver/Drvzovsc.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/MeterFrame.h"
#include "protocol/ZovCrc16.h"

int TDrvZOVSC::AppendCrc(std::uint8_t* buffer, int total) {
  if (buffer == nullptr || total < 2) return 0;
  StoreCrc16(buffer, static_cast<std::size_t>(total));
  return 2;
}

int TDrvZOVSC::ParseAnswerWord(const QByteArray& frame, int& command) const {
  using namespace meter_frame;
  std::uint16_t word = 0;
  if (!ReadWord(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                static_cast<std::size_t>(frame.size()), word)) {
    command = 0;
    return -1;
  }
  command = word >> CommandShift;
  return (word & LengthMask) - (AnswerOverhead - 4);
}

int TDrvZOVSC::AnswerDataLength(const QByteArray& frame) const {
  int command = 0;
  return ParseAnswerWord(frame, command);
}

int TDrvZOVSC::ValidateAnswer(QByteArray& frame, QString& message, TCrcExtent extent) {
  return ValidateAnswer(reinterpret_cast<std::uint8_t*>(frame.data()), static_cast<int>(frame.size()),
                        message, extent);
}

QString TDrvZOVSC::EchoMismatchText(const std::uint8_t* answer, int answerKind) const {
  using namespace meter_frame;
  // Each pair shows the answer's value, then the request's; a request too short to hold a field
  // (none was sent) shows "-" there.
  const auto* request = reinterpret_cast<const std::uint8_t*>(requestCopy_.constData());
  const auto size = static_cast<std::size_t>(requestCopy_.size());
  std::uint16_t requestWord = 0;
  const QString requestKind = ReadWord(request, size, requestWord)
                                  ? QString::number(requestWord >> CommandShift)
                                  : QStringLiteral("-");
  auto pair = [&](int offset) {
    const QString asked =
        size > static_cast<std::size_t>(offset) ? QString::number(request[offset]) : QStringLiteral("-");
    return QString::number(answer[offset]) + QLatin1Char(',') + asked;
  };
  return QString::number(answerKind) + QLatin1Char(',') + requestKind + QLatin1Char(' ') + pair(ClassOffset) +
         QLatin1Char(' ') + pair(ObjectOffset) + QLatin1Char(' ') + pair(OperationOffset);
}

int TDrvZOVSC::ValidateAnswer(std::uint8_t* frame, int length, QString& message, TCrcExtent extent) {
  using namespace meter_frame;
  if (frame == nullptr || length < AnswerOverhead) {
    message = QStringLiteral("Слишком короткое сообщение! 11 > ") + QString::number(length);
    log_.WriteError(message);
    return drv_result::Failure;
  }

  const bool canExtent = extent == TCrcExtent::Channel && channelType_ == CanChannel;
  const int crcStart = canExtent ? 1 : 0;
  const std::uint16_t crc = CalcCrc16(frame + crcStart, static_cast<std::size_t>(length - 2 - crcStart));
  const std::uint16_t stored = static_cast<std::uint16_t>(frame[length - 2] | (frame[length - 1] << 8));
  if (crc != stored) {
    message = QStringLiteral("Неверное CRC!");
    log_.WriteEntry(message);
    return drv_result::CrcError;
  }
  // The converter passes only frames with flags 2, so a CAN answer never shows its answer bit.
  if (canExtent) frame[FlagsOffset] = AnswerFlag;

  if ((frame[FlagsOffset] & AnswerFlag) == 0) {
    message = QStringLiteral(
        "Вместо ответа принята команда (возможно в канале работает ещё одно master устройство)!");
    log_.WriteError(message);
    return drv_result::Failure;
  }

  std::uint16_t word = 0;
  ReadWord(frame, static_cast<std::size_t>(length), word);
  const int wordLength = word & LengthMask;
  if (length != wordLength + 4) {
    message = QStringLiteral("Неверно указана длина сообщения! len=") + QString::number(wordLength);
    log_.WriteError(message);
    return drv_result::Failure;
  }

  const int kind = word >> CommandShift;
  if (kind < AOPEN || kind > ARESPONSE) {
    message = QStringLiteral("Неподдерживаемый код команды! код=") + QString::number(kind);
    log_.WriteError(message);
    return drv_result::Failure;
  }

  // Neither the address nor the command kind is compared: meters answer group and just-changed
  // addresses from their own address, and an answer carries kind 4 whatever the request's kind.
  const bool echoed = requestCopy_.size() > OperationOffset &&
                      frame[ClassOffset] == static_cast<std::uint8_t>(requestCopy_[ClassOffset]) &&
                      frame[ObjectOffset] == static_cast<std::uint8_t>(requestCopy_[ObjectOffset]) &&
                      frame[OperationOffset] == static_cast<std::uint8_t>(requestCopy_[OperationOffset]);
  if (!echoed) {
    message = QStringLiteral("Заголовок ответного сообщения не идентичен команде! ") +
              EchoMismatchText(frame, kind);
    log_.WriteError(message);
    return drv_result::Failure;
  }

  log_.WriteLine(QStringLiteral("Адрес устройства: ") + QString::number(frame[AddressOffset]) +
                 QStringLiteral(" Длина ответа: ") + QString::number(wordLength) +
                 QStringLiteral(" Код ответа: ") + FrameKindNames[static_cast<std::size_t>(kind - 1)]);
  log_.WriteText(QStringLiteral("Класс параметров: ") + CommandGroupCaption(frame[ClassOffset]) +
                 QStringLiteral(" Объект: ") + QString::number(frame[ObjectOffset]));

  int code = frame[AnswerCodeOffset];
  if (code == drv_result::MeterNoDataCode) code = drv_result::NoData;
  int result = code;
  if (code < static_cast<int>(MeterResponseTexts.size())) {
    message = QStringLiteral("Ответ счетчика - ") + MeterResponseTexts[static_cast<std::size_t>(code)];
  } else {
    message = QStringLiteral("Ответ счетчика - ") + QStringLiteral("Неизвестный код ответа ") +
              QString::number(code);
    result = drv_result::Failure;
  }
  if (code != 0) log_.WriteText(message);
  return result;
}
