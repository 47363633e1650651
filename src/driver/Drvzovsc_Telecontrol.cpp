// Telecontrol: descriptors, commands and the TU register.

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/ExchangeSettingsScope.h"
#include "driver/MeterClasses.h"
#include "driver/TelecontrolRecords.h"
#include "protocol/MeterFrame.h"

namespace {

constexpr std::uint8_t ObjectTu = 1;
constexpr std::uint8_t OpReadDescriptors = 1, OpWriteDescriptors = 2, OpOutputCommand = 6, OpObjectCommand = 7;
constexpr int MeterTuParamsError = 13;  // "Ошибка в параметрах ТУ": the answer still carries a report

const QString DescriptorLengthText = QStringLiteral("Ошибка в длине описателя");

}  // namespace

int TDrvZOVSC::ReadTuDescriptors(std::uint8_t address, QString& message, std::vector<TDescriptorTU1>& type1,
                                 std::vector<TDescriptorTU2>& type2) {
  QByteArray data;
  const int result =
      ConfigTransact(address, meter_class::Telecontrol, ObjectTu, OpReadDescriptors, QByteArray(1, '\x02'),
                     QStringLiteral("Запрос Описатели ТУ"), message, data);
  if (result != 0) return result;
  if (DecodeTuDescriptorList(data, type1, type2) != 0) return RefuseAnswerLength(message, DescriptorLengthText);
  return ReportReadResult(message, data.isEmpty() ? QStringLiteral("Нет описателей ТУ") : QStringLiteral("Описатели ТУ "));
}

int TDrvZOVSC::WriteTuDescriptorType1(std::uint8_t address, QString& message, const TDescriptorTU1& descriptor) {
  const auto bytes = descriptor.Encode();
  const QString text = QStringLiteral("Установка Описатель ТУ Объект типа 1");
  return ConfigWrite(address, meter_class::Telecontrol, ObjectTu, OpWriteDescriptors,
                     QByteArray(1, '\x02') + TuDescriptorEntry(1, bytes.data(), TDescriptorTU1::Size), text,
                     text, message);
}

int TDrvZOVSC::WriteTuDescriptorType2(std::uint8_t address, QString& message, const TDescriptorTU2& descriptor) {
  const auto bytes = descriptor.Encode();
  const QString text = QStringLiteral("Установка Описатель ТУ Объект типа 2");
  return ConfigWrite(address, meter_class::Telecontrol, ObjectTu, OpWriteDescriptors,
                     QByteArray(1, '\x02') + TuDescriptorEntry(2, bytes.data(), TDescriptorTU2::Size), text,
                     text, message);
}

int TDrvZOVSC::DeleteTuDescriptors(std::uint8_t address, QString& message) {
  const QString text = QStringLiteral("Удаление дескрипторов ТУ");
  return ConfigWrite(address, meter_class::Telecontrol, ObjectTu, OpWriteDescriptors, QByteArray(1, '\x02'),
                     text, text, message);
}

int TDrvZOVSC::RunTuCommand(std::uint8_t address, std::uint8_t operation, const QByteArray& request,
                            int extraTimeoutMs, const QString& caption, QString& message, TTuCommandResult& result) {
  QByteArray answer;
  int code = 0;
  {
    // A repeated command could switch twice, and the meter answers only after switching.
    TExchangeSettingsScope restore(*this);
    Attempts = 1;
    Timeout += extraTimeoutMs;
    code = Transact(address, AREQUEST, meter_class::Telecontrol, ObjectTu, operation, request.constData(),
                    static_cast<int>(request.size()), caption, message, answer);
  }
  if (code != 0 && code != MeterTuParamsError) return code;
  const QByteArray data = answer.mid(9, std::max(AnswerDataLength(answer), 0));
  if (data.size() != TTuCommandResult::Size)
    return RefuseAnswerLength(message, QStringLiteral("Длина ответа на команду ТУ не равна ") +
                                           QString::number(unsigned(TTuCommandResult::Size)));
  result = TTuCommandResult::Decode(reinterpret_cast<const std::uint8_t*>(data.constData()));
  TuCommandResultToText(result, message);
  Log().WriteText(message);
  return code;
}

int TDrvZOVSC::SendTuCommand(std::uint8_t address, int output, int command, std::uint32_t holdMs,
                             std::uint32_t delayMs, QString& message, TTuCommandResult& result) {
  if (output < 0 || output > 255) return RefuseOutOfRange(*this, message, QStringLiteral("Номер выхода ТУ"), output);
  if (holdMs > TuCommandMaxTimeMs)
    return RefuseOutOfRange(*this, message, QStringLiteral("Время выдержки сигнала ТУ"), std::int64_t(holdMs));
  if (delayMs > TuCommandMaxTimeMs)
    return RefuseOutOfRange(*this, message, QStringLiteral("Время задержки ответа на команду ТУ"),
                            std::int64_t(delayMs));
  return RunTuCommand(address, OpOutputCommand,
                      TuOutputCommandData(static_cast<std::uint8_t>(output), command, holdMs, delayMs),
                      static_cast<int>(holdMs + delayMs + 200),
                      QStringLiteral("Команда для ТУ") + QString::number(output) + QStringLiteral(" тип команды ") +
                          QString::number(command),
                      message, result);
}

int TDrvZOVSC::SendTuObjectCommand(std::uint8_t address, int object, int command, QString& message,
                                   TTuCommandResult& result) {
  if (object < 0 || object > 255) return RefuseOutOfRange(*this, message, QStringLiteral("Номер объекта ТУ"), object);
  if (command < 0 || command > 255)
    return RefuseOutOfRange(*this, message, QStringLiteral("Тип команды ТУ"), command);
  return RunTuCommand(address, OpObjectCommand,
                      TuObjectCommandData(static_cast<std::uint8_t>(object), static_cast<std::uint8_t>(command)), 2750,
                      QStringLiteral("Команда ТУ к объекту ") + QString::number(object) +
                          QStringLiteral(" тип команды ") + QString::number(command),
                      message, result);
}

int TDrvZOVSC::WriteTuRegister(std::uint8_t address, std::uint8_t command, QString& message) {
  QByteArray request(1, '\x02');
  request.append(static_cast<char>(command));
  return ConfigWrite(address, 9, 37, 2, request, QStringLiteral("Команда ТУ") + QString::number(command),
                     QStringLiteral("Команда ТУ"), message);
}
