// The GSM module (class 37) and the SMS settings (class 9 objects 78, 80, 81).

#include <array>
#include <utility>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/GsmSettingsCodec.h"
#include "driver/MeterClasses.h"

namespace {

namespace obj {
constexpr std::uint8_t Channel = 1, Server = 2, Internet = 3, PhoneBook = 4, ResetTimeout = 5, Reset = 6,
                       Software = 9, Signal = 10, Sim = 11, GprsTimeout = 13, SmsTimeout = 14, AntiSpam = 15;
constexpr std::uint8_t SmsEnergyPeriod = 78, SmsCoding = 80, SmsServiceInfo = 81;
}  // namespace obj

QByteArray Byte(std::uint8_t value) {
  return QByteArray(1, char(value));
}

QByteArray PrmRequest(std::initializer_list<std::uint8_t> value) {
  QByteArray request(1, meter_class::PrmSelector);
  for (std::uint8_t b : value) request.append(char(b));
  return request;
}

QString Not(bool yes) {
  return yes ? QString() : QStringLiteral("не ");
}

/// A class 37 text field: read, write and clear operations and its texts.
struct TGsmTextField {
  std::uint8_t object, readOp, writeOp, clearOp;
  const char* readCaption;
  const char* writeCaption;
  const char* resultPrefix;
  const char* doneText;
  const char* name;  // in a refusal
  bool secret;
};

enum { IpAddressField, CsdPhoneField, LoginField, PasswordField, ApnField };

const std::array<TGsmTextField, 5> TextFields{{
    {obj::Server, 1, 0, 2, "Запрос IP адреса", "Установка IP адреса", "IP адрес: ", "Установка IP адреса",
     "IP адрес", false},
    {obj::Internet, 1, 0, 2, "Запрос телефона GSD", "Установка телефона GSD",
     "Телефон: ", "Установка телефона GSD", "Телефон GSD", false},
    {obj::Internet, 4, 3, 5, "Запрос логина интернет", "Установка логина интернет", "Логин ",
     "Установка логина интернет", "Логин интернет", false},
    {obj::Internet, 7, 6, 8, "Запрос пароля интернет", "Установка пароля интернет", "Пароль ",
     "Установка пароля интернет", "Пароль интернет", true},
    {obj::Internet, 10, 9, 11, "Запрос APN адреса интернет", "Установка APN интернет",
     "APN адрес интернет : ", "Установка APN адреса интернет", "APN интернет", false},
}};

/// The service parameters in the order the group operations show them: (object, operation).
const std::array<std::pair<std::uint8_t, std::uint8_t>, 7> ServiceRequests{
    {{7, 3}, {7, 4}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}};

/// Restores the attempts setting when the exchange is over.
class TAttemptsScope {
 public:
  TAttemptsScope(int& attempts, int during) : attempts_(attempts), saved_(attempts) { attempts_ = during; }
  ~TAttemptsScope() { attempts_ = saved_; }
  TAttemptsScope(const TAttemptsScope&) = delete;
  TAttemptsScope& operator=(const TAttemptsScope&) = delete;

 private:
  int& attempts_;
  const int saved_;
};

}  // namespace

int TDrvZOVSC::GsmValueRead(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                            std::uint8_t operation, const QByteArray& request, const QString& caption,
                            int width, const QString& lengthText, QString& message, std::uint32_t& value,
                            const QByteArray* echo) {
  QByteArray data, raw;
  const int result = SettingRead(address, protocolClass, object, operation, request, caption, width, width,
                                 lengthText, message, data, {}, &raw);
  // The meter object takes 1 as "the meter lacks this setting" and goes on with its reading.
  if (result != 0) return echo && !raw.isEmpty() && raw == *echo ? 1 : result;
  std::uint32_t read = 0;
  for (int i = width; i-- > 0;) read = (read << 8) | std::uint8_t(data[i]);
  value = read;
  return 0;
}

int TDrvZOVSC::GsmValueWrite(std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                             std::uint8_t operation, const QByteArray& request, const QString& caption,
                             const QString& doneText, QString& message, const QByteArray* echo) {
  QByteArray raw;
  const int result =
      SettingWrite(address, protocolClass, object, operation, request, caption, doneText, message, {}, &raw);
  if (result != 0 && result != 15 && echo && !raw.isEmpty() && raw == *echo) return 1;
  return result;
}

void TDrvZOVSC::GsmLogOnly(const QString& text) {
  Log().WriteText(text);
}

int TDrvZOVSC::ReadGsmModuleChannelType(std::uint8_t address, QString& message, std::uint8_t& type) {
  std::uint32_t value = 0;
  const int result =
      GsmValueRead(address, meter_class::Gsm, obj::Channel, 1, {}, QStringLiteral("Запрос типа GSM канала"),
                   1, QStringLiteral("Длина поля тип канала не равна 1"), message, value);
  if (result != 0) return result;
  type = std::uint8_t(value);
  return SettingDone(message, GsmChannelTypeText(type));
}

int TDrvZOVSC::WriteGsmModuleChannelType(std::uint8_t address, QString& message, std::uint8_t type) {
  const QString text = QStringLiteral("Установка типа канала GSM");
  return GsmValueWrite(address, meter_class::Gsm, obj::Channel, 0, Byte(type), text, text, message);
}

int TDrvZOVSC::ReadGsmModuleConnectionType(std::uint8_t address, QString& message, std::uint8_t& mode) {
  std::uint32_t value = 0;
  const int result = GsmValueRead(address, meter_class::Gsm, obj::Channel, 4, {},
                                  QStringLiteral("Запрос типа соединения GSM канала"), 1,
                                  QStringLiteral("Длина поля режим соединения не равна 1"), message, value);
  if (result != 0) return result;
  mode = std::uint8_t(value);
  return SettingDone(message, GsmConnectionModeText(mode));
}

int TDrvZOVSC::WriteGsmModuleConnectionType(std::uint8_t address, QString& message, std::uint8_t mode) {
  const QString text = QStringLiteral("Установка типа соединения GSM канала");
  return GsmValueWrite(address, meter_class::Gsm, obj::Channel, 3, Byte(mode), text, text, message);
}

int TDrvZOVSC::ReadGsmModuleIpPort(std::uint8_t address, QString& message, std::uint32_t& port) {
  std::uint32_t value = 0;
  const int result =
      GsmValueRead(address, meter_class::Gsm, obj::Server, 4, {}, QStringLiteral("Запрос IP порта"), 2,
                   QStringLiteral("Длина поля IP порта не равна 2"), message, value);
  if (result != 0) return result;
  port = value;
  return SettingDone(message, QStringLiteral("IP порт: ") + QString::number(port));
}

int TDrvZOVSC::WriteGsmModuleIpPort(std::uint8_t address, QString& message, std::uint32_t port) {
  if (port > 0xFFFF) return RefuseOutOfRange(*this, message, QStringLiteral("IP порт"), std::int64_t(port));
  const QString text = QStringLiteral("Установка IP порта");
  return GsmValueWrite(address, meter_class::Gsm, obj::Server, 3,
                       Byte(std::uint8_t(port & 0xFF)) + Byte(std::uint8_t(port >> 8)), text, text, message);
}

int TDrvZOVSC::ReadGsmModuleResetTimeout(std::uint8_t address, QString& message, std::uint32_t& packed) {
  QByteArray data;
  const int result = SettingRead(address, meter_class::Gsm, obj::ResetTimeout, 1, {},
                                 QStringLiteral("Запрос таймаута по сбросу"), int(GsmResetTimeoutSize),
                                 int(GsmResetTimeoutSize),
                                 QStringLiteral("Длина поля таймаут по сбросу не равна 7"), message, data);
  if (result != 0) return result;
  packed = DecodeGsmResetTimeout(ByteSpan(data).first<GsmResetTimeoutSize>());
  return SettingDone(message, GsmResetTimeoutText(packed));
}

int TDrvZOVSC::WriteGsmModuleResetTimeout(std::uint8_t address, QString& message, std::uint32_t packed) {
  const QString text = QStringLiteral("Установка таймаута по сбросу");
  return GsmValueWrite(address, meter_class::Gsm, obj::ResetTimeout, 0,
                       RecordBytes(EncodeGsmResetTimeout(packed)), text, text, message);
}

int TDrvZOVSC::ReadGsmModuleSmsAntiSpam(std::uint8_t address, QString& message, std::uint8_t& flag) {
  std::uint32_t value = 0;
  const int result =
      GsmValueRead(address, meter_class::Gsm, obj::AntiSpam, 1, {},
                   QStringLiteral("Запрос информации об использовании защиты от спам-фильтров СМС"), 1,
                   QStringLiteral("Длина поля защита от спам-фильтров не равна 1"), message, value);
  if (result != 0) return result;
  flag = std::uint8_t(value);
  return SettingDone(
      message, QStringLiteral("Защита от спам-фильтров ") + Not(flag == 1) + QStringLiteral("используется"));
}

int TDrvZOVSC::WriteGsmModuleSmsAntiSpam(std::uint8_t address, QString& message, std::uint8_t flag) {
  const QByteArray echo = QByteArray::number(int(obj::AntiSpam));
  return GsmValueWrite(address, meter_class::Gsm, obj::AntiSpam, 0, Byte(flag),
                       QStringLiteral("Установка защиты от спам-фильтров СМС"),
                       QStringLiteral("Установка использования защиты от спам-фильтров СМС"), message, &echo);
}

int TDrvZOVSC::ReadSmsCoding(std::uint8_t address, QString& message, std::uint8_t& coding) {
  const QByteArray echo = QByteArray::number(int(meter_class::PrmSelector));
  std::uint32_t value = 0;
  const int result = GsmValueRead(
      address, meter_class::Prm, obj::SmsCoding, 1, PrmRequest({}), QStringLiteral("Запрос кодировки СМС"), 1,
      QStringLiteral("Длина поля кодировка СМС не равна 1"), message, value, &echo);
  if (result != 0) return result;
  coding = std::uint8_t(value);
  return SettingDone(message, QStringLiteral("Кодировка СМС: ") +
                                  (coding == 1 ? QStringLiteral("кириллица") : QStringLiteral("латиница")));
}

int TDrvZOVSC::WriteSmsCoding(std::uint8_t address, QString& message, std::uint8_t coding) {
  const QByteArray request = PrmRequest({coding});
  const QString text = QStringLiteral("Установка кодировки СМС");
  return GsmValueWrite(address, meter_class::Prm, obj::SmsCoding, 2, request, text, text, message, &request);
}

int TDrvZOVSC::ReadSmsServiceInfoFlag(std::uint8_t address, QString& message, std::uint8_t& flag) {
  const QByteArray echo = QByteArray::number(int(meter_class::PrmSelector));
  std::uint32_t value = 0;
  const int result =
      GsmValueRead(address, meter_class::Prm, obj::SmsServiceInfo, 1, PrmRequest({}),
                   QStringLiteral("Запрос информации об использовании служебной информации в СМС"), 1,
                   QStringLiteral("Длина поля служебная информация СМС не равна 1"), message, value, &echo);
  if (result != 0) return result;
  flag = std::uint8_t(value);
  return SettingDone(message, QStringLiteral("Служебная информация в СМС: дополнительная информация ") +
                                  Not(flag == 1) + QStringLiteral("передается"));
}

int TDrvZOVSC::WriteSmsServiceInfoFlag(std::uint8_t address, QString& message, std::uint8_t flag) {
  const QByteArray request = PrmRequest({flag});
  const QString text = QStringLiteral("Установка использования служебной информации в СМС");
  return GsmValueWrite(address, meter_class::Prm, obj::SmsServiceInfo, 2, request, text, text, message,
                       &request);
}

int TDrvZOVSC::ReadSmsEnergyPeriod(std::uint8_t address, QString& message, std::uint16_t& minutes) {
  std::uint32_t value = 0;
  const int result =
      GsmValueRead(address, meter_class::Prm, obj::SmsEnergyPeriod, 1, PrmRequest({}),
                   QStringLiteral("Запрос периода передачи энергии по СМС"), 2,
                   QStringLiteral("Длина поля данных периода передачи энергии по СМС != 2"), message, value);
  if (result != 0) return result;
  minutes = std::uint16_t(value);
  return SettingDone(message, QStringLiteral("Период передачи энергии по СМС = ") + QString::number(minutes));
}

int TDrvZOVSC::WriteSmsEnergyPeriod(std::uint8_t address, std::uint16_t minutes, QString& message) {
  return GsmValueWrite(address, meter_class::Prm, obj::SmsEnergyPeriod, 2,
                       PrmRequest({std::uint8_t(minutes & 0xFF), std::uint8_t(minutes >> 8)}),
                       QStringLiteral("Установка периода передачи энергии по СМС"),
                       QStringLiteral("Период передачи энергии по СМС = ") + QString::number(minutes),
                       message);
}

int TDrvZOVSC::ReadGsmModuleSignalLevel(std::uint8_t address, std::uint16_t& level, QString& message) {
  QByteArray data;
  const int result = SettingRead(address, meter_class::Gsm, obj::Signal, 1, {},
                                 QStringLiteral("Запрос уровня сигнала канала GSM"), 2, 2,
                                 QStringLiteral("Длина поля уровня сигнала GSM не равна 2"), message, data);
  if (result != 0) return result;
  level = std::uint8_t(data[0]);
  GsmLogOnly(QStringLiteral("Уровень сигнала канала GSM: ") + QString::number(level));
  return 0;
}

int TDrvZOVSC::ReadGsmModuleSimState(std::uint8_t address, std::uint8_t& state, QString& message) {
  std::uint32_t value = 0;
  const int result = GsmValueRead(
      address, meter_class::Gsm, obj::Sim, 1, {}, QStringLiteral("Запрос состояния SIM канала GSM"), 1,
      QStringLiteral("Длина поля состояния SIM канала GSM не равна 1"), message, value);
  if (result != 0) return result;
  state = std::uint8_t(value);
  GsmLogOnly(QStringLiteral("Состояние SIM канала GSM: ") + QString::number(state));
  return 0;
}

int TDrvZOVSC::ReadGsmModuleSoftwareVersion(std::uint8_t address, std::uint16_t& version, QString& message) {
  std::uint32_t value = 0;
  const int result = GsmValueRead(
      address, meter_class::Gsm, obj::Software, 1, {}, QStringLiteral("Запрос версии ПО модуля GSM"), 2,
      QStringLiteral("Длина поля версия ПО модуля GSM не равна 2"), message, value);
  if (result != 0) return result;
  version = std::uint16_t(value);
  GsmLogOnly(QStringLiteral("Версия ПО модуля GSM: ") + QString::number(version & 0xFF) +
             QStringLiteral(".") + QString::number(version >> 8));
  return 0;
}

int TDrvZOVSC::ReadGsmModuleSmsTimeout(std::uint8_t address, std::uint8_t& seconds, QString& message) {
  std::uint32_t value = 0;
  const int result = GsmValueRead(address, meter_class::Gsm, obj::SmsTimeout, 1, {},
                                  QStringLiteral("Запрос Тайм-аута между СМС"), 1,
                                  QStringLiteral("Длина поля тайм-аута СМС не равна 1"), message, value);
  if (result != 0) return result;
  seconds = std::uint8_t(value);
  GsmLogOnly(QStringLiteral("Тайм-аут между СМС: ") + QString::number(seconds));
  return 0;
}

int TDrvZOVSC::WriteGsmModuleSmsTimeout(std::uint8_t address, const std::uint8_t& seconds, QString& message) {
  return GsmValueWrite(address, meter_class::Gsm, obj::SmsTimeout, 0, Byte(seconds),
                       QStringLiteral("Установка Тайм-аута СМС"), QStringLiteral("Установка тайм-аута СМС"),
                       message);
}

int TDrvZOVSC::ReadGsmModuleGprsTimeout(std::uint8_t address, std::uint8_t& minutes, QString& message) {
  std::uint32_t value = 0;
  const int result = GsmValueRead(address, meter_class::Gsm, obj::GprsTimeout, 1, {},
                                  QStringLiteral("Запрос Тайм-аута данных GPRS"), 1,
                                  QStringLiteral("Длина поля тайм-аута GPRS не равна 1"), message, value);
  if (result != 0) return result;
  minutes = std::uint8_t(value);
  GsmLogOnly(QStringLiteral("Тайм-аут GPRS: ") + QString::number(minutes));
  return 0;
}

int TDrvZOVSC::WriteGsmModuleGprsTimeout(std::uint8_t address, const std::uint8_t& minutes,
                                         QString& message) {
  return GsmValueWrite(address, meter_class::Gsm, obj::GprsTimeout, 0, Byte(minutes),
                       QStringLiteral("Установка Тайм-аута GPRS"), QStringLiteral("Установка тайм-аута GPRS"),
                       message);
}

int TDrvZOVSC::GsmTextRead(std::uint8_t address, int index, QString& message, QString& text) {
  const TGsmTextField& field = TextFields[std::size_t(index)];
  QByteArray data;
  // A secret answer hides all its data bytes, however long the meter made it.
  const std::vector<TMaskRange> secret{{0, AnyLength}};
  const int result = SettingRead(address, meter_class::Gsm, field.object, field.readOp, {},
                                 QString::fromUtf8(field.readCaption), 0, AnyLength, QString(), message, data,
                                 field.secret ? secret : std::vector<TMaskRange>{});
  if (result != 0) return result;
  const QString read = GsmAnswerText(ByteSpan(data));
  data.fill(0);
  text = read;
  return SettingDone(message, QString::fromUtf8(field.resultPrefix) +
                                  (field.secret ? QString(read.size(), QLatin1Char('*')) : read));
}

int TDrvZOVSC::GsmTextWrite(std::uint8_t address, int index, QString& message, const QString& text) {
  const TGsmTextField& field = TextFields[std::size_t(index)];
  const QString caption = QString::fromUtf8(field.writeCaption);
  const QString done = QString::fromUtf8(field.doneText);
  if (text.isEmpty())
    return GsmValueWrite(address, meter_class::Gsm, field.object, field.clearOp, {}, caption, done, message);
  QByteArray bytes;
  if (const int refused = EncodeMeterText(QString::fromUtf8(field.name), text, qsizetype(gsm_text::MaxSend),
                                          field.secret, message, bytes))
    return refused;
  const std::vector<TMaskRange> secret{{0, bytes.size()}};
  const int result = SettingWrite(address, meter_class::Gsm, field.object, field.writeOp, bytes, caption,
                                  done, message, field.secret ? secret : std::vector<TMaskRange>{});
  bytes.fill(0);
  return result;
}

int TDrvZOVSC::ReadGsmModuleIpAddress(std::uint8_t address, QString& message, QString& text) {
  return GsmTextRead(address, IpAddressField, message, text);
}
int TDrvZOVSC::WriteGsmModuleIpAddress(std::uint8_t address, QString& message, const QString& text) {
  return GsmTextWrite(address, IpAddressField, message, text);
}
int TDrvZOVSC::ReadGsmModuleCsdPhone(std::uint8_t address, QString& message, QString& text) {
  return GsmTextRead(address, CsdPhoneField, message, text);
}
int TDrvZOVSC::WriteGsmModuleCsdPhone(std::uint8_t address, QString& message, const QString& text) {
  return GsmTextWrite(address, CsdPhoneField, message, text);
}
int TDrvZOVSC::ReadGsmModuleInternetLogin(std::uint8_t address, QString& message, QString& text) {
  return GsmTextRead(address, LoginField, message, text);
}
int TDrvZOVSC::WriteGsmModuleInternetLogin(std::uint8_t address, QString& message, const QString& text) {
  return GsmTextWrite(address, LoginField, message, text);
}
int TDrvZOVSC::ReadGsmModuleInternetPassword(std::uint8_t address, QString& message, QString& text) {
  return GsmTextRead(address, PasswordField, message, text);
}
int TDrvZOVSC::WriteGsmModuleInternetPassword(std::uint8_t address, QString& message, const QString& text) {
  return GsmTextWrite(address, PasswordField, message, text);
}
int TDrvZOVSC::ReadGsmModuleApn(std::uint8_t address, QString& message, QString& text) {
  return GsmTextRead(address, ApnField, message, text);
}
int TDrvZOVSC::WriteGsmModuleApn(std::uint8_t address, QString& message, const QString& text) {
  return GsmTextWrite(address, ApnField, message, text);
}

int TDrvZOVSC::ReadGsmModulePhoneBook(std::uint8_t address, QString& message, QString (&phones)[5]) {
  for (int k = 0; k < 5; ++k) {
    const QString number = QString::number(k + 1);
    QByteArray data;
    const int result =
        SettingRead(address, meter_class::Gsm, obj::PhoneBook, std::uint8_t(3 * k + 1), {},
                    QStringLiteral("Запрос телефона №") + number, 0, AnyLength, QString(), message, data);
    if (result != 0) return result;
    phones[k] = GsmAnswerText(ByteSpan(data));
    SettingDone(message, QStringLiteral("Телефон №") + number + QStringLiteral(" : ") + phones[k]);
  }
  return 0;
}

int TDrvZOVSC::WriteGsmModulePhoneBook(std::uint8_t address, QString& message, const QString (&phones)[5]) {
  // Every number is checked first, so a refused one leaves the book as it was.
  QByteArray bytes[5];
  for (int k = 0; k < 5; ++k)
    if (const int refused = EncodeMeterText(QStringLiteral("Телефон №") + QString::number(k + 1), phones[k],
                                            qsizetype(gsm_text::MaxSend), false, message, bytes[k]))
      return refused;
  for (int k = 0; k < 5; ++k) {
    const QString text = QStringLiteral("Установка телефона №") + QString::number(k + 1);
    const std::uint8_t operation = std::uint8_t(bytes[k].isEmpty() ? 3 * k + 2 : 3 * k);
    const int result =
        GsmValueWrite(address, meter_class::Gsm, obj::PhoneBook, operation, bytes[k], text, text, message);
    if (result != 0) return result;
  }
  return 0;
}

int TDrvZOVSC::ResetGsmModule(std::uint8_t address, QString& message) {
  // A reset that was carried out would be repeated by a second attempt.
  const TAttemptsScope single(Attempts, 1);
  const QString text = QStringLiteral("Сброс модема");
  return GsmValueWrite(address, meter_class::Gsm, obj::Reset, 0, {}, text, text, message);
}

int TDrvZOVSC::ReadGsmModuleServiceParams(std::uint8_t address, QString& message, QStringList& texts,
                                          std::vector<std::uint32_t>& values) {
  texts.clear();
  values.clear();
  const QString unknownCode = QStringLiteral("Неизвестный код ответа ");
  for (const auto& [object, operation] : ServiceRequests) {
    values.push_back(0);
    texts.push_back(QString());
    const QString number = QString::number(operation);
    QByteArray data;
    const int result = SettingRead(
        address, meter_class::Gsm, object, operation, {}, QStringLiteral("Запрос параметра GSM ") + number, 1,
        4, QStringLiteral("Длина поля сервисного параметра больше 4 или 0"), message, data);
    if (result != 0) {
      const qsizetype at = message.indexOf(unknownCode);
      if (result != 19 || at < 0) return result;
      // The module answers a code of its own for a figure it cannot give; the others still count.
      message = message.mid(at + unknownCode.size());
      texts.back() = QStringLiteral("Ошибка ") + message;
      continue;
    }
    std::uint32_t value = 0;
    DecodeGsmServiceValue(ByteSpan(data), value);
    values.back() = value;
    SettingDone(message,
                QStringLiteral("Параметр ") + number + QStringLiteral(" : ") + QString::number(value));
  }
  return 0;
}
