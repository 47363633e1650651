#include "model/Baseschzovsc.h"

#include "driver/AdeRegisters.h"
#include "driver/DeviceCatalogueFile.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/ProcessRecords.h"
#include "platform/Prompt.h"
#include "protocol/MeterFrame.h"

namespace {

const QString OpenSessionCaption = QStringLiteral("Открытие сеанса обмена");
const QString CloseSessionCaption = QStringLiteral("Закрытие сеанса обмена");
const QString VersionReadFailedText = QStringLiteral("Не удалось считать версию ПО! : ");
const QString ExchangeFailedText = QStringLiteral("Ошибка обмена! : ");

// The flash cell in which older meters keep their work mode: the sector and offset service
// registers select it, FLASH reads it.
constexpr std::uint32_t WorkModeSector = 2;
constexpr std::uint32_t WorkModeOffset = 8;

// Meters from this software minor number on report the work mode in the pulse-output mode byte.
constexpr int PulseModeMinorVersion = 17;

struct TDefaultAccess {
  bool set = false;  // until SetDefaultMeterAccess, the catalogue's first default password holds
  QString password;
  int level = 0;
};

TDefaultAccess& DefaultAccess() {
  static TDefaultAccess access;
  return access;
}

QString& ServicePasswordSetting() {
  static QString password = QString::fromLatin1(DefaultServicePassword);
  return password;
}

/// Work mode from the pulse-output mode byte: bit 1, but 2 (modified) when bit 3 is set.
int WorkModeOfPulseByte(std::int32_t mode) {
  return (mode & 0x08) != 0 ? 2 : (mode >> 1) & 1;
}

/// Work mode from the FLASH cell: bit 0, but 2 (modified) when bit 2 is set.
int WorkModeOfFlash(std::uint32_t value) {
  return (value & 0x04) != 0 ? 2 : static_cast<int>(value & 1);
}

/// After these the line gives no answer (or the user stopped the exchange): a further request only
/// waits out another time-out.
bool LinkSilent(int result) {
  return result == drv_result::NoAnswer || result == drv_result::Cancelled || result == drv_result::SlipError;
}

}  // namespace

QString GetDefaultMeterPassword() {
  const TDefaultAccess& access = DefaultAccess();
  return access.set ? access.password : DefaultPasswordTexts()[0];
}

int GetDefaultAccessLevel() {
  return DefaultAccess().level;
}

bool SetDefaultMeterAccess(const QString& password, int level) {
  TDefaultAccess& access = DefaultAccess();
  access.set = true;
  access.password = password;
  access.level = level;
  return true;
}

void ResetDefaultMeterAccess() {
  DefaultAccess() = TDefaultAccess();
}

QString GetServicePassword() {
  return ServicePasswordSetting();
}

void SetServicePassword(const QString& password) {
  ServicePasswordSetting() = password;
}

TBaseSchZovSc::TBaseSchZovSc() {
  Reset();
}

QString TBaseSchZovSc::ChannelMissingText() {
  return QStringLiteral("Не открыт канал связи!");
}

QString TBaseSchZovSc::UnknownModificationText() {
  return QStringLiteral("Неизвестная модификация счетчика!");
}

bool TBaseSchZovSc::ChannelMissing(QString& message) const {
  if (Driver != nullptr) return false;
  message = ChannelMissingText();
  return true;
}

TDateTime TBaseSchZovSc::NotMeasuredClockDifference() {
  return EncodeDate(4000, 1, 1);
}

void TBaseSchZovSc::Reset() {
  ClockDifference = NotMeasuredClockDifference();
  ClockDifferenceTime = 0;
  Password = GetDefaultMeterPassword();
  AccessLevel = GetDefaultAccessLevel();
  DevInfo.Clear();
  CurrentRatio.Clear();
  VoltageRatio.Clear();
  WorkMode = 0;
}

int TBaseSchZovSc::OpenSession(QString& message, bool showBox) {
  const int result =
      ChannelMissing(message)
          ? NoChannelResult
          : Driver->OpenSession(Address, static_cast<std::uint8_t>(AccessLevel), Password, message);
  SessionAddress = Address;
  if (result != 0 && showBox) WarnOpenSessionFailed(message);
  return result;
}

void TBaseSchZovSc::WarnOpenSessionFailed(const QString& message) {
  Prompt().Warn(OpenSessionCaption, message);
}

int TBaseSchZovSc::OpenSessionQuiet(QString& message) {
  return OpenSession(message, false);
}

int TBaseSchZovSc::CloseSessionWith(QString& message) {
  if (ChannelMissing(message)) return NoChannelResult;
  // A family-7 meter answers its session under the address the session was opened with, even when
  // the address was changed inside the session.
  const std::uint8_t address = DevInfo.GetFamily() == 7 ? SessionAddress : Address;
  return Driver->CloseSession(address, static_cast<std::uint8_t>(AccessLevel), Password, message);
}

int TBaseSchZovSc::CloseSession(QString& message, bool showBox) {
  const int result = CloseSessionWith(message);
  if (result != 0 && showBox) WarnCloseSessionFailed(message);
  return result;
}

void TBaseSchZovSc::WarnCloseSessionFailed(const QString& message) {
  Prompt().Warn(CloseSessionCaption, message);
}

int TBaseSchZovSc::CloseSessionQuiet(QString& message) {
  return CloseSession(message, false);
}

int TBaseSchZovSc::Identify(QString& message, bool openSession, bool readRatios, bool readIdentity) {
  if ((openSession || readIdentity || readRatios) && ChannelMissing(message)) return NoChannelResult;
  if (openSession) {
    const int result = OpenSession(message, true);
    if (result != 0) return result;
  }
  if (readIdentity) {
    int result = Driver->ReadDeviceInfo(Address, message, DevInfo);
    if (result != 0) return result;
    if (!DevInfo.IsKnownType()) {
      message = UnknownModificationText();
      return drv_result::Failure;
    }
    if (DevInfo.GetFamily() == 0) {
      result = ReadWorkMode(message);
      if (result != 0) return result;
    }
  }
  if (readRatios) {
    float voltage = 0;
    float current = 0;
    int result = Driver->ReadTransformationRatio(Address, 1, message, voltage);
    if (result != 0) return result;
    result = Driver->ReadTransformationRatio(Address, 0, message, current);
    if (result != 0) return result;
    const TDateTime now = Clock().Now();
    VoltageRatio.Value = voltage;
    VoltageRatio.ReadTime = now;
    CurrentRatio.Value = current;
    CurrentRatio.ReadTime = now;
  }
  return openSession ? CloseSession(message, true) : 0;
}

int TBaseSchZovSc::ReadWorkMode(QString& message) {
  if (ChannelMissing(message)) return NoChannelResult;
  QString text;
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  int result = Driver->ReadSoftwareVersion(Address, text, major, minor);
  if (result != 0) {
    message = VersionReadFailedText + text;
    return result;
  }
  // Only the minor number decides: the meters that switched to the pulse-mode byte share it
  // across majors.
  if (minor >= PulseModeMinorVersion) {
    std::int32_t mode = 0;
    result = Driver->ReadPulseOutputMode(Address, text, mode);
    if (result != 0) {
      message = ExchangeFailedText + text;
      return result;
    }
    message = text;
    WorkMode = WorkModeOfPulseByte(mode);
    return 0;
  }

  // The service registers answer only at the system level.
  result = OpenServiceSession(message);
  if (result != 0) return result;

  std::uint32_t flash = 0;
  result = Driver->WriteAdeRegister(Address, service_register::Sector, WorkModeSector, text);
  if (result == 0) result = Driver->WriteAdeRegister(Address, service_register::Offset, WorkModeOffset, text);
  if (result == 0) result = Driver->ReadAdeRegister(Address, service_register::Flash, text, flash);
  if (result != 0) {
    message = ExchangeFailedText + text;
  } else {
    message = text;
    WorkMode = WorkModeOfFlash(flash);
  }
  return ReturnToOwnLevel(result, message);
}

int TBaseSchZovSc::OpenServiceSession(QString& message) {
  return OpenServiceSessionWith(message, true);
}

int TBaseSchZovSc::OpenServiceSessionQuiet(QString& message) {
  return OpenServiceSessionWith(message, false);
}

int TBaseSchZovSc::OpenServiceSessionWith(QString& message, bool showBox) {
  const QString ownPassword = Password;
  const int ownLevel = AccessLevel;
  Password = GetServicePassword();
  AccessLevel = SystemLevel;
  const int result = OpenSession(message, showBox);
  Password = ownPassword;
  AccessLevel = ownLevel;
  return result;
}

int TBaseSchZovSc::ReturnToOwnLevel(int result, QString& message) {
  // Once the line gives no answer (or the user stopped the exchange) a reopening would only wait
  // out another time-out.
  if (LinkSilent(result) || Driver == nullptr || !Driver->IsActive()) return result;
  QString reopenMessage;
  const int reopened = OpenSessionQuiet(reopenMessage);
  if (reopened == 0) return result;
  message = reopenMessage;
  return reopened;
}

bool TBaseSchZovSc::EnsureIdentified(QString& message, bool openSession, bool identify) {
  if (identify && DevInfo.IsEmpty()) Identify(message, openSession, false, true);
  return !DevInfo.IsEmpty() && DevInfo.IsKnownType();
}

bool TBaseSchZovSc::EnsureIdentifiedWithRatios(QString& message, bool openSession, bool identify) {
  const bool needIdentity = DevInfo.IsEmpty();
  const bool needRatios = CurrentRatio.IsEmpty();
  if (identify && (needIdentity || needRatios)) Identify(message, openSession, needRatios, needIdentity);
  return !DevInfo.IsEmpty() && DevInfo.IsKnownType();
}

namespace {

[[maybe_unused]] const bool meterAccessRecord = RegisterProcessRecord({
    "the service password and the default meter access",
    TRecordSetter::Program,
    [] {
      return !DefaultAccess().set && ServicePasswordSetting() == QLatin1String(DefaultServicePassword);
    },
    [] {
      ResetDefaultMeterAccess();
      SetServicePassword(QString::fromLatin1(DefaultServicePassword));
    }});

}  // namespace
