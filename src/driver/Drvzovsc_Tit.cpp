#include "driver/Drvzovsc.h"
#include "driver/MeterClasses.h"
#include "driver/RequestDecode.h"
#include "driver/TitAnswers.h"
#include "driver/TitRecords.h"

namespace {
constexpr std::uint8_t ObjectTit = 1;
}  // namespace

int TDrvZOVSC::ReadTitParameters(std::uint8_t address, QString& message, std::vector<TTitParameters>& records,
                                 std::uint16_t& queueDepth, std::uint16_t& scheme) {
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Tit, ObjectTit, 6, {}, QStringLiteral("Запрос параметров ТИТ "), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodeTitParametersAnswer(answer, records, queueDepth, scheme, text, log);
      });
}

int TDrvZOVSC::WriteTitParameters(std::uint8_t address, const std::vector<TTitParameters>& records,
                                  std::uint16_t queueDepth, std::uint16_t scheme, QString& message) {
  const auto block = EncodeTitParameterBlock(records, queueDepth, scheme);
  QByteArray answer;
  const int result =
      Transact(address, request_decode::Request, meter_class::Tit, ObjectTit, 7, block.data(),
               static_cast<int>(block.size()), QStringLiteral("Параметры ТИТ"), message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Параметры ТИТ установлены");
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ReadTitEventBuffer(std::uint8_t address, std::uint32_t first, QString& message,
                                  std::vector<TEventTitRec>& events, std::uint32_t& numRest) {
  events.clear();
  // Only the low byte travels; the page's own first number is checked against the whole one.
  const QByteArray data(1, static_cast<char>(first & 0xFF));
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Tit, ObjectTit, 8, data,
      QStringLiteral("Запрос буфера событий с №") + QString::number(first), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodeTitEventBufferAnswer(answer, first, events, numRest, text, log);
      });
}

int TDrvZOVSC::AcknowledgeTitEvents(std::uint8_t address, QString& message) {
  QByteArray answer;
  return Transact(address, request_decode::Request, meter_class::Tit, ObjectTit, 10, nullptr, 0,
                  QStringLiteral("квитирование событий"), message, answer);
}
