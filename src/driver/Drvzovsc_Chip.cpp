// Metering-chip registers: a register is one 32-bit value; float registers are reinterpreted by
// the caller (IsAdeLsbRegister).

#include "driver/AdeRegisters.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/WireLe.h"

int TDrvZOVSC::ReadAdeRegister(std::uint8_t address, int number, QString& message, std::uint32_t& value) {
  if (number < 0 || number > 255) return RefuseOutOfRange(*this, message, QStringLiteral("Регистр ADE"), number);
  const QString r = QString::number(static_cast<unsigned>(number));
  const QString name = AdeRegisterName(number);
  QByteArray data;
  const int result = ConfigTransact(
      address, meter_class::Ade, static_cast<std::uint8_t>(number), meter_op::Read, QByteArray(1, '\x02'),
      QStringLiteral("Запрос Регистр ADE ") + r + QLatin1Char(' ') + name, message, data);
  if (result != 0) return result;
  if (data.size() != 4)
    return RefuseAnswerLength(message, QStringLiteral("Длина регистра ADE ") + r + QStringLiteral(" не равна 4"));
  value = wirele::U32(reinterpret_cast<const std::uint8_t*>(data.constData()));
  return ReportReadResult(message, QStringLiteral("Регистр ADE ") + name + QStringLiteral(" значение: ") +
                                       QString::number(static_cast<std::int32_t>(value)));
}

int TDrvZOVSC::WriteAdeRegister(std::uint8_t address, int number, std::uint32_t value, QString& message) {
  if (number < 0 || number > 255) return RefuseOutOfRange(*this, message, QStringLiteral("Регистр ADE"), number);
  const QString name = AdeRegisterName(number);
  QByteArray request(1, '\x02');
  std::uint8_t bytes[4] = {};
  wirele::PutU32(bytes, value);
  request.append(reinterpret_cast<const char*>(bytes), 4);
  return ConfigWrite(address, meter_class::Ade, static_cast<std::uint8_t>(number), meter_op::Write, request,
                     QStringLiteral("Запись регистра ADE ") + QString::number(static_cast<unsigned>(number)) +
                         QLatin1Char(' ') + name + QLatin1Char('=') + QString::number(value),
                     QStringLiteral("Запись регистра ADE ") + name, message);
}
