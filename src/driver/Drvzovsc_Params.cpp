// Meter parameters of protocol class 9: object = parameter number, operation 1 reads, 2 writes.

#include <algorithm>
#include <array>
#include <span>

#include "comm/ByteTextUtils.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/ExchangeSettingsScope.h"
#include "driver/MeterClasses.h"
#include "driver/MeterParamsCodec.h"
#include "driver/WireLe.h"
#include "platform/NumberText.h"
#include "platform/Win1251.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/MeterFrame.h"

namespace {

QByteArray Float32Bytes(float value) {
  QByteArray bytes;
  wirele::AddF32(bytes, value);
  return bytes;
}

QByteArray U32Bytes(std::uint32_t value) {
  QByteArray bytes;
  wirele::Add32(bytes, value);
  return bytes;
}

QByteArray ByteOf(unsigned value) { return QByteArray(1, static_cast<char>(value & 0xFF)); }

/// Caption of class 9 object N (rows exist for 1..43).
QString ObjectCaption(int object) { return DeviceParamDescs.at(static_cast<std::size_t>(object - 1)).Name; }

const QString DisplayWithRatiosName =
    QStringLiteral("Вывод текущих измерений на индикацию с учетом коэффициентов трансформации");

}  // namespace

// One unsigned field (1, 2 or 4 bytes, little-endian) of a class 9 object: its request, its length
// check and the result line `report` followed by the value.
template <class T>
int TDrvZOVSC::ReadParamNumber(std::uint8_t address, int object, const QString& caption, int width,
                               const QString& lengthText, const QString& report, QString& message, T& value) {
  QByteArray data;
  const int result = MeterParamRead(address, object, caption, width, lengthText, message, data);
  if (result != 0) return result;
  const std::uint32_t read = width == 1   ? wirele::U8(data, 0)
                             : width == 2 ? wirele::U16(data, 0)
                                          : wirele::U32(data, 0);
  value = static_cast<T>(read);
  return ReportReadResult(message, report + QString::number(value));
}

int TDrvZOVSC::ConfigTransact(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                              std::uint8_t operation, const QByteArray& request, const QString& caption,
                              QString& message, QByteArray& data, QByteArray* frame) {
  QByteArray answer;
  const int result = Transact(address, AREQUEST, protocolClass, object, operation, request.constData(),
                              static_cast<int>(request.size()), caption, message, answer);
  if (result != 0) return result;
  data = answer.mid(9, std::max(AnswerDataLength(answer), 0));
  if (frame) *frame = answer;
  return 0;
}

int TDrvZOVSC::RefuseAnswerLength(QString& message, const QString& text) {
  message = text;
  Log().WriteError(message);
  return 19;
}

int TDrvZOVSC::ReportReadResult(QString& message, const QString& text) {
  message = text;
  Log().WriteText(message);
  return 0;
}

int TDrvZOVSC::ConfigWrite(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                           std::uint8_t operation, const QByteArray& request, const QString& caption,
                           const QString& resultText, QString& message) {
  QByteArray data;
  QByteArray frame;
  const int result = ConfigTransact(address, protocolClass, object, operation, request, caption, message, data, &frame);
  if (result != 0) return result;
  message = resultText;
  return CheckWriteResult(message, frame, static_cast<int>(frame.size()));
}

int TDrvZOVSC::MeterParamRead(std::uint8_t address, int object, const QString& caption, int width,
                              const QString& lengthText, QString& message, QByteArray& data) {
  const int result = ConfigTransact(address, meter_class::Prm, static_cast<std::uint8_t>(object),
                                    meter_op::Read, meter_class::PrmSelectorOnly(), caption, message, data);
  if (result != 0) return result;
  if (data.size() != width) return RefuseAnswerLength(message, lengthText);
  return 0;
}

int TDrvZOVSC::MeterParamWrite(std::uint8_t address, int object, const QByteArray& value, const QString& caption,
                               const QString& resultText, QString& message) {
  return ConfigWrite(address, meter_class::Prm, static_cast<std::uint8_t>(object), meter_op::Write,
                     meter_class::PrmWithSelector(value), caption, resultText, message);
}

// ---- identity, dates, check sum ----

int TDrvZOVSC::ReadSoftwareVersion(std::uint8_t address, QString& message, std::uint8_t& major, std::uint8_t& minor) {
  QByteArray data;
  const int result = MeterParamRead(address, 1, QStringLiteral("Запрос Версия ПО"), 2,
                                    QStringLiteral("Длина поля версия ПО не равна 2"), message, data);
  if (result != 0) return result;
  major = wirele::U8(data, 0);
  minor = wirele::U8(data, 1);
  return ReportReadResult(message, QStringLiteral("Версия ПО ") + QString::number(major) + QLatin1Char('.') +
                                       QString::number(minor));
}

int TDrvZOVSC::ReadDeviceInfo(std::uint8_t address, QString& message, TDevInfo& info) {
  QByteArray data;
  const int result = MeterParamRead(address, 2, QStringLiteral("Запрос Информация о устройстве"), TDevInfo::Size,
                                    QStringLiteral("Длина поля информация о устройстве не равна ") +
                                        QString::number(TDevInfo::Size),
                                    message, data);
  if (result != 0) return result;
  info.Assign(data);
  return ReportReadResult(message, DeviceInfoText(info));
}

int TDrvZOVSC::ReadRunTimeSinceReset(std::uint8_t address, QString& message, std::uint32_t& seconds) {
  return ReadParamNumber(address, 3, QStringLiteral("Запрос Время работы счетчика от сброса"), 4,
                         QStringLiteral("Длина поля времени работы счетчика от сброса не равна 4"),
                         QStringLiteral("Время работы счетчика от сброса (сек) "), message, seconds);
}

int TDrvZOVSC::ReadMeteringPointName(std::uint8_t address, QString& message, QString& name) {
  QByteArray data;
  const int result = MeterParamRead(address, 4, QStringLiteral("Запрос Наименование точки учета"),
                                    MeteringPointNameSize,
                                    QStringLiteral("Длина поля наименование точки учета не равна ") +
                                        QString::number(MeteringPointNameSize),
                                    message, data);
  if (result != 0) return result;
  name = ZeroEndedText(data);
  return ReportReadResult(message, QStringLiteral("Наименование точки учета : ") + name);
}

int TDrvZOVSC::WriteMeteringPointName(std::uint8_t address, const QString& name, QString& message) {
  if (name.size() > MeteringPointNameSize) {
    message = QStringLiteral("Ошибка в длине строки наименования точки учета (") + QString::number(name.size()) +
              QLatin1Char(')');
    return 19;
  }
  QByteArray bytes;
  if (!EncodeMeteringPointName(name, bytes))
    return RefuseOutOfRange(*this, message, QStringLiteral("Наименование точки учета"), name);
  return MeterParamWrite(address, 4, bytes, QStringLiteral("Запрос Установка наименования точки учета"),
                         QStringLiteral("Установка наименования точки учета"), message);
}

int TDrvZOVSC::ReadReleaseDate(std::uint8_t address, QString& message, TDateTime& date) {
  QByteArray data;
  const int result = MeterParamRead(address, 5, QStringLiteral("Запрос Дата выпуска"), 3,
                                    QStringLiteral("Длина поля Дата выпуска не равна 3"), message, data);
  if (result != 0) return result;
  const QString text = QStringLiteral("Дата выпуска ") + DayMonthYearText(data);
  TDateTime decoded = 0;
  if (!DecodeDayMonthYear(data, decoded)) {
    message = text + QStringLiteral("  ") + QStringLiteral("Неверная дата: ") + DayMonthYearText(data);
    Log().WriteError(message);
    return 19;
  }
  date = decoded;
  return ReportReadResult(message, text);
}

int TDrvZOVSC::ReadVerificationDate(std::uint8_t address, QString& message, TDateTime& date) {
  QByteArray data;
  const int result = MeterParamRead(address, 45, QStringLiteral("Запрос Дата поверки"), 3,
                                    QStringLiteral("Длина поля Дата поверки не равна 3"), message, data);
  if (result != 0) return result;
  message = QStringLiteral("Дата поверки ") + DayMonthYearText(data);
  TDateTime decoded = 0;
  if (!DecodeDayMonthYear(data, decoded)) {
    decoded = 0;
    // Three zero bytes mean "no date", which is no error.
    if (data.count('\0') != data.size()) {
      message = QStringLiteral("Не удалось преобразовать дату :") + message;
      Log().WriteError(message);
    }
  }
  date = decoded;
  Log().WriteText(message);
  return 0;
}

int TDrvZOVSC::ReadMd5Checksum(std::uint8_t address, QString& message, QString& text) {
  QByteArray data;
  const int result =
      ConfigTransact(address, meter_class::Prm, 72, meter_op::Read, meter_class::PrmSelectorOnly(),
                     QStringLiteral("Запрос контрольной суммы (MD5)"), message, data);
  if (result != 0) return result;
  text = ZeroEndedText(data.left(Md5TextCapacity));
  return ReportReadResult(message, QStringLiteral("Контрольная сумма (MD5) ") + text);
}

// ---- thresholds, ratios, limits, intervals ----

int TDrvZOVSC::ReadThreshold(std::uint8_t address, int object, QString& message, float& value) {
  if (object < 6 || object > 23) {
    message = QStringLiteral("Ошибка в индексе порога (") + QString::number(static_cast<unsigned>(object)) +
              QLatin1Char(')');
    return 19;
  }
  const QString caption = ObjectCaption(object);
  QByteArray data;
  const int result = MeterParamRead(address, object, QStringLiteral("Запрос Порог ") + caption, 4,
                                    QStringLiteral("Длина поля порога не равна 4"), message, data);
  if (result != 0) return result;
  const float received = wirele::F32(data, 0);
  // A threshold never set reads as four 0xFF bytes.
  value = AllBytesEqual(data.constData(), 0xFF, 4) ? 0.0f : received;
  return ReportReadResult(message, QStringLiteral("Порог (") + caption + QLatin1Char(')') + FloatToStr(received));
}

int TDrvZOVSC::WriteThreshold(std::uint8_t address, int object, float value, QString& message) {
  if (object < 6 || object > 23) {
    message = QStringLiteral("Ошибка в индексе порога (") + QString::number(static_cast<unsigned>(object)) +
              QLatin1Char(')');
    return 19;
  }
  const QString text = QStringLiteral("Установка порога (") + ObjectCaption(object) + QLatin1Char(')');
  return MeterParamWrite(address, object, Float32Bytes(value), text, text, message);
}

int TDrvZOVSC::ReadTransformationRatio(std::uint8_t address, int index, QString& message, float& value) {
  if (index < 0 || index > 1) return RefuseOutOfRange(*this, message, QStringLiteral("Индекс коэффициента"), index);
  const int object = 24 + index;
  const QString caption = ObjectCaption(object);
  QByteArray data;
  const int result = MeterParamRead(address, object, QStringLiteral("Запрос ") + caption, 4,
                                    QStringLiteral("Длина поля коэффициент трансформации не равна 4"), message, data);
  if (result != 0) return result;
  value = wirele::F32(data, 0);
  message = caption + QStringLiteral("  :") + FloatToStr(value);
  if (AllBytesEqual(data.constData(), 0xFF, 4) || !(value > 0.0f)) {
    message += QStringLiteral("Ошибка в значении параметра. ");
    Log().WriteError(message);
    return 19;
  }
  Log().WriteText(message);
  return 0;
}

int TDrvZOVSC::WriteTransformationRatio(std::uint8_t address, int index, float value, QString& message) {
  if (index < 0 || index > 1) return RefuseOutOfRange(*this, message, QStringLiteral("Индекс коэффициента"), index);
  const QString text = QStringLiteral("Установка (") + ObjectCaption(24 + index) + QLatin1Char(')');
  return MeterParamWrite(address, 24 + index, Float32Bytes(value), text, text, message);
}

int TDrvZOVSC::ReadEnergyConsumptionLimit(std::uint8_t address, QString& message, std::uint32_t& value) {
  QByteArray data;
  // The one class 9 read whose request carries four bytes after the selector.
  const int result = ConfigTransact(address, meter_class::Prm, 30, meter_op::Read,
                                    meter_class::PrmWithSelector(QByteArray(4, '\0')),
                                    QStringLiteral("Запрос Лимит потребления энергии"), message, data);
  if (result != 0) return result;
  if (data.size() != 4)
    return RefuseAnswerLength(message, QStringLiteral("Длина поля Лимит потребления энергии не равна 4"));
  value = wirele::U32(data, 0);
  return ReportReadResult(message, QStringLiteral("Лимит потребления энергии ") + QString::number(value));
}

int TDrvZOVSC::WriteEnergyConsumptionLimit(std::uint8_t address, std::uint32_t value, QString& message) {
  return MeterParamWrite(address, 30, U32Bytes(value),
                         QStringLiteral("Установка Лимит потребления энергии ") + QString::number(value),
                         QStringLiteral("Установка Лимит потребления энергии"), message);
}

int TDrvZOVSC::ReadMaxPowerThreshold(std::uint8_t address, QString& message, float& value) {
  QByteArray data;
  const int result = MeterParamRead(address, 31, QStringLiteral("Запрос Максимальный порог мощности"), 4,
                                    QStringLiteral("Длина поля Максимальный порог мощности не равна 4"), message, data);
  if (result != 0) return result;
  value = wirele::F32(data, 0);
  return ReportReadResult(message, QStringLiteral("Максимальный порог мощности ") + FloatToStr(value));
}

int TDrvZOVSC::WriteMaxPowerThreshold(std::uint8_t address, QString& message, float value) {
  return MeterParamWrite(address, 31, Float32Bytes(value),
                         QStringLiteral("Установка Максимальный порог мощности ") + FloatToStr(value),
                         QStringLiteral("Установка Максимальный порог мощности"), message);
}

namespace {

int SliceIndexRefusal(TDrvZOVSC& driver, int index, QString& message) {
  return RefuseOutOfRange(driver, message, QStringLiteral("Индекс интервала усреднения"), index);
}

}  // namespace

int TDrvZOVSC::ReadSliceAveragingInterval(std::uint8_t address, int index, QString& message, std::uint16_t& value) {
  if (index < 0 || index > 1) return SliceIndexRefusal(*this, index, message);
  const QString caption = ObjectCaption(26 + index);
  return ReadParamNumber(address, 26 + index, QStringLiteral("Запрос ") + caption, 1,
                         QStringLiteral("Длина поля интервал усреднения не равна 1"),
                         caption + QStringLiteral(" : "), message, value);
}

int TDrvZOVSC::ReadNewSliceAveragingInterval(std::uint8_t address, int index, QString& message,
                                             std::uint16_t& value) {
  if (index < 0 || index > 1) return SliceIndexRefusal(*this, index, message);
  const QString caption = ObjectCaption(40 + index);
  return ReadParamNumber(address, 40 + index, QStringLiteral("Запрос ") + caption, 1,
                         QStringLiteral("Длина поля интервал усреднения не равна 1"),
                         caption + QStringLiteral(" : "), message, value);
}

int TDrvZOVSC::WriteSliceAveragingInterval(std::uint8_t address, int index, std::uint32_t value, QString& message) {
  if (index < 0 || index > 1) return SliceIndexRefusal(*this, index, message);
  const QString caption = ObjectCaption(26 + index);
  if (value > 255) return RefuseOutOfRange(*this, message, caption, static_cast<std::int64_t>(value));
  const QString text = QStringLiteral("Установка (") + caption + QLatin1Char(')');
  return MeterParamWrite(address, 26 + index, ByteOf(value), text, text, message);
}

// ---- modes, states, debounce, scheme, reset ----

int TDrvZOVSC::ReadPulseOutputMode(std::uint8_t address, QString& message, std::int32_t& mode) {
  QByteArray data;
  const int result =
      MeterParamRead(address, 28, QStringLiteral("Запрос режима счетчика (телеметрия/поверка)"), 1,
                     QStringLiteral("Длина поля режима счетчика (телеметрия/поверка) не равна 1"), message, data);
  if (result != 0) return result;
  mode = wirele::U8(data, 0);
  return ReportReadResult(message, QStringLiteral("Текущий режим: ") +
                                       ((mode & 1) ? QStringLiteral("Поверка") : QStringLiteral("Телеметрия")));
}

int TDrvZOVSC::WritePulseOutputMode(std::uint8_t address, bool verification, QString& message) {
  const QString text = QStringLiteral("Установка режима счетчика (телеметрия/поверка)");
  QByteArray data;
  QByteArray frame;
  const int result =
      ConfigTransact(address, meter_class::Prm, 28, meter_op::Write,
                     meter_class::PrmWithSelector(ByteOf(verification ? 1 : 0)), text, message, data, &frame);
  if (result != 0) return result;
  message = text;
  const int written = CheckWriteResult(message, frame, static_cast<int>(frame.size()));
  // The meter switches its outputs over after the answer; the caller must not talk to it meanwhile.
  if (!Delay(5000)) {
    message = OperationCancelledText;
    return 17;
  }
  return written;
}

int TDrvZOVSC::ReadTsState(std::uint8_t address, QString& message, std::uint8_t& state) {
  return ReadParamNumber(address, 29, QStringLiteral("Запрос Состояние ТС"), 1,
                         QStringLiteral("Длина поля Состояние ТС не равна 1"),
                         QStringLiteral("Состояние ТС "), message, state);
}

int TDrvZOVSC::WriteTimerMode(std::uint8_t address, std::uint8_t mode, QString& message) {
  const QString text = QStringLiteral("Установка режима таймера счетчика");
  return MeterParamWrite(address, 44, ByteOf(mode), text, text, message);
}

int TDrvZOVSC::SendResetCommand(std::uint8_t address, QString& message) {
  TExchangeSettingsScope restore(*this);
  Attempts = 1;
  return MeterParamWrite(address, 38, QByteArray(), QStringLiteral("Установка Команда сброса "),
                         QStringLiteral("Установка Команда сброса"), message);
}

int TDrvZOVSC::ReadTsDebounceRegister(std::uint8_t address, QString& message, std::uint32_t& ms) {
  QByteArray data;
  const int result = MeterParamRead(address, 39, QStringLiteral("Запрос Регистр подавления дребезга ТС"), 1,
                                    QStringLiteral("Длина поля Регистр подавления дребезга ТС не равна 1"), message,
                                    data);
  if (result != 0) return result;
  ms = wirele::U8(data, 0) * 50u;
  return ReportReadResult(message, QStringLiteral("Регистр подавления дребезга ТС ") + QString::number(ms));
}

int TDrvZOVSC::WriteTsDebounceRegister(std::uint8_t address, std::uint32_t ms, QString& message) {
  const std::uint32_t time = ms & ~TsInvertedFlag;
  if (time > TsDebounceMaxMs)
    return RefuseOutOfRange(*this, message, QStringLiteral("Регистр подавления дребезга ТС"),
                            static_cast<std::int64_t>(time));
  return MeterParamWrite(address, 39, ByteOf(time / 50),
                         QStringLiteral("Установка Регистр подавления дребезга ТС = ") + QString::number(time),
                         QStringLiteral("Установка Регистр подавления дребезга ТС"), message);
}

int TDrvZOVSC::ReadTsDebounceRegisterEx(std::uint8_t address, QString& message, std::uint32_t* values, int capacity,
                                        int& count) {
  QByteArray data;
  const int result =
      ConfigTransact(address, meter_class::Prm, 54, meter_op::Read, meter_class::PrmSelectorOnly(),
                     QStringLiteral("Запрос Расширенный регистр подавления дребезга ТС"), message, data);
  if (result != 0) return result;
  if (data.isEmpty())
    return RefuseAnswerLength(message, QStringLiteral("Длина поля Расширенный регистр подавления дребезга ТС < 1"));
  QString text;
  count = DecodeTsDebounceEx(data, std::span<std::uint32_t>(values, values ? std::size_t(std::max(capacity, 0)) : 0),
                             text);
  return ReportReadResult(message, text);
}

int TDrvZOVSC::WriteTsDebounceRegisterEx(std::uint8_t address, const std::uint32_t* values, int count,
                                         QString& message) {
  QByteArray bytes;
  int refused = 0;
  const std::span<const std::uint32_t> inputs(values, values ? std::size_t(std::max(count, 0)) : 0);
  if (!EncodeTsDebounceEx(inputs, bytes, refused))
    return RefuseOutOfRange(*this, message,
                            QStringLiteral("Регистр подавления дребезга ТС ") + QString::number(refused + 1),
                            static_cast<std::int64_t>(inputs[std::size_t(refused)] & ~TsInvertedFlag));
  const QString text = QStringLiteral("Установка Регистр подавления дребезга ТС");
  return MeterParamWrite(address, 54, bytes, text, text, message);
}

int TDrvZOVSC::ReadConnectionScheme(std::uint8_t address, QString& message, std::uint32_t& value) {
  return ReadParamNumber(address, 53, QStringLiteral("Запрос схемы включения"), 2,
                         QStringLiteral("Длина поля Схема включения не равна 2"),
                         QStringLiteral("Схема включения "), message, value);
}

int TDrvZOVSC::WriteConnectionScheme(std::uint8_t address, std::uint32_t value, QString& message) {
  if (value > 0xFFFF)
    return RefuseOutOfRange(*this, message, QStringLiteral("Схема включения"), static_cast<std::int64_t>(value));
  QByteArray bytes;
  wirele::Add16(bytes, static_cast<std::uint16_t>(value));
  return MeterParamWrite(address, 53, bytes, QStringLiteral("Установка Схема включения = ") + QString::number(value),
                         QStringLiteral("Установка Схема включения"), message);
}

int TDrvZOVSC::ReadContactsFlag(std::uint8_t address, QString& message, std::int32_t& value) {
  return ReadParamNumber(address, 55, QStringLiteral("Запрос признака работы контактов счетчика"), 1,
                         QStringLiteral("Длина поля признака работы контактов счетчика не равна 1"),
                         QStringLiteral("Признак работы контактов счетчика "), message, value);
}

int TDrvZOVSC::WriteContactsFlag(std::uint8_t address, std::uint8_t value, QString& message) {
  return MeterParamWrite(address, 55, ByteOf(value),
                         QStringLiteral("Установка признака работы контактов счетчика = ") + QString::number(value),
                         QStringLiteral("Установка признака работы контактов счетчика"), message);
}

// ---- display settings ----

int TDrvZOVSC::ReadAutoScrollPeriod(std::uint8_t address, QString& message, std::uint8_t& value) {
  return ReadParamNumber(address, 32, QStringLiteral("Запрос Период автоматического листания"), 1,
                         QStringLiteral("Длина поля Период автоматического листания не равна 1"),
                         QStringLiteral("Период автоматического листания "), message, value);
}

int TDrvZOVSC::WriteAutoScrollPeriod(std::uint8_t address, std::uint8_t value, QString& message) {
  return MeterParamWrite(address, 32, ByteOf(value),
                         QStringLiteral("Установка Период автоматического листания ") + QString::number(value),
                         QStringLiteral("Установка Период автоматического листания"), message);
}

int TDrvZOVSC::ReadAutoScrollReturnTime(std::uint8_t address, QString& message, std::uint32_t& value) {
  return ReadParamNumber(address, 33, QStringLiteral("Запрос Время возврата в автоматический режим"), 4,
                         QStringLiteral("Длина поля Время возврата в автоматический режим не равна 4"),
                         QStringLiteral("Время возврата в автоматический режим "), message, value);
}

int TDrvZOVSC::WriteAutoScrollReturnTime(std::uint8_t address, std::uint32_t value, QString& message) {
  return MeterParamWrite(address, 33, U32Bytes(value),
                         QStringLiteral("Установка Время возврата в автоматический режим ") + QString::number(value),
                         QStringLiteral("Установка Время возврата в автоматический режим"), message);
}

int TDrvZOVSC::ReadDisplayedParamsMask(std::uint8_t address, QString& message, std::array<std::uint8_t, 5>& mask) {
  QByteArray data;
  const int result = MeterParamRead(address, 34, QStringLiteral("Запрос Маска отображаемых параметров"),
                                    DisplayedParamsMaskSize,
                                    QStringLiteral("Длина поля Маска отображаемых параметров не равна ") +
                                        QString::number(DisplayedParamsMaskSize),
                                    message, data);
  if (result != 0) return result;
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = wirele::U8(data, qsizetype(i));
  return ReportReadResult(message, QStringLiteral("Маска отображаемых параметров 0x") + DisplayedParamsMaskHex(data));
}

int TDrvZOVSC::WriteDisplayedParamsMask(std::uint8_t address, const std::array<std::uint8_t, 5>& mask,
                                        QString& message) {
  const QByteArray bytes(reinterpret_cast<const char*>(mask.data()), qsizetype(mask.size()));
  return MeterParamWrite(address, 34, bytes, QStringLiteral("Установка Маска отображаемых параметров "),
                         QStringLiteral("Установка Маска отображаемых параметров"), message);
}

int TDrvZOVSC::ReadBacklightTime(std::uint8_t address, QString& message, std::uint32_t& value) {
  return ReadParamNumber(address, 43, QStringLiteral("Запрос Время подсветки индикатора"), 1,
                         QStringLiteral("Длина поля Время подсветки индикатора не равна 1"),
                         QStringLiteral("Время подсветки индикатора "), message, value);
}

int TDrvZOVSC::WriteBacklightTime(std::uint8_t address, std::uint32_t value, QString& message) {
  if (value > 255)
    return RefuseOutOfRange(*this, message, QStringLiteral("Время подсветки индикатора"),
                            static_cast<std::int64_t>(value));
  return MeterParamWrite(address, 43, ByteOf(value),
                         QStringLiteral("Установка Время подсветки индикатора: ") + QString::number(value) +
                             QStringLiteral(" сек"),
                         QStringLiteral("Установка Время подсветки индикатора"), message);
}

int TDrvZOVSC::ReadEnergyModulusDisplayMask(std::uint8_t address, QString& message, std::uint8_t& value) {
  QByteArray data;
  const int result = MeterParamRead(address, 42, QStringLiteral("Запрос Признак отображения энергии по модулю"), 1,
                                    QStringLiteral("Длина поля Маска отображения энергии не равна 1"), message, data);
  if (result != 0) return result;
  value = wirele::U8(data, 0);
  return ReportReadResult(message, QStringLiteral("Маска управления индикацией 0x") + HexByteText(value));
}

int TDrvZOVSC::WriteEnergyModulusDisplayMask(std::uint8_t address, std::uint8_t value, QString& message) {
  return MeterParamWrite(address, 42, ByteOf(value),
                         QStringLiteral("Установка Маска отображения энергии : 0x") + HexByteText(value),
                         QStringLiteral("Установка Маска отображения энергии"), message);
}

int TDrvZOVSC::ReadDisplayWithTransformationRatios(std::uint8_t address, QString& message, std::uint8_t& value) {
  return ReadParamNumber(address, 82, QStringLiteral("Запрос параметра: ") + DisplayWithRatiosName, 1,
                         QStringLiteral("Длина поля данных ") + DisplayWithRatiosName +
                             QStringLiteral(" != ") + QStringLiteral("1"),
                         DisplayWithRatiosName + QStringLiteral(" = "), message, value);
}

int TDrvZOVSC::WriteDisplayWithTransformationRatios(std::uint8_t address, std::uint8_t value, QString& message) {
  return MeterParamWrite(address, 82, ByteOf(value), QStringLiteral("Установка параметра: ") + DisplayWithRatiosName,
                         DisplayWithRatiosName + QStringLiteral(" = ") + QString::number(value), message);
}
