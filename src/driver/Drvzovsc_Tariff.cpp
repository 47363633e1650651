// Tariff schedules: month schedules (class 9 object 35) and holidays (object 36).

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/TariffCodec.h"

namespace {

constexpr std::uint8_t ObjectMonths = 35;
constexpr std::uint8_t ObjectHolidays = 36;
constexpr std::uint8_t OpReadMonth = 7, OpWriteMonth = 8, OpReadHoliday = 9, OpAddHoliday = 10,
                       OpDeleteHoliday = 11;

QString MonthAndDayNames(int month, int dayType) {
  return MonthNames.at(std::size_t(month - 1)) + QStringLiteral(" день недели ") +
         WeekdayNames.at(std::size_t(dayType - 1));
}

/// Month, day type and the packed zones: the block of a month write.
QByteArray MonthBlock(int month, int dayType, const std::uint8_t (&packed)[PackedZoneSize]) {
  QByteArray block;
  block.append(static_cast<char>(month));
  block.append(static_cast<char>(dayType));
  block.append(reinterpret_cast<const char*>(packed), PackedZoneSize);
  return block;
}

}  // namespace

int TDrvZOVSC::CheckMonthAndDayType(int month, int dayType, QString& message) {
  if (month < 1 || month > 12) {
    message = QStringLiteral("Неверный номер месяца = ") + QString::number(month);
    return 19;
  }
  if (dayType < 1 || dayType > 7) {
    message = QStringLiteral("Неверный номер дня недели = ") + QString::number(dayType);
    return 19;
  }
  return 0;
}

int TDrvZOVSC::ReadMonthTariffSchedule(std::uint8_t address, int month, int dayType, QString& message,
                                       std::array<std::uint8_t, 48>& zones) {
  if (const int refused = CheckMonthAndDayType(month, dayType, message)) return refused;
  QByteArray request;
  request.append('\x02');
  request.append(static_cast<char>(month));
  request.append(static_cast<char>(dayType));
  QByteArray data;
  const int result = ConfigTransact(
      address, meter_class::Prm, ObjectMonths, OpReadMonth, request,
      QStringLiteral("Запрос тарифного расписания на месяц ") + MonthAndDayNames(month, dayType), message,
      data);
  if (result != 0) return result;
  if (data.size() != PackedZoneSize)
    return RefuseAnswerLength(message, QStringLiteral("Длина поля тарифное расписание на месяц не равна ") +
                                           QString::number(PackedZoneSize));
  UnpackTariffZones(reinterpret_cast<const std::uint8_t*>(data.constData()), zones.data());
  return ReportReadResult(message, QStringLiteral("Тарифное расписание на месяц ") + MonthAndDayNames(month, dayType));
}

int TDrvZOVSC::WriteMonthTariffSchedule(std::uint8_t address, int month, int dayType, const std::uint8_t* newZones,
                                        const std::uint8_t* meterZones, int zoneCount, QString& message) {
  if (const int refused = CheckMonthAndDayType(month, dayType, message)) return refused;
  if (zoneCount != TariffZoneCount || !newZones || !meterZones) {
    message = QStringLiteral("Ошибка в длине таблицы тарифов ") + QString::number(TariffZoneCount) +
              QStringLiteral("!=") + QString::number(zoneCount);
    return 19;
  }
  std::uint8_t packedNew[PackedZoneSize] = {};
  std::uint8_t packedMeter[PackedZoneSize] = {};
  int badZone = 0;
  if (!PackTariffZones(newZones, packedNew, badZone))
    return RefuseOutOfRange(*this, message, QStringLiteral("Тариф зоны ") + QString::number(badZone + 1),
                            newZones[badZone]);
  // The meter's copy only decides whether to send; a value it cannot hold simply differs.
  bool meterFits = PackTariffZones(meterZones, packedMeter, badZone);
  if (meterFits && !BuffersDiffer(packedNew, packedMeter, PackedZoneSize)) return 0;
  const QString text =
      QStringLiteral("Установка тарифного расписания на месяц ") + MonthAndDayNames(month, dayType);
  return ConfigWrite(address, meter_class::Prm, ObjectMonths, OpWriteMonth,
                     MonthBlock(month, dayType, packedNew), text, text, message);
}

int TDrvZOVSC::ReadHolidayTariffSchedule(std::uint8_t address, int index, QString& message, std::uint8_t& entryIndex,
                                         std::array<std::uint8_t, 50>& record, std::uint32_t& count) {
  QByteArray request;
  request.append('\x02');
  request.append(static_cast<char>(index));
  QByteArray data;
  const int result = ConfigTransact(
      address, meter_class::Prm, ObjectHolidays, OpReadHoliday, request,
      QStringLiteral("Запрос тарифного расписания на праздничные дни с индексом ") + QString::number(index),
      message, data);
  if (result != 0) return result;
  THolidayAnswer answer;
  answer.record = record;
  QString error;
  const int decoded = DecodeHolidayAnswer(data, answer, error);
  if (data.size() == 1 || data.size() == 4 + PackedZoneSize) {
    // The count and the entry index are the caller's even when the entry's date is wrong.
    count = answer.count;
    entryIndex = answer.entryIndex;
    record = answer.record;
  }
  if (decoded != 0) return RefuseAnswerLength(message, error);
  return ReportReadResult(message, QStringLiteral("Тарифное расписание на праздничные дни с индексом ") +
                                       QString::number(static_cast<int>(answer.entryIndex)));
}

int TDrvZOVSC::AddHolidayTariffSchedule(std::uint8_t address, const std::array<std::uint8_t, 50>& record,
                                        QString& message, std::uint8_t& entryIndex, std::uint32_t& count) {
  std::uint8_t packed[PackedZoneSize] = {};
  int badZone = 0;
  if (!PackTariffZones(record.data() + 2, packed, badZone))
    return RefuseOutOfRange(*this, message, QStringLiteral("Тариф зоны ") + QString::number(badZone + 1),
                            record[std::size_t(badZone) + 2]);
  QByteArray data;
  const int result = ConfigTransact(
      address, meter_class::Prm, ObjectHolidays, OpAddHoliday, MonthBlock(record[0], record[1], packed),
      QStringLiteral("Установка тарифного расписания на праздничные дни"), message, data);
  if (result != 0) return result;
  if (data.size() != 2)
    return RefuseAnswerLength(message, QStringLiteral("Длина ответа добавления прадничных дней не равна 2"));
  const auto holidays = static_cast<std::uint8_t>(data[0]);
  const auto index = static_cast<std::uint8_t>(data[1]);
  if (holidays == 0)
    return RefuseAnswerLength(message, QStringLiteral("Не произошло добавление в список праздничных дней"));
  count = holidays;
  entryIndex = index;
  return ReportReadResult(message, QStringLiteral("Установка тарифного расписания на праздничные дни с индексом ") +
                                       QString::number(static_cast<int>(index)) +
                                       QStringLiteral(" количество праздничных дней ") + QString::number(holidays));
}

int TDrvZOVSC::DeleteHolidayTariffSchedule(std::uint8_t address, std::uint8_t index, QString& message,
                                           std::uint32_t& left) {
  const QString text = QStringLiteral("Удаление записи из таблицы тарифного расписания на праздничные дни");
  QByteArray data;
  const int result = ConfigTransact(address, meter_class::Prm, ObjectHolidays, OpDeleteHoliday,
                                    QByteArray(1, static_cast<char>(index)), text, message, data);
  if (result != 0) return result;
  if (data.size() != 1)
    return RefuseAnswerLength(message,
                              QStringLiteral("Длина ответа удаления записи из таблицы прадничных дней не равна 1"));
  const auto remaining = static_cast<std::uint8_t>(data[0]);
  if (index == 0xFF && remaining != 0)
    return RefuseAnswerLength(message, QStringLiteral("Не произошло удаление из списка праздничных дней (") +
                                           QString::number(remaining) + QLatin1Char(')'));
  left = remaining;
  return ReportReadResult(message, text + QStringLiteral(" ") + QStringLiteral(" количество оставшихся праздничных дней ") +
                                       QString::number(remaining));
}
