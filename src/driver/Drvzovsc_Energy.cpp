// Energy registers (class 2 INTRVL) and loss energy (class 14 INTRVL_LOSS).

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/EnergyRecords.h"
#include "driver/MeterClasses.h"
#include "driver/RequestDecode.h"
#include "protocol/MeterFrame.h"

namespace {
constexpr std::uint8_t OpPeriod = 6, OpMonth = 7, OpClear = 8, OpRecords = 9, OpMonthRecords = 10;
constexpr std::uint8_t OpLossParams = 9, OpWriteLossParams = 10, OpLossPower = 11, OpLossDays = 12;
constexpr int LastPeriod = 12;
}  // namespace

int TDrvZOVSC::ReadPeriodQuad(std::uint8_t address, std::uint8_t classId, int period, std::uint8_t tariff,
                              const QString& captionPrefix, const QString& lengthText, QString& message,
                              TEnergyQuad& energy) {
  // Codes above 12 have no name and no meaning the meter documents: refused rather than sent.
  if (period < 0 || period > LastPeriod)
    return RefuseOutOfRange(*this, message, QStringLiteral("код периода"), period);
  const QString name = EnergyPeriodNames[static_cast<std::size_t>(period)];
  const std::uint8_t data[2] = {static_cast<std::uint8_t>(period), tariff};
  return request_decode::ReadAndDecode(*this, address, classId, 1, OpPeriod, data, 2, captionPrefix + name,
                                       message, [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeEnergyQuad(answerData, lengthText,
                                                                 QStringLiteral("Интервал : ") + name, energy,
                                                                 text, log);
                                       });
}

int TDrvZOVSC::ReadIntervalEnergy(std::uint8_t address, int period, std::uint8_t tariff, QString& message,
                                  TEnergyQuad& energy) {
  return ReadPeriodQuad(address, meter_class::Intrvl, period, tariff, QStringLiteral("Запрос интервала : "),
                        QStringLiteral("Длина поля энергия за интервал не равна ") + QString::number(16),
                        message, energy);
}

int TDrvZOVSC::ReadIntervalLossEnergy(std::uint8_t address, int period, std::uint8_t tariff, QString& message,
                                      TEnergyQuad& energy) {
  return ReadPeriodQuad(
      address, meter_class::IntrvlLoss, period, tariff, QStringLiteral("Запрос энергии потерь интервала : "),
      QStringLiteral("Длина поля энергия потерь за интервал не равна ") + QString::number(16), message,
      energy);
}

int TDrvZOVSC::ReadMonthQuad(std::uint8_t address, std::uint8_t classId, std::uint8_t month, std::uint8_t tariff,
                             std::uint8_t monthKind, const QString& monthText, const QString& captionPrefix,
                             const QString& resultPrefix, const QString& lengthText, QString& message,
                             TEnergyQuad& energy) {
  if (month == 0 || month > 12) {
    message = monthText + QString::number(month);
    return 19;
  }
  const QString name = MonthNames[static_cast<std::size_t>(month - 1)];
  const std::uint8_t data[3] = {month, tariff, monthKind};
  return request_decode::ReadAndDecode(*this, address, classId, 1, OpMonth, data, 3, captionPrefix + name,
                                       message, [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeEnergyQuad(answerData, lengthText, resultPrefix + name,
                                                                 energy, text, log);
                                       });
}

int TDrvZOVSC::ReadMonthEnergy(std::uint8_t address, std::uint8_t month, std::uint8_t tariff, std::uint8_t monthKind,
                               QString& message, TEnergyQuad& energy) {
  return ReadMonthQuad(
      address, meter_class::Intrvl, month, tariff, monthKind, QStringLiteral("Неверный номер месяца(1) = "),
      QStringLiteral("Запрос энергии за месяц "), QStringLiteral("Энергия за месяц "),
      QStringLiteral("Длина поля энергия за месяц не равна ") + QString::number(16), message, energy);
}

int TDrvZOVSC::ReadMonthLossEnergy(std::uint8_t address, std::uint8_t month, std::uint8_t tariff,
                                   std::uint8_t monthKind, QString& message, TEnergyQuad& energy) {
  return ReadMonthQuad(
      address, meter_class::IntrvlLoss, month, tariff, monthKind, QStringLiteral("Неверный номер месяца = "),
      QStringLiteral("Запрос энергии потерь за месяц "), QStringLiteral("Энергия потерь за месяц "),
      QStringLiteral("Длина поля энергия потерь за месяц не равна ") + QString::number(16), message, energy);
}

int TDrvZOVSC::ClearList(std::uint8_t address, std::uint8_t classId, const QString& caption, QString& message) {
  QByteArray answer;
  const int result = Transact(address, AREQUEST, classId, 1, OpClear, nullptr, 0, caption, message, answer);
  if (result != 0) return result;
  message = caption;
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ClearEnergyList(std::uint8_t address, QString& message) {
  return ClearList(address, meter_class::Intrvl, QStringLiteral("Очищение списка класса INTRVL"), message);
}

int TDrvZOVSC::ClearLossEnergyList(std::uint8_t address, QString& message) {
  return ClearList(address, meter_class::IntrvlLoss, QStringLiteral("Очищение списка класса INTRVL_LOSS"),
                   message);
}

int TDrvZOVSC::ReadRecordRange(std::uint8_t address, std::uint8_t classId, std::uint8_t operation, int firstIndex,
                               int lastIndex, std::uint8_t tariff, const QString& captionPrefix,
                               const QString& lengthText, const QString& header, QString& message,
                               std::vector<TIntervalZOVSCDay>& records, TIntervalZOVSCDay* lastRecord) {
  // Each index travels in one byte: a wider one would ask the meter for other records.
  if (firstIndex < 0 || firstIndex > 255)
    return RefuseOutOfRange(*this, message, QStringLiteral("начальный индекс"), firstIndex);
  if (lastIndex < 0 || lastIndex > 255)
    return RefuseOutOfRange(*this, message, QStringLiteral("конечный индекс"), lastIndex);
  const std::uint8_t data[3] = {static_cast<std::uint8_t>(firstIndex), static_cast<std::uint8_t>(lastIndex), tariff};
  const QString caption = captionPrefix + QString::number(firstIndex) + QStringLiteral(" по ") +
                          QString::number(lastIndex) + QStringLiteral(" по тарифу ") + QString::number(tariff);
  return request_decode::ReadAndDecode(*this, address, classId, 1, operation, data, 3, caption, message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeEnergyRecords(answerData, lengthText, header, records,
                                                                    lastRecord, text, log);
                                       });
}

int TDrvZOVSC::ReadEnergyByDays(std::uint8_t address, int firstIndex, int lastIndex, std::uint8_t tariff,
                                QString& message, std::vector<TIntervalZOVSCDay>& records,
                                TIntervalZOVSCDay& lastRecord) {
  return ReadRecordRange(address, meter_class::Intrvl, OpRecords, firstIndex, lastIndex, tariff,
                         QStringLiteral("Запрос энергии по дням с индекса "),
                         QStringLiteral("Длина поля энергия по дням не кратна ") + QString::number(19),
                         QStringLiteral("Энергия на начало дня :"), message, records, &lastRecord);
}

int TDrvZOVSC::ReadEnergyByMonths(std::uint8_t address, int firstIndex, int lastIndex, std::uint8_t tariff,
                                  QString& message, std::vector<TIntervalZOVSCDay>& records) {
  return ReadRecordRange(address, meter_class::Intrvl, OpMonthRecords, firstIndex, lastIndex, tariff,
                         QStringLiteral("Запрос энергии по месяцам с индекса "),
                         QStringLiteral("Длина поля энергия по месяцам не кратна ") + QString::number(19),
                         QStringLiteral("Энергия на начало месяца :"), message, records, nullptr);
}

int TDrvZOVSC::ReadLossEnergyByDays(std::uint8_t address, int firstIndex, int lastIndex, std::uint8_t tariff,
                                    QString& message, std::vector<TIntervalZOVSCDay>& records) {
  return ReadRecordRange(address, meter_class::IntrvlLoss, OpLossDays, firstIndex, lastIndex, tariff,
                         QStringLiteral("Запрос энергии потерь по дням с индекса "),
                         QStringLiteral("Длина поля энергия потерь по дням не кратна ") + QString::number(19),
                         QStringLiteral("Энергия потерь на начало дня :"), message, records, nullptr);
}

int TDrvZOVSC::ReadLossParameters(std::uint8_t address, QString& message, TLossParameters& block) {
  return request_decode::ReadAndDecode(*this, address, meter_class::IntrvlLoss, 1, OpLossParams, nullptr, 0,
                                       QStringLiteral("Запрос параметров энергии потерь "), message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeLossParameters(answerData, block, text, log);
                                       });
}

int TDrvZOVSC::WriteLossParameters(std::uint8_t address, QString& message, const TLossParameters& block) {
  std::uint8_t data[TLossParameters::Size];
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < TLossSeasonParams::Size; ++i)
      data[s * TLossSeasonParams::Size + i] = block.Seasons[static_cast<std::size_t>(s)].Bytes[static_cast<std::size_t>(i)];
  QByteArray answer;
  const int result =
      Transact(address, AREQUEST, meter_class::IntrvlLoss, 1, OpWriteLossParams, data, TLossParameters::Size,
               QStringLiteral("Запись параметров энергии потерь"), message, answer);
  if (result != 0) return result;
  message = QStringLiteral("Параметры энергии потерь установлены");
  return CheckWriteResult(message, answer, static_cast<int>(answer.size()));
}

int TDrvZOVSC::ReadCurrentLossPower(std::uint8_t address, QString& message, TDateTime& time, std::uint8_t& summer,
                                    double& active, double& reactive) {
  return request_decode::ReadAndDecode(*this, address, meter_class::IntrvlLoss, 1, OpLossPower, nullptr, 0,
                                       QStringLiteral("Запрос текущей мощности потерь "), message,
                                       [&](const auto& answerData, QString& text, TDecodeLog& log) {
                                         return DecodeCurrentLossPower(answerData, time, summer, active,
                                                                       reactive, text, log);
                                       });
}
