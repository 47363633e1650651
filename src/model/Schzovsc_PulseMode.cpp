// The pulse outputs of the meter object: reading and switching between telemetry and verification
// (through the metering chip's service registers on older family-0 meters), the chip's
// save-configuration command, and the register check of the test bench.

#include <bit>
#include <cstdint>
#include <exception>

#include "driver/AdeRegisters.h"
#include "driver/Drvzovsc.h"
#include "model/ADERegTests.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/MeterFrame.h"

using meter_steps::Step;

namespace {

const QString NoAccessText = QStringLiteral("Недостаточный уровень доступа");

// Registers of the metering chip.
constexpr int ApcfdenRegister = 70;
constexpr int VarcfdenRegister = 72;
/// What the service-register switch writes into OFFSET and FRAM.
constexpr std::uint32_t VerificationOffset = 4070;
constexpr std::uint32_t VerificationFram = 0;
/// The switch divides the pulse dividers by this.
constexpr std::int32_t DividerScale = 100;
/// Pause after the mode write of the service-register switch.
constexpr int ServiceSwitchPauseMs = 2000;

/// Family-0 meters up to this software minor number switch to verification through the service
/// registers when they run the extended or modified work mode.
constexpr std::uint32_t LastServiceSwitchMinor = 16;

constexpr int SaveConfigAttempts = 3;
constexpr int SaveConfigExtraTimeoutMs = 10000;
/// Nominal voltages above this are tested with the D columns of the tables.
constexpr double TColumnVoltageLimit = 200;

/// The service-register switch once the system-level session is open; the driver's (or the
/// session's) result code, with its text in `error`.
int SwitchByServiceRegisters(TSchZovSc& meter, QString& error) {
  TDrvZOVSC& driver = *meter.Driver;
  std::uint32_t apcfden = 0;
  std::uint32_t varcfden = 0;
  int result = driver.ReadAdeRegister(meter.Address, ApcfdenRegister, error, apcfden);
  if (result != 0) return result;
  meter.ServiceRegValues[0] = static_cast<std::int32_t>(apcfden);
  result = driver.ReadAdeRegister(meter.Address, VarcfdenRegister, error, varcfden);
  if (result != 0) return result;
  meter.ServiceRegValues[1] = static_cast<std::int32_t>(varcfden);

  result = driver.WritePulseOutputMode(meter.Address, true, error);
  if (result != 0) return result;
  if (!driver.Delay(ServiceSwitchPauseMs)) {
    error = OperationCancelledText;
    return drv_result::Cancelled;
  }

  result = meter.OpenServiceSession(error);
  if (result != 0) return result;
  const struct {
    int number;
    std::uint32_t value;
  } writes[] = {
      {ApcfdenRegister, static_cast<std::uint32_t>(meter.ServiceRegValues[0] / DividerScale)},
      {VarcfdenRegister, static_cast<std::uint32_t>(meter.ServiceRegValues[1] / DividerScale)},
      {service_register::Offset, VerificationOffset},
      {service_register::Fram, VerificationFram},
  };
  for (const auto& write : writes) {
    result = driver.WriteAdeRegister(meter.Address, write.number, write.value, error);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

bool TSchZovSc::ReadVerificationMode(QString& error, bool ownSession, std::uint8_t& mode) {
  if (ChannelMissing(error)) return false;
  if (ownSession && OpenSession(error, true) != 0) return false;
  std::int32_t byte = 0;
  if (Driver->ReadPulseOutputMode(Address, error, byte) != 0) return false;
  VerificationMode = byte & 1;
  mode = VerificationMode != 0 ? 1 : 0;
  return !ownSession || CloseSession(error, true) == 0;
}

bool TSchZovSc::SetVerificationMode(QString& error, bool ownSession, int mode, TStepReporter* steps) {
  if (AccessLevel <= 0) {
    error = NoAccessText;
    return false;
  }
  if (ChannelMissing(error)) return false;
  const std::uint8_t wanted = mode != 0 ? 1 : 0;
  Step(steps, 1);
  if (ownSession && OpenSession(error, true) != 0) return false;
  std::uint8_t current = 0;
  if (!ReadVerificationMode(error, false, current)) return false;
  Step(steps, 4);

  const bool change = current != wanted;
  if (change) {
    QString identifyError;
    if (!EnsureIdentified(identifyError, false, true)) {
      error = identifyError.isEmpty() ? TBaseSchZovSc::UnknownModificationText() : identifyError;
      return false;
    }
    const bool serviceSwitch = wanted == 1 && DevInfo.GetFamily() == 0 &&
                               FirmwareMinor <= LastServiceSwitchMinor && (WorkMode == 1 || WorkMode == 2);
    if (serviceSwitch) {
      if (!WriteModeByServiceRegisters(error)) return false;
    } else if (Driver->WritePulseOutputMode(Address, wanted == 1, error) != 0) {
      return false;
    }
    VerificationMode = wanted;
    // The meter has just switched its outputs: the session stays as it is, an own one too.
  }

  Step(steps, 4);
  if (ownSession && !change && CloseSession(error, true) != 0) return false;
  Step(steps, 1);
  return true;
}

bool TSchZovSc::WriteModeByServiceRegisters(QString& error) {
  if (ChannelMissing(error)) return false;
  if (OpenServiceSession(error) != 0) return false;
  return ReturnToOwnLevel(SwitchByServiceRegisters(*this, error), error) == 0;
}

int TSchZovSc::WriteSaveConfigRegister(QString& error) {
  if (ChannelMissing(error)) return NoChannelResult;
  // Saving the chip's configuration takes the meter a while before it answers.
  const int timeout = Driver->Timeout;
  Driver->Timeout = timeout + SaveConfigExtraTimeoutMs;
  int result = 0;
  for (int attempt = 0; attempt < SaveConfigAttempts; ++attempt) {
    result = Driver->WriteAdeRegister(Address, service_register::SaveConfig, 1, error);
    if (result == 0) break;
  }
  error += QLatin1Char('(') + QString::number(Address) + QLatin1Char('-') +
           QString::number(service_register::SaveConfig) + QLatin1Char(')');
  Driver->Timeout = timeout;
  return result;
}

bool TSchZovSc::ReadAdeRegistersForTest() {
  AdeRegisters.clear();
  if (Driver == nullptr) return false;
  try {
    const int family = DevInfo.GetFamily();
    // A copy: the tables may be reloaded from a window event while a read waits.
    const TADERegTests table = family == 0   ? AdeRegisterTestsQ48
                               : family == 7 ? AdeRegisterTestsQ92
                                             : AdeRegisterTestsQ64;
    const bool dColumns = DevInfo.GetNominalVoltage() > TColumnVoltageLimit;
    for (const TADERegTest& entry : table) {
      QString scratch;
      std::uint32_t raw = 0;
      if (Driver->ReadAdeRegister(Address, entry.Code, scratch, raw) != 0) return false;
      const double value = IsAdeLsbRegister(entry.Code) ? double(std::bit_cast<float>(raw))
                                                        : double(static_cast<std::int32_t>(raw));
      TADERegister reading;
      reading.Value = value;
      reading.RequiredValue = dColumns ? entry.NormalValueD : entry.NormalValueT;
      reading.Tolerance = dColumns ? entry.ScopeD : entry.ScopeT;
      reading.Code = entry.Code;
      AdeRegisters.push_back(reading);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
