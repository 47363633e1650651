// The GSM settings of a meter: its GSM parameters, the settings of its built-in GSM module and the
// SMS encoding.

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"
#include "protocol/MeterFrame.h"

using meter_steps::Say;
using meter_steps::Step;

namespace {

const QString GsmUnsupportedText = QStringLiteral("GSM не поддерживается счетчиком!");
const QString GsmCaption = QStringLiteral("Запрос настроек GSM");
const QString BadEncodingText = QStringLiteral("Ошибка в кодировке сообщений. Неверный тип!");

// Answer code 10 of the module for a setting its software does not carry.
constexpr int ModuleLacksSetting = 10;

/// `request(message, value)` → result; `field` takes the value on 0 and keeps its own on "no data".
/// Anything else ends the read with the driver's text in `error`: false.
template <class T, class Request>
bool TakeUnlessNoData(T& field, QString& error, Request&& request) {
  T value = field;
  QString message;
  const int result = request(message, value);
  if (result == 0) {
    field = value;
  } else if (result != drv_result::NoData) {
    error = message;
    return false;
  }
  return true;
}

/// Reads the module settings into a working record. A setting is taken only from a successful
/// answer; "no data" keeps the working value; a request the module does not know keeps it too and
/// marks the setting unsupported; anything else ends the read with the driver's text.
class TModuleRead {
 public:
  TModuleRead(TParamsGSM& work, QString& error) : work_(work), error_(error) {}

  /// `request(message, value)` → result; `field` takes the value on 0. False ends the read.
  template <class T, class Request>
  bool Take(T& field, TGsmSetting setting, Request&& request, bool tenUnsupported = false) {
    T value = field;
    QString message;
    const int result = request(message, value);
    if (result == 0) {
      field = value;
      return true;
    }
    if (result == drv_result::NoData) return true;
    if (result == drv_result::NoAnswer || result == 1 || (tenUnsupported && result == ModuleLacksSetting)) {
      work_.SettingSupported[std::size_t(setting)] = 0;
      return true;
    }
    error_ = message;
    return false;
  }

  /// Sets the error text; false.
  bool Fail(const QString& text) {
    error_ = text;
    return false;
  }

 private:
  TParamsGSM& work_;
  QString& error_;
};

}  // namespace

bool TSchZovSc::ReadGsmSettings(QString& error, TStepReporter* steps) {
  if (DevInfo.GetFamily() != 2) {
    error = GsmUnsupportedText;
    return false;
  }
  if (ChannelMissing(error)) return false;
  TDrvZOVSC& drv = *Driver;
  Say(steps, GsmCaption);
  GsmParams.Reset();
  GsmChannelSettings = TGsmChannelSettings{};

  // The channel switch and the data time-out: newer meters keep them with the GSM channel's serial
  // settings, older ones in the 5-byte GSM parameters.
  TGsmSettings& settings = GsmParams.GsmSettings;
  if (HasChannelParams != 0) {
    if (!TakeUnlessNoData(GsmChannelSettings, error, [&](QString& m, TGsmChannelSettings& v) {
          return drv.ReadGsmChannelParams(Address, m, v);
        }))
      return false;
    Step(steps);
    settings.SetEnabled(GsmChannelSettings.Speed != 0);
    settings.Timeout = GsmChannelSettings.Timeout;
  } else {
    TGsmSettings read = settings;
    QString message;
    if (drv.ReadGsmParams(Address, message, read) != 0) {
      error = message;
      return false;
    }
    settings = read;
    Step(steps);
  }
  GsmParams.ModuleReadTime = Clock().Now();
  if (!settings.Enabled()) return true;

  TParamsGSM work;
  Step(steps);
  TModuleRead read(work, error);
  const std::uint8_t address = Address;

  // The coded settings, each checked against its range as soon as it came. Three of them move the
  // bar once more before their request.
  using TCodeRead = int (TDrvZOVSC::*)(std::uint8_t, QString&, std::uint8_t&);
  const struct {
    std::uint8_t& field;
    TGsmSetting setting;
    TCodeRead request;
    bool tenUnsupported;
    bool stepBefore;
    std::uint8_t highest;
    QString rangeError;
  } codes[] = {
      {work.ChannelType, ChannelTypeSetting, &TDrvZOVSC::ReadGsmModuleChannelType, false, false, 3,
       QStringLiteral("Ошибка в индексе типа канала GSM!")},
      {work.SmsEncoding, SmsEncodingSetting, &TDrvZOVSC::ReadSmsCoding, false, true, 1, BadEncodingText},
      {work.ServiceInfo, ServiceInfoSetting, &TDrvZOVSC::ReadSmsServiceInfoFlag, true, true, 1,
       QStringLiteral("Ошибка в получении данных об использовании служебной информации в сообщениях. "
                      "Неверный тип!")},
      {work.AntiSpam, AntiSpamSetting, &TDrvZOVSC::ReadGsmModuleSmsAntiSpam, true, true, 2,
       QStringLiteral("Ошибка в получении данных об использовании защиты от спам-фильтров в сообщениях. "
                      "Неверный тип!")},
      {work.ConnectionType, ConnectionTypeSetting, &TDrvZOVSC::ReadGsmModuleConnectionType, false, false, 2,
       QStringLiteral("Ошибка в индексе типа соединения канала GSM!")},
  };
  for (const auto& code : codes) {
    if (code.stepBefore) Step(steps);
    if (!read.Take(
            code.field, code.setting,
            [&](QString& m, std::uint8_t& v) { return (drv.*code.request)(address, m, v); },
            code.tenUnsupported))
      return false;
    Step(steps);
    if (code.field > code.highest) return read.Fail(code.rangeError);
  }

  if (!read.Take(work.ServerAddress, IpAddressSetting,
                 [&](QString& m, QString& v) { return drv.ReadGsmModuleIpAddress(address, m, v); }))
    return false;
  Step(steps);
  if (!read.Take(work.ServerPort, IpPortSetting,
                 [&](QString& m, std::uint32_t& v) { return drv.ReadGsmModuleIpPort(address, m, v); }))
    return false;
  Step(steps);
  using TTextRead = int (TDrvZOVSC::*)(std::uint8_t, QString&, QString&);
  const struct {
    QString& field;
    TGsmSetting setting;
    TTextRead request;
  } texts[] = {
      {work.CsdPhone, CsdPhoneSetting, &TDrvZOVSC::ReadGsmModuleCsdPhone},
      {work.InternetLogin, LoginSetting, &TDrvZOVSC::ReadGsmModuleInternetLogin},
      {work.InternetPassword, PasswordSetting, &TDrvZOVSC::ReadGsmModuleInternetPassword},
      {work.Apn, ApnSetting, &TDrvZOVSC::ReadGsmModuleApn},
  };
  for (const auto& text : texts) {
    if (!read.Take(text.field, text.setting,
                   [&](QString& m, QString& v) { return (drv.*text.request)(address, m, v); }))
      return false;
    Step(steps);
  }
  if (!read.Take(work.PhoneBook, PhoneBookSetting,
                 [&](QString& m, TPhoneBook& v) { return drv.ReadGsmModulePhoneBook(address, m, v.Phones); }))
    return false;
  Step(steps);
  std::uint32_t resetTimeout = work.ResetTimeout.Packed();
  if (!read.Take(resetTimeout, ResetTimeoutSetting,
                 [&](QString& m, std::uint32_t& v) { return drv.ReadGsmModuleResetTimeout(address, m, v); }))
    return false;
  work.ResetTimeout.SetPacked(resetTimeout);
  Step(steps);

  TParamsGSM& params = GsmParams;
  params.ChannelType = work.ChannelType;
  params.ConnectionType = work.ConnectionType;
  params.ServerAddress = work.ServerAddress;
  params.ServerPort = work.ServerPort;
  params.CsdPhone = work.CsdPhone;
  params.InternetLogin = work.InternetLogin;
  params.InternetPassword = work.InternetPassword;
  params.Apn = work.Apn;
  params.PhoneBook = work.PhoneBook;
  params.ResetTimeout = work.ResetTimeout;
  params.SmsEncoding = work.SmsEncoding;
  params.ServiceInfo = work.ServiceInfo;
  params.AntiSpam = work.AntiSpam;
  params.SettingSupported = work.SettingSupported;
  params.ReadTime = Clock().Now();

  if (ProbeGsmSignalLevel()) {
    if (!TakeUnlessNoData(GsmSimState, error, [&](QString& m, std::uint8_t& v) {
          return drv.ReadGsmModuleSimState(address, v, m);
        }))
      return false;
    Step(steps);
  }

  // The module's software version is informative: a module that does not give it leaves 0. A
  // cancel is the user's, though, and ends the read.
  std::uint16_t version = 0;
  QString message;
  const int result = drv.ReadGsmModuleSoftwareVersion(address, version, message);
  if (result == drv_result::Cancelled) {
    error = message;
    return false;
  }
  GsmModuleVersion = result == 0 ? version : 0;
  if (result == 0) Step(steps);
  return true;
}

bool TSchZovSc::ReadSmsEncoding(QString& error, TStepReporter* steps) {
  if (DevInfo.GetFamily() != 2) {
    error = GsmUnsupportedText;
    return false;
  }
  if (ChannelMissing(error)) return false;
  Say(steps, GsmCaption);
  Step(steps);
  std::uint8_t coding = 1;
  QString message;
  const int result = Driver->ReadSmsCoding(Address, message, coding);
  if (result != 0 && result != drv_result::NoData && result != drv_result::NoAnswer && result != 1) {
    error = message;
    return false;
  }
  if (result != 0) coding = 1;
  Step(steps);
  if (coding > 1) {
    error = BadEncodingText;
    return false;
  }
  GsmParams.SmsEncoding = coding;
  return true;
}
