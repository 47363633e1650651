// Current values of class 1 DATA.

#include "driver/CurrentValues.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/RequestDecode.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/MeterFrame.h"

namespace {
constexpr std::uint8_t ObjectAllValues = 27, ObjectMask = 1;
constexpr std::uint8_t OpReadByMask = 7;
constexpr std::uint8_t ValueSelector = 2;  // fixed by the meter for the one-value and all-values reads
}  // namespace

int TDrvZOVSC::ReadCurrentValue(std::uint8_t address, int parameter, QString& message, double& value) {
  const TParamInf* desc = CurrentValueDesc(parameter);
  if (desc == nullptr) return RefuseOutOfRange(*this, message, QStringLiteral("номер параметра"), parameter);
  QByteArray answer;
  const int result =
      Transact(address, AREQUEST, meter_class::Data, static_cast<std::uint8_t>(parameter), meter_op::Read,
               &ValueSelector, 1, QStringLiteral("Запрос параметра : ") + ParamCaptionWithPhase(*desc),
               message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  const int code = DecodeOneCurrentValue(AnswerDataOf(answer), parameter, value, message, log);
  log.ReplayTo(Log());
  return code;
}

int TDrvZOVSC::ReadAllCurrentValues(std::uint8_t address, QString& message, double (&values)[26]) {
  return request_decode::ReadAndDecode(*this, address, meter_class::Data, ObjectAllValues, meter_op::Read,
                                       &ValueSelector, 1, QStringLiteral("Запрос всех текущих показаний"),
                                       message, [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeAllCurrentValues(answerData, values, text, log);
                                       });
}

int TDrvZOVSC::ReadCurrentValuesByMask(std::uint8_t address, const std::uint8_t* mask, int maskLength,
                                       QString& message, double (&values)[37]) {
  if (maskLength < 0 || (maskLength > 0 && mask == nullptr))
    return RefuseOutOfRange(*this, message, QStringLiteral("длина маски"), maskLength);
  return request_decode::ReadAndDecode(*this, address, meter_class::Data, ObjectMask, OpReadByMask, mask,
                                       maskLength, QStringLiteral("Запрос всех текущих показаний по маске"),
                                       message, [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeCurrentValuesByMask(answerData, mask, maskLength,
                                                                          values, text, log);
                                       });
}

int TDrvZOVSC::ReadSelfDiagnosticsWord(std::uint8_t address, QString& message, std::uint32_t& word) {
  double values[26];
  const int result = ReadAllCurrentValues(address, message, values);
  if (result != 0) return result;
  const double value = values[SelfDiagnosticsParameter - 1];
  if (IsMissingValue(value)) {
    message = MeterResponseTexts[drv_result::NoData];
    Log().WriteError(message);
    return drv_result::NoData;
  }
  word = static_cast<std::uint32_t>(value);
  return 0;
}

int TDrvZOVSC::ReadFlashUnprotectedFlag(std::uint8_t address, QString& message, int& unprotected) {
  std::uint32_t word = 0;
  const int result = ReadSelfDiagnosticsWord(address, message, word);
  if (result == 0) unprotected = static_cast<int>((word >> FlashUnprotectedBit) & 1u);
  return result;
}
