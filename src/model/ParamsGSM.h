#pragma once
// The GSM settings of a meter as the program last read them: the GSM module's channel, server,
// internet access and phone book, its reset period, the meter's GSM parameter record and the SMS
// options. Reset gives every field the value it has before any read; it runs at construction,
// when the meter object forgets what it read, and at the start of every GSM settings read.

#include <QString>
#include <array>
#include <cstdint>

#include "driver/ConnRecords.h"
#include "model/PhoneBook.h"
#include "platform/Clock.h"

/// The period after which the GSM module is reset.
struct TGsmResetTimeout {
  std::uint8_t Seconds = 0;
  std::uint8_t Minutes = 0;
  std::uint8_t Hours = 0;
  std::uint8_t Days = 0;

  /// As the driver carries it: days << 24 | hours << 16 | minutes << 8 | seconds.
  std::uint32_t Packed() const;
  void SetPacked(std::uint32_t packed);
  bool operator==(const TGsmResetTimeout&) const = default;
};

/// Indexes of TParamsGSM::SettingSupported: one per request of the module settings read.
enum TGsmSetting {
  ChannelTypeSetting = 1,
  ConnectionTypeSetting = 2,
  IpAddressSetting = 3,
  IpPortSetting = 4,
  CsdPhoneSetting = 5,
  LoginSetting = 6,
  PasswordSetting = 7,
  ApnSetting = 8,
  PhoneBookSetting = 9,
  ResetTimeoutSetting = 10,
  SmsEncodingSetting = 14,
  ServiceInfoSetting = 15,
  AntiSpamSetting = 16,
};

struct TParamsGSM {
  /// One flag per request of the GSM settings read: whether the meter knows it.
  static constexpr int SettingCount = 17;

  std::uint8_t Reserved0 = 0;       ///< not interpreted
  std::uint8_t ChannelType = 0;     ///< GSM channel type, 0..3
  std::uint8_t ConnectionType = 0;  ///< connection mode of the channel, 0..2
  QString ServerAddress;            ///< server IP address
  std::uint32_t ServerPort = 0;
  QString CsdPhone;
  QString InternetLogin;
  QString InternetPassword;  ///< secret: never logged, shown masked
  QString Apn;
  TPhoneBook PhoneBook;
  TGsmResetTimeout ResetTimeout;
  TGsmSettings GsmSettings;      ///< data time-out (minutes) and flags, bit 0 = the GSM channel is on
  TDateTime ModuleReadTime = 0;  ///< when the channel switch and the data time-out were read
  TDateTime ReadTime = 0;        ///< when the whole GSM settings were read
  std::uint8_t SmsEncoding = 0;  ///< 1 Cyrillic, other values Latin
  std::uint8_t ServiceInfo = 0;  ///< 1: service information is added to SMS messages
  std::uint8_t AntiSpam = 0;     ///< spam-filter protection of SMS, 0..2
  std::array<std::uint8_t, SettingCount> SettingSupported{};

  /// Texts empty, read times 0, then Reset.
  TParamsGSM();
  /// Channel type 3, connection type 2, texts and phone book empty, port 0, reset period 0, data
  /// time-out 20 with the channel switched on (the other flag bits kept), both read times 0, SMS
  /// encoding 1 (Cyrillic), service information 1, anti-spam 2, every setting supported.
  void Reset();
};
