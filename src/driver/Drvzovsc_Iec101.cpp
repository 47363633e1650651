// IEC 60870-5-101 output settings: poll-centre addresses (CONN parameter 16) and the class 9
// objects of the two IEC channels.

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "driver/Iec101Records.h"
#include "driver/MeterClasses.h"
#include "protocol/MeterFrame.h"

namespace {

QString Channel(std::uint8_t c) {
  return QString::number(c);
}

QString EnabledText(std::uint8_t flag) {
  return flag != 0 ? QStringLiteral("разрешена") : QStringLiteral("запрещена");
}

std::uint8_t PerChannel(std::uint8_t channel, std::uint8_t object0, std::uint8_t object1) {
  return channel == 0 ? object0 : object1;
}

}  // namespace

int TDrvZOVSC::PrmSettingRead(std::uint8_t address, std::uint8_t object, int width, const QString& caption,
                              const QString& lengthText, QString& message, std::uint32_t& value) {
  QByteArray data;
  const int result =
      SettingRead(address, meter_class::Prm, object, meter_op::Read, QByteArray(1, meter_class::PrmSelector),
                  caption, width, width, lengthText, message, data);
  if (result != 0) return result;
  value = 0;
  for (int i = width; i-- > 0;) value = (value << 8) | std::uint8_t(data[i]);
  return 0;
}

int TDrvZOVSC::PrmSettingWrite(std::uint8_t address, std::uint8_t object, std::uint32_t value, int width,
                               const QString& caption, const QString& doneText, QString& message) {
  QByteArray request(1, meter_class::PrmSelector);
  for (int i = 0; i < width; ++i) request.append(char((value >> (8 * i)) & 0xFF));
  return SettingWrite(address, meter_class::Prm, object, meter_op::Write, request, caption, doneText,
                      message);
}

int TDrvZOVSC::CheckIecChannel(std::uint8_t channel, QString& message) {
  if (channel <= 1) return 0;
  message = QStringLiteral("Неверный номер канала");
  Log().WriteError(message);
  return 19;
}

int TDrvZOVSC::CheckIecEventMask(std::uint8_t channel, std::uint8_t kind, QString& message,
                                 std::uint8_t& object) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  object = IecEventMaskObject(channel, kind);
  if (object != 0) return 0;
  message = QStringLiteral("Неверная маска событий");
  Log().WriteError(message);
  return 19;
}

int TDrvZOVSC::ReadIec101PollCentreAddresses(std::uint8_t address, QString& message,
                                             TIec101PollCentres& centres) {
  centres.Count = 2;
  centres.Reserved = 0;
  const QByteArray request{"\x10\x02\x00", 3};
  QByteArray answer;
  const int result = Transact(address, AREQUEST, meter_class::Conn, 1, meter_op::Read, request.constData(),
                              int(request.size()), QStringLiteral("Запрос адресов центров опроса (МЭК101)"),
                              message, answer);
  if (result != 0) return result;
  const int length = AnswerDataLength(answer);
  if (length < 0 || length > int(TIec101PollCentres::MaxAnswer) ||
      meter_frame::AnswerDataOffset + length > answer.size()) {
    message = QStringLiteral(
                  "Длина поля данных настройки центров опроса МЭК101 превышает размер ожидаемых данных") +
              QString::number(length) + QStringLiteral(" > 2");
    Log().WriteError(message);
    return 19;
  }
  if (length >= 1) centres.Address1 = std::uint8_t(answer[meter_frame::AnswerDataOffset]);
  if (length >= 2) centres.Address2 = std::uint8_t(answer[meter_frame::AnswerDataOffset + 1]);
  return SettingDone(
      message, QStringLiteral("Число адресов центров опроса МЭК101 : ") + QString::number(centres.Count));
}

int TDrvZOVSC::WriteIec101PollCentreAddresses(std::uint8_t address, const TIec101PollCentres& centres,
                                              QString& message) {
  return ConnWrite(address, conn_param::Iec101PollCentres, RecordBytes(centres.Encode()),
                   QStringLiteral("Установка адресов центров опроса МЭК101"), message);
}

int TDrvZOVSC::ReadIecPeriodicEnergyEnable(std::uint8_t address, std::uint8_t channel, QString& message,
                                           std::uint8_t& flag) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  std::uint32_t value = 0;
  const int result = PrmSettingRead(
      address, PerChannel(channel, iec_object::PeriodicEnable0, iec_object::PeriodicEnable1), 1,
      QStringLiteral(
          "Запрос разрешения выдачи периодического значения текущей энергии по каналам МЭК канал№") +
          Channel(channel),
      QStringLiteral(
          "Длина поля данных разрешения выдачи периодического значения текущей энергии по каналам МЭК != 1"),
      message, value);
  if (result != 0) return result;
  flag = std::uint8_t(value);
  return SettingDone(message, QStringLiteral("Выдача периодических значений по каналам МЭК канал№") +
                                  Channel(channel) + EnabledText(flag));
}

int TDrvZOVSC::WriteIecPeriodicEnergyEnable(std::uint8_t address, std::uint8_t channel, std::uint8_t flag,
                                            QString& message) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  return PrmSettingWrite(
      address, PerChannel(channel, iec_object::PeriodicEnable0, iec_object::PeriodicEnable1), flag, 1,
      QStringLiteral(
          "Установка разрешения выдачи периодического значения текущей энергии по каналам МЭК канал№") +
          Channel(channel),
      QStringLiteral("Выдача периодических значений по каналам МЭК канал№") + Channel(channel) +
          EnabledText(flag),
      message);
}

int TDrvZOVSC::ReadIecPeriodicEnergyPeriod(std::uint8_t address, std::uint8_t channel, QString& message,
                                           std::uint8_t& period) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  std::uint32_t value = 0;
  const int result = PrmSettingRead(
      address, PerChannel(channel, iec_object::PeriodicPeriod0, iec_object::PeriodicPeriod1), 1,
      QStringLiteral("Запрос периода выдачи значения текущей энергии по каналам МЭК канал№") +
          Channel(channel),
      QStringLiteral("Длина поля данных периода выдачи значения текущей энергии по каналам МЭК != 1"),
      message, value);
  if (result != 0) return result;
  period = std::uint8_t(value);
  return SettingDone(message, QStringLiteral("Период выдачи значений по каналам МЭК канал№") +
                                  Channel(channel) + QStringLiteral(" = ") + QString::number(period));
}

int TDrvZOVSC::WriteIecPeriodicEnergyPeriod(std::uint8_t address, std::uint8_t channel, std::uint8_t period,
                                            QString& message) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  return PrmSettingWrite(
      address, PerChannel(channel, iec_object::PeriodicPeriod0, iec_object::PeriodicPeriod1), period, 1,
      QStringLiteral("Установка периода выдачи значения текущей энергии по каналам МЭК канал№") +
          Channel(channel),
      QStringLiteral("Период выдачи значений по каналам МЭК канал№") + Channel(channel) +
          QStringLiteral(" = ") + QString::number(period),
      message);
}

int TDrvZOVSC::ReadIecCyclicInterrogationInterval(std::uint8_t address, std::uint8_t channel,
                                                  QString& message, std::uint16_t& interval) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  std::uint32_t value = 0;
  const int result = PrmSettingRead(
      address, PerChannel(channel, iec_object::CyclicInterval0, iec_object::CyclicInterval1), 2,
      QStringLiteral("Запрос циклического интервала передачи данных общего опроса МЭК на канале №") +
          Channel(channel),
      QStringLiteral("Длина поля данных циклического интервала передачи данных общего опроса МЭК != 2"),
      message, value);
  if (result != 0) return result;
  interval = std::uint16_t(value);
  return SettingDone(message,
                     QStringLiteral("Циклический интервал передачи данных общего опроса МЭК на канале №") +
                         Channel(channel) + QStringLiteral(" = ") + QString::number(interval));
}

int TDrvZOVSC::WriteIecCyclicInterrogationInterval(std::uint8_t address, std::uint8_t channel,
                                                   std::uint16_t interval, QString& message) {
  if (const int refused = CheckIecChannel(channel, message)) return refused;
  return PrmSettingWrite(
      address, PerChannel(channel, iec_object::CyclicInterval0, iec_object::CyclicInterval1), interval, 2,
      QStringLiteral("Установка циклического интервала передачи данных общего опроса МЭК на канале №") +
          Channel(channel),
      QStringLiteral("Циклический интервал передачи данных общего опроса МЭК на канале №") +
          Channel(channel) + QStringLiteral(" = ") + QString::number(interval),
      message);
}

int TDrvZOVSC::ReadIecEventMask(std::uint8_t address, std::uint8_t channel, std::uint8_t kind,
                                QString& message, std::uint32_t& mask) {
  std::uint8_t object = 0;
  if (const int refused = CheckIecEventMask(channel, kind, message, object)) return refused;
  const QString what = QStringLiteral("Запрос маски активности формирования события№") +
                       QString::number(kind) + QStringLiteral(" по каналам МЭК канал№") + Channel(channel);
  std::uint32_t value = 0;
  const int result = PrmSettingRead(
      address, object, 4, what,
      QStringLiteral("Длина поля данных маски активности формирования событий по каналам МЭК != 4"), message,
      value);
  if (result != 0) return result;
  mask = value;
  return SettingDone(message, what + QStringLiteral(" = ") + QString::number(mask));
}

int TDrvZOVSC::WriteIecEventMask(std::uint8_t address, std::uint8_t channel, std::uint8_t kind,
                                 std::uint32_t mask, QString& message) {
  std::uint8_t object = 0;
  if (const int refused = CheckIecEventMask(channel, kind, message, object)) return refused;
  const QString what = QStringLiteral("маски активности формирования события№") + QString::number(kind) +
                       QStringLiteral(" по каналам МЭК канал№") + Channel(channel);
  return PrmSettingWrite(address, object, mask, 4, QStringLiteral("Установка ") + what,
                         QStringLiteral("Маска активности формирования события№") + QString::number(kind) +
                             QStringLiteral(" по каналам МЭК канал№") + Channel(channel) +
                             QStringLiteral(" = ") + QString::number(mask),
                         message);
}

/// One TU_MODBUS control pulse: its object and the word its texts name it by.
struct TPulseTexts {
  std::uint8_t object;
  const char* which;  // "короткого" or "длинного"
};

namespace {

QString PulseName(const TPulseTexts& p) {
  return QStringLiteral("длительности ") + QString::fromUtf8(p.which) +
         QStringLiteral(" импульса управления TU_MODBUS через МЭК");
}

QString PulseResult(const TPulseTexts& p, std::uint8_t value) {
  return QStringLiteral("Длительность ") + QString::fromUtf8(p.which) +
         QStringLiteral(" импульса управления TU_MODBUS через МЭК = ") + QString::number(value);
}

const TPulseTexts ShortPulse{iec_object::TuModbusShortPulse, "короткого"};
const TPulseTexts LongPulse{iec_object::TuModbusLongPulse, "длинного"};

}  // namespace

int TDrvZOVSC::ReadTuModbusPulse(std::uint8_t address, const TPulseTexts& pulse, QString& message,
                                 std::uint8_t& value) {
  std::uint32_t read = 0;
  const int result = PrmSettingRead(
      address, pulse.object, 1, QStringLiteral("Запрос ") + PulseName(pulse),
      QStringLiteral("Длина поля данных ") + PulseName(pulse) + QStringLiteral(" != 1"), message, read);
  if (result != 0) return result;
  value = std::uint8_t(read);
  return SettingDone(message, PulseResult(pulse, value));
}

int TDrvZOVSC::WriteTuModbusPulse(std::uint8_t address, const TPulseTexts& pulse, std::uint8_t value,
                                  QString& message) {
  return PrmSettingWrite(address, pulse.object, value, 1, QStringLiteral("Установка ") + PulseName(pulse),
                         PulseResult(pulse, value), message);
}

int TDrvZOVSC::ReadTuModbusShortPulse(std::uint8_t address, QString& message, std::uint8_t& value) {
  return ReadTuModbusPulse(address, ShortPulse, message, value);
}

int TDrvZOVSC::WriteTuModbusShortPulse(std::uint8_t address, std::uint8_t value, QString& message) {
  return WriteTuModbusPulse(address, ShortPulse, value, message);
}

int TDrvZOVSC::ReadTuModbusLongPulse(std::uint8_t address, QString& message, std::uint8_t& value) {
  return ReadTuModbusPulse(address, LongPulse, message, value);
}

int TDrvZOVSC::WriteTuModbusLongPulse(std::uint8_t address, std::uint8_t value, QString& message) {
  return WriteTuModbusPulse(address, LongPulse, value, message);
}
