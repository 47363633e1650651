#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/PkeAnswers.h"
#include "driver/PkeRecords.h"
#include "driver/RequestDecode.h"
#include "driver/WireLe.h"
#include "platform/NumberText.h"

namespace {

constexpr std::uint8_t ObjectNominalVoltage = 46;
constexpr std::uint8_t ObjectAveragingTime = 47;
constexpr std::uint8_t ObjectFrequencyThresholds = 48;
constexpr std::uint8_t ObjectVoltageThresholds = 49;
constexpr int ByteMax = 0xFF;
constexpr int WordMax = 0xFFFF;

const QString FrequencyName = QStringLiteral("Группа порогов по частоте");
const QString VoltageName = QStringLiteral("Группа порогов по напряжению");

QByteArray FloatBytes(const float* values, int count) {
  QByteArray bytes(4 * count, '\0');
  for (int i = 0; i < count; ++i) wirele::PutF32(reinterpret_cast<std::uint8_t*>(bytes.data()) + 4 * i, values[i]);
  return bytes;
}

}  // namespace

int TDrvZOVSC::ReadPkeEventRecord(std::uint8_t address, int journal, int index, QString& message,
                                  TEventRecPKE& record) {
  if (journal < 0 || journal > ByteMax)
    return RefuseOutOfRange(*this, message, QStringLiteral("Номер журнала"), journal);
  if (index < 0 || index > WordMax) return RefuseOutOfRange(*this, message, QStringLiteral("Номер записи"), index);
  QByteArray data(2, '\0');
  wirele::PutU16(reinterpret_cast<std::uint8_t*>(data.data()), static_cast<std::uint16_t>(index));
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Pke, static_cast<std::uint8_t>(journal), 6, data,
      QStringLiteral("Запрос ") + PkeEventRecordText(journal, index), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodePkeEventRecordAnswer(answer, journal, index, record, text, log);
      });
}

int TDrvZOVSC::ReadPkeJournalRecordCount(std::uint8_t address, int journal, QString& message,
                                         std::uint32_t& count) {
  if (journal < 0 || journal > ByteMax)
    return RefuseOutOfRange(*this, message, QStringLiteral("Номер журнала"), journal);
  const QString text = PkeJournalCountText(journal);
  return request_decode::ReadAndDecode(*this, address, meter_class::Pke, static_cast<std::uint8_t>(journal),
                                       7, {}, QStringLiteral("Запрос ") + text, message,
                                       [&](const TAnswerData& answer, QString& out, TDecodeLog& log) {
                                         return DecodePkeCountAnswer(answer, text, {}, count, out, log);
                                       });
}

int TDrvZOVSC::ReadPkeDailyRecord(std::uint8_t address, int parameter, int index, QString& message,
                                  TArhDayRecPKE& record) {
  // The parameter picks the element of DeviationTime the answer goes to.
  if (parameter < 1 || parameter > static_cast<int>(TArhDayRecPKE::ParameterCount))
    return RefuseOutOfRange(*this, message, QStringLiteral("Номер параметра"), parameter);
  if (index < 0 || index > ByteMax) return RefuseOutOfRange(*this, message, QStringLiteral("Номер записи"), index);
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Pke, static_cast<std::uint8_t>(parameter), 8,
      QByteArray(1, static_cast<char>(index)),
      QStringLiteral("Запрос ") + PkeDailyRecordText(parameter, index), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodePkeDailyRecordAnswer(answer, parameter, index, record, text, log);
      });
}

int TDrvZOVSC::ReadPkeDailyAllRecordCount(std::uint8_t address, QString& message, std::uint32_t& count) {
  const QString text = PkeDailyAllCountText();
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Pke, 1, 11, {}, QStringLiteral("Запрос ") + text, message,
      [&](const TAnswerData& answer, QString& out, TDecodeLog& log) {
        return DecodePkeCountAnswer(answer, text, QStringLiteral(" : "), count, out, log);
      });
}

int TDrvZOVSC::ReadPkeDailyAllRecord(std::uint8_t address, int index, QString& message, TArhDayRecPKE& record) {
  if (index < 0 || index > ByteMax) return RefuseOutOfRange(*this, message, QStringLiteral("Номер записи"), index);
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Pke, 1, 10, QByteArray(1, static_cast<char>(index)),
      QStringLiteral("Запрос ") + PkeDailyAllRecordText(index), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodePkeDailyAllRecordAnswer(answer, index, record, text, log);
      });
}

int TDrvZOVSC::ReadCurrentPkeData(std::uint8_t address, QString& message, float (&values)[10]) {
  return request_decode::ReadAndDecode(*this, address, meter_class::Pke, 1, 9, {},
                                       QStringLiteral("Запрос Текущие данные ПКЭ "), message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeCurrentPkeAnswer(answer, values, text, log);
                                       });
}

int TDrvZOVSC::ReadNominalVoltage(std::uint8_t address, QString& message, float& voltage) {
  return request_decode::ReadAndDecode(*this, address, meter_class::Prm, ObjectNominalVoltage, 1,
                                       meter_class::PrmSelectorOnly(),
                                       QStringLiteral("Запрос Номинальное напряжение "), message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeNominalVoltageAnswer(answer, voltage, text, log);
                                       });
}

int TDrvZOVSC::WriteNominalVoltage(std::uint8_t address, QString& message, float voltage) {
  return WritePkeSetting(address, ObjectNominalVoltage, FloatBytes(&voltage, 1),
                         QStringLiteral("Номинальное напряжение : ") + FloatToStr(static_cast<double>(voltage)),
                         QStringLiteral("Номинальное напряжение"), message);
}

int TDrvZOVSC::ReadPkeAveragingTime(std::uint8_t address, QString& message, int& timeF, int& timeU) {
  return request_decode::ReadAndDecode(*this, address, meter_class::Prm, ObjectAveragingTime, 1,
                                       meter_class::PrmSelectorOnly(),
                                       QStringLiteral("Запрос Время усреднения "), message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodePkeAveragingTimeAnswer(answer, timeF, timeU, text, log);
                                       });
}

int TDrvZOVSC::WritePkeAveragingTime(std::uint8_t address, QString& message, int timeF, int timeU) {
  // Each time travels in one byte: a larger value would set another time than the one asked for.
  if (timeF < 0 || timeF > ByteMax)
    return RefuseOutOfRange(*this, message, QStringLiteral("Время усреднения F"), timeF);
  if (timeU < 0 || timeU > ByteMax)
    return RefuseOutOfRange(*this, message, QStringLiteral("Время усреднения U"), timeU);
  QByteArray value;
  value.append(static_cast<char>(timeF));
  value.append(static_cast<char>(timeU));
  return WritePkeSetting(address, ObjectAveragingTime, value,
                         QStringLiteral("Время усреднения F : ") + QString::number(timeF) + QStringLiteral(" U : ") +
                             QString::number(timeU),
                         QStringLiteral("Время усреднения"), message);
}

int TDrvZOVSC::ReadFrequencyThresholds(std::uint8_t address, QString& message, float (&thresholds)[4]) {
  return ReadPkeThresholds(address, ObjectFrequencyThresholds, FrequencyName, message, thresholds);
}

int TDrvZOVSC::WriteFrequencyThresholds(std::uint8_t address, QString& message, const float (&thresholds)[4]) {
  return WritePkeThresholds(address, ObjectFrequencyThresholds, FrequencyName, message, thresholds);
}

int TDrvZOVSC::ReadVoltageThresholds(std::uint8_t address, QString& message, float (&thresholds)[4]) {
  return ReadPkeThresholds(address, ObjectVoltageThresholds, VoltageName, message, thresholds);
}

int TDrvZOVSC::WriteVoltageThresholds(std::uint8_t address, QString& message, const float (&thresholds)[4]) {
  return WritePkeThresholds(address, ObjectVoltageThresholds, VoltageName, message, thresholds);
}

int TDrvZOVSC::ReadPkeThresholds(std::uint8_t address, std::uint8_t object, const QString& name, QString& message,
                                 float (&thresholds)[4]) {
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Prm, object, 1, meter_class::PrmSelectorOnly(),
      QStringLiteral("Запрос ") + name + QStringLiteral(" "), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodePkeThresholdsAnswer(answer, name, thresholds, text, log);
      });
}

int TDrvZOVSC::WritePkeThresholds(std::uint8_t address, std::uint8_t object, const QString& name, QString& message,
                                  const float (&thresholds)[4]) {
  return WritePkeSetting(address, object, FloatBytes(thresholds, 4), name, name, message);
}

int TDrvZOVSC::WritePkeSetting(std::uint8_t address, std::uint8_t object, const QByteArray& value,
                               const QString& caption, const QString& name, QString& message) {
  const QByteArray data = meter_class::PrmWithSelector(value);
  QByteArray answer;
  const int result = Transact(address, request_decode::Request, meter_class::Prm, object, 2, data.constData(),
                              static_cast<int>(data.size()), caption, message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Установка ") + name;
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}
