// Class 9 parameters of an emulated meter, and the registration of every setup group.

#include <cstring>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

TEmuSetupBytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

TEmuSetupBytes Float(float f) {
  std::uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  return Le32(v);
}

constexpr std::uint8_t ReadOnly[] = {1, 2, 3, 5, 29, 40, 41, 45, 72};
constexpr std::uint8_t WriteOnly[] = {38, 44};

bool In(const std::uint8_t* list, std::size_t n, std::uint8_t object) {
  for (std::size_t i = 0; i < n; ++i)
    if (list[i] == object) return true;
  return false;
}

TEmuResult readParam(TEmuMeterState& meter, const TEmuFrame& request) {
  // The energy limit read carries four more bytes after the selector.
  const std::size_t expected = request.object == 30 ? 5 : 1;
  if (request.data.size() != expected || request.data[0] != 2) return {CodeBadFormat, {}};
  const auto found = meter.setup.params.find(request.object);
  if (found == meter.setup.params.end() || In(WriteOnly, std::size(WriteOnly), request.object))
    return {CodeUnknown, {}};
  return {0, found->second};
}

TEmuResult writeParam(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.empty() || request.data[0] != 2) return {CodeBadFormat, {}};
  const std::uint8_t object = request.object;
  if (In(ReadOnly, std::size(ReadOnly), object)) return {CodeUnknown, {}};
  const TEmuSetupBytes value(request.data.begin() + 1, request.data.end());
  if (object == 38) {
    if (!value.empty()) return {CodeBadFormat, {}};
    ++meter.setup.resetCommands;
    return {};
  }
  if (object == 44) {
    if (value.size() != 1) return {CodeBadFormat, {}};
    meter.setup.timerMode = value[0];
    return {};
  }
  if (object == 37) {
    if (value.size() != 1) return {CodeBadFormat, {}};
    meter.setup.tuRegister = value[0];
    return {};
  }
  auto found = meter.setup.params.find(object);
  if (found == meter.setup.params.end()) return {CodeUnknown, {}};
  if (object != 54 && value.size() != found->second.size()) return {CodeBadFormat, {}};
  if (object == 54 && value.empty()) return {CodeBadFormat, {}};
  found->second = value;
  return {};
}

}  // namespace

TEmuSetupBytes EmuFamilyIdentity(int family) {
  if (family != 0 && family != 1 && family != 2 && family != 7) return {};
  TEmuSetupBytes info(26, 0);
  info[0] = static_cast<std::uint8_t>(family);
  const char* number = "0123456789";
  std::memcpy(info.data() + 6, number, std::strlen(number));
  if (family == 2) {
    info[22] = 4 << 3;  // TS/TU variant 4: four inputs, two outputs
    info[23] = 1 << 4;  // option-coded
  } else if (family == 7) {
    info[22] = 2 << 3;  // variant 2: one input, one output
  }
  return info;
}

TEmuSetupState::TEmuSetupState() {
  // Device information: family 2, type 3, factory number "0123456789".
  TEmuSetupBytes info(26, 0);
  info[0] = 2;
  info[1] = 3;
  const char* number = "0123456789";
  std::memcpy(info.data() + 6, number, std::strlen(number));
  params[1] = {5, 12};
  params[2] = info;
  params[3] = Le32(86400);
  params[4] = TEmuSetupBytes(20, 0);
  params[5] = {15, 6, 23};
  for (std::uint8_t object = 6; object <= 23; ++object) params[object] = Float(100.0f + object);
  params[24] = Float(40.0f);
  params[25] = Float(1.0f);
  params[26] = {30};
  params[27] = {3};
  params[28] = {0};
  params[29] = {0x03};
  params[30] = Le32(5000);
  params[31] = Float(12.5f);
  params[32] = {10};
  params[33] = Le32(120);
  params[34] = {0x01, 0x02, 0x03, 0x04, 0x05};
  params[38] = {};
  params[39] = {4};
  params[40] = {30};
  params[41] = {3};
  params[42] = {0x03};
  params[43] = {60};
  params[44] = {};
  params[45] = {0, 0, 0};
  params[53] = {1, 0};
  params[54] = {0x8A, 0x05};
  params[55] = {1};
  params[72] = {'d', '4', '1', 'd', '8', 'c', 'd', '9'};
  params[82] = {0};
  for (std::size_t n = 0; n < ade.size(); ++n) ade[n] = static_cast<std::uint32_t>(n * 1000);
}

void EmuRegisterParamsHandlers(TMeterEmulator& emulator) {
  const TEmuSetupState defaults;
  for (const auto& [object, bytes] : defaults.params) {
    emulator.SetHandler({ClassPrm, object, 1}, readParam);
    emulator.SetHandler({ClassPrm, object, 2}, writeParam);
  }
  emulator.SetHandler({ClassPrm, 37, 2}, writeParam);
}

void EmuRegisterMeterSetupHandlers(TMeterEmulator& emulator) {
  EmuRegisterParamsHandlers(emulator);
  EmuRegisterTariffHandlers(emulator);
  EmuRegisterTelecontrolHandlers(emulator);
  EmuRegisterChipHandlers(emulator);
  EmuRegisterFirmwareHandlers(emulator);
}

}  // namespace zovemu
