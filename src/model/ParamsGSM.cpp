#include "model/ParamsGSM.h"

namespace {
// Values of a meter whose GSM settings were never read.
constexpr std::uint8_t DefaultChannelType = 3;     // "3 - DATA канал"
constexpr std::uint8_t DefaultConnectionType = 2;  // "2 - ожидание звонка"
constexpr std::uint32_t DefaultDataTimeout = 20;   // minutes
constexpr std::uint8_t DefaultSmsEncoding = 1;     // Cyrillic
constexpr std::uint8_t DefaultServiceInfo = 1;
constexpr std::uint8_t DefaultAntiSpam = 2;
}  // namespace

std::uint32_t TGsmResetTimeout::Packed() const {
  return std::uint32_t(Days) << 24 | std::uint32_t(Hours) << 16 | std::uint32_t(Minutes) << 8 | Seconds;
}

void TGsmResetTimeout::SetPacked(std::uint32_t packed) {
  Seconds = std::uint8_t(packed);
  Minutes = std::uint8_t(packed >> 8);
  Hours = std::uint8_t(packed >> 16);
  Days = std::uint8_t(packed >> 24);
}

TParamsGSM::TParamsGSM() {
  Reset();
}

void TParamsGSM::Reset() {
  Reserved0 = 0;
  ChannelType = DefaultChannelType;
  ConnectionType = DefaultConnectionType;
  ServerAddress.clear();
  ServerPort = 0;
  CsdPhone.clear();
  InternetLogin.clear();
  InternetPassword.clear();
  Apn.clear();
  PhoneBook.Clear();
  ResetTimeout = TGsmResetTimeout{};
  GsmSettings.Timeout = DefaultDataTimeout;
  GsmSettings.SetEnabled(true);
  ModuleReadTime = 0;
  ReadTime = 0;
  SmsEncoding = DefaultSmsEncoding;
  ServiceInfo = DefaultServiceInfo;
  AntiSpam = DefaultAntiSpam;
  SettingSupported.fill(1);
}
