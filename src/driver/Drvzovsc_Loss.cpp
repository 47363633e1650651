// Loss-profile settings: classes 17 LOSS and 18 LOSS2, class 14 ops 13 and 14.

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/LossProfileAnswers.h"
#include "driver/MeterClasses.h"
#include "driver/WireLe.h"
#include "protocol/MeterFrame.h"

namespace {
const QString ReadCaption = QStringLiteral("Запрос параметра : ");

/// One answer decoder bound to the caller's fields it fills.
template <class TDecode, class... TOut>
std::function<int(const TAnswerData&, QString&, TDecodeLog&)> Decoder(TDecode decode, TOut&... out) {
  return [decode, &out...](const TAnswerData& data, QString& message, TDecodeLog& log) {
    return decode(data, out..., message, log);
  };
}
}  // namespace

int TDrvZOVSC::LossRead(std::uint8_t address, std::uint8_t classId, std::uint8_t object, std::uint8_t operation,
                        const std::uint8_t* data, int length, QString& message, QByteArray& answer) {
  return Transact(address, AREQUEST, classId, object, operation, data, length, ReadCaption, message, answer);
}

int TDrvZOVSC::LossDecodedRead(std::uint8_t address, std::uint8_t classId, std::uint8_t object,
                               std::uint8_t operation, const std::uint8_t* data, int length, QString& message,
                               const TLossDecode& decode) {
  QByteArray answer;
  const int result = LossRead(address, classId, object, operation, data, length, message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  const int code = decode(AnswerDataOf(answer), message, log);
  log.ReplayTo(Log());
  return code;
}

int TDrvZOVSC::LossWrite(std::uint8_t address, std::uint8_t classId, std::uint8_t object, std::uint8_t operation,
                         const std::uint8_t* data, int length, const QString& caption, const QString& done,
                         QString& message) {
  QByteArray answer;
  const int result =
      Transact(address, AREQUEST, classId, object, operation, data, length, caption, message, answer);
  if (result != 0) return result;
  message = done;
  return 0;
}

int TDrvZOVSC::ReadLossProfileInterval(std::uint8_t address, QString& message, double& interval) {
  const std::uint8_t selector = 1;
  return LossDecodedRead(address, meter_class::Loss, 1, 2, &selector, 1, message,
                         Decoder(DecodeLossProfileInterval, interval));
}

int TDrvZOVSC::CheckLossProfileSupport(std::uint8_t address, QString& message) {
  const std::uint8_t selector = 1;
  QByteArray answer;
  const int result = LossRead(address, meter_class::Loss, 1, 2, &selector, 1, message, answer);
  // "No requested data" still proves the meter knows the request, so it has the loss function.
  return result == drv_result::NoData ? 0 : result;
}

int TDrvZOVSC::WriteLossProfileSetting(std::uint8_t address, QString& message, std::uint8_t interval) {
  const std::uint8_t data[2] = {1, interval};
  return LossWrite(address, meter_class::Loss, 1, 1, data, 2, QStringLiteral("Установка  параметров...."),
                   QStringLiteral("Установка параметров...."), message);
}

int TDrvZOVSC::ReadLossSliceLastIndex(std::uint8_t address, QString& message, std::uint32_t& index) {
  const std::uint8_t selector = 0;
  return LossDecodedRead(address, meter_class::Loss, 1, 3, &selector, 1, message,
                         Decoder(DecodeLossSliceLastIndex, index));
}

int TDrvZOVSC::ReadLossSliceCount(std::uint8_t address, QString& message, std::uint32_t& count) {
  return LossDecodedRead(address, meter_class::Loss, 1, 4, nullptr, 0, message,
                         Decoder(DecodeLossSliceCount, count));
}

int TDrvZOVSC::ReadLossProfileState(std::uint8_t address, QString& message) {
  const std::uint8_t selector = 0;
  return LossDecodedRead(address, meter_class::Loss, 1, 6, &selector, 1, message,
                         Decoder(DecodeLossCoefficient, LossProfile.LossCoefficient));
}

int TDrvZOVSC::WriteLossProfileThresholds(std::uint8_t address, QString& message, int group, std::uint32_t upper,
                                          std::uint32_t lower) {
  // The group is the object number; another number would address some other object of class 18.
  if (group < 1 || group > 3) return RefuseOutOfRange(*this, message, QStringLiteral("группа порогов"), group);
  std::uint8_t data[9] = {1};
  wirele::PutU32(data + 1, upper);
  wirele::PutU32(data + 5, lower);
  return LossWrite(address, meter_class::Loss2, static_cast<std::uint8_t>(group), 1, data, 9,
                   QStringLiteral("Установка порогов..."), QStringLiteral("Установка порогов..."), message);
}

int TDrvZOVSC::ReadLossProfileThresholds(std::uint8_t address, QString& message, double& upper, double& lower,
                                         int group) {
  if (group < 1 || group > 3) return RefuseOutOfRange(*this, message, QStringLiteral("группа порогов"), group);
  const std::uint8_t selector = 1;
  return LossDecodedRead(address, meter_class::Loss2, static_cast<std::uint8_t>(group), 2, &selector, 1,
                         message, Decoder(DecodeLossThresholds, upper, lower));
}

int TDrvZOVSC::ReadLossSeasonSettings(std::uint8_t address, QString& message, std::uint8_t (&settings)[6]) {
  const std::uint8_t selector = 0;
  return LossDecodedRead(address, meter_class::IntrvlLoss, 1, 14, &selector, 1, message,
                         Decoder(DecodeLossSeasonSettings, settings));
}

int TDrvZOVSC::WriteLossSeasonSettings(std::uint8_t address, QString& message, const std::uint8_t (&settings)[6]) {
  return LossWrite(address, meter_class::IntrvlLoss, 1, 13, settings, 6,
                   QStringLiteral("Установка  параметров...."), QStringLiteral("Установка параметров...."),
                   message);
}
