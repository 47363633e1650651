// Capability probes, the device test software version and the parameter-read error flag.

#include <sstream>
#include <string>

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Params_Run.h"
#include "protocol/MeterFrame.h"
#include "protocol/ZovTsTuText.h"

namespace {

const QString UnknownVersionText = QStringLiteral("Неизвестно");
// The user's cancel, however the failing operation worded the rest of its text.
const QString CancelledWords = QStringLiteral("Операция отменена пользователем");

// The driver's codes that leave no doubt about the rest of the read: the line or the session is
// gone, or the user stopped it.
constexpr int AccessDeniedResult = 2;
constexpr int NoSessionResult = 3;

bool IsFamily2Or7(int family) {
  return family == 2 || family == 7;
}

/// The two parts of an "a.b" text split at its last point; false when there is none or a part is
/// not a whole number.
bool SplitVersionText(const QString& text, std::uint32_t& major, std::uint32_t& minor) {
  const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
  if (point < 0) return false;
  bool majorOk = false;
  bool minorOk = false;
  major = text.left(point).toUInt(&majorOk);
  minor = text.mid(point + 1).toUInt(&minorOk);
  return majorOk && minorOk;
}

}  // namespace

bool TSchZovSc::IsFatalReadResult(int result, const QString& error) {
  if (result == AccessDeniedResult || result == NoSessionResult || result == drv_result::NoAnswer ||
      result == drv_result::Cancelled)
    return true;
  return error.contains(CancelledWords);
}

void TSchZovSc::SetParameterReadError(bool failed) {
  ParamsReadError = failed ? 1 : 0;
}

bool TSchZovSc::NeedsParameterReread() const {
  return ParamsReadError != 0;
}

QString TSchZovSc::GetDeviceTestVersionText() const {
  if (DeviceTestVersion.first == 0 && DeviceTestVersion.second == 0) return UnknownVersionText;
  std::ostringstream os;
  zov_c::write_version_text(os, DeviceTestVersion);
  return QString::fromStdString(os.str());
}

// Both parts are compared as one version: 5.10 is later than 4.77 although 10 < 77.
bool TSchZovSc::IsDeviceTestVersionFrom4_77() const {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  return SplitVersionText(GetDeviceTestVersionText(), major, minor) && IsVersionAtLeast(major, minor, 4, 77);
}

bool TSchZovSc::IsDeviceTestVersionFrom4_102() const {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  return SplitVersionText(GetDeviceTestVersionText(), major, minor) && IsVersionAtLeast(major, minor, 4, 102);
}

namespace params_probe {

int ChannelParameters(TSchZovSc& meter) {
  const int family = meter.DevInfo.GetFamily();
  if (family == 7) {
    // The newest series always has the channel parameter requests, but not the IEC settings.
    meter.ChannelParamsAnswered = 0;
    meter.HasChannelParams = 1;
    return drv_result::Ok;
  }
  if (family != 2 || meter.FirmwareMajor == 0 || meter.Driver == nullptr) {
    meter.HasChannelParams = 0;
    return NotProbed;
  }
  QString text;
  const int first = meter.Driver->ReadChannelParams(meter.Address, 1, text, meter.Channel1Settings);
  meter.ChannelParamsAnswered = first == drv_result::Ok ? 1 : 0;
  // A cancelled first request must not be covered by the second one's answer.
  if (first == drv_result::Cancelled) {
    meter.HasChannelParams = 0;
    return first;
  }
  const int second = meter.Driver->ReadChannelParams(meter.Address, 1, text, meter.Channel1Settings);
  meter.HasChannelParams = second == drv_result::Ok ? 1 : 0;
  return second;
}

int DisplayWithRatios(TSchZovSc& meter) {
  if (meter.DevInfo.GetFamily() != 2 || meter.Driver == nullptr) return NotProbed;
  QString text;
  return meter.Driver->ReadDisplayWithTransformationRatios(meter.Address, text, meter.DisplayWithRatios);
}

int JournalInitiative(TSchZovSc& meter) {
  if (meter.Driver == nullptr) return NotProbed;
  QString text;
  // From device test version 4.102 on the journal set has its 7-byte layout.
  if (meter.IsDeviceTestVersionFrom4_102())
    return meter.Driver->ReadTransferInitiativeJournalParamsEx(meter.Address, text,
                                                               meter.JournalInitiativeEx.Value);
  return meter.Driver->ReadTransferInitiativeJournalParams(meter.Address, text,
                                                           meter.JournalInitiative.Value);
}

int TsModule(TSchZovSc& meter) {
  if (meter.Driver == nullptr) return NotProbed;
  zov_c::ts_external_config config;
  std::string text;
  return meter.Driver->ReadModbusTsConfig(meter.Address, config, text);
}

int TuModule(TSchZovSc& meter) {
  if (meter.Driver == nullptr) return NotProbed;
  zov_c::tu_external_config config;
  std::string text;
  return meter.Driver->ReadModbusTuConfig(meter.Address, config, text);
}

int EthernetInitiative(TSchZovSc& meter) {
  if (meter.Driver == nullptr) return NotProbed;
  QString text;
  return meter.Driver->ReadTransferInitiativeEthernetParams(meter.Address, text,
                                                            meter.EthernetInitiative.Value);
}

int GsmInitiative(TSchZovSc& meter) {
  if (meter.Driver == nullptr) return NotProbed;
  QString text;
  return meter.Driver->ReadTransferInitiativeGsmParams(meter.Address, text, meter.GsmInitiative.Block,
                                                       meter.GsmInitiative.PhoneBook.Phones);
}

int GsmSignalLevel(TSchZovSc& meter) {
  if (!IsFamily2Or7(meter.DevInfo.GetFamily()) || meter.FirmwareMajor == 0 || meter.Driver == nullptr) {
    meter.HasGsmSignalLevel = 0;
    return NotProbed;
  }
  QString text;
  const int result = meter.Driver->ReadGsmModuleSignalLevel(meter.Address, meter.GsmSignalLevel, text);
  meter.HasGsmSignalLevel = result == drv_result::Ok ? 1 : 0;
  return result;
}

}  // namespace params_probe

bool TSchZovSc::ProbeChannelParameters() {
  return params_probe::ChannelParameters(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeDisplayWithRatios() {
  return params_probe::DisplayWithRatios(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeJournalInitiative() {
  return params_probe::JournalInitiative(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeTsModule() {
  return params_probe::TsModule(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeTuModule() {
  return params_probe::TuModule(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeEthernetInitiative() {
  return params_probe::EthernetInitiative(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeGsmInitiative() {
  return params_probe::GsmInitiative(*this) == drv_result::Ok;
}
bool TSchZovSc::ProbeGsmSignalLevel() {
  return params_probe::GsmSignalLevel(*this) == drv_result::Ok;
}
