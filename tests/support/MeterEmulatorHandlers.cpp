// What every emulated meter answers on its own, before any feature adds more.

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

TEmuResult openSession(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 1 + PasswordSize) return {CodeBadFormat, {}};
  const std::uint8_t level = request.data[0];
  if (level >= meter.passwords.size()) return {CodeUnknown, {}};
  if (level > meter.highestLevel) return {CodeNoAccess, {}};
  const TEmuBytes& expected = meter.passwords[level];
  if (!expected.empty()) {
    TEmuBytes padded = expected;
    padded.resize(PasswordSize, 0);
    if (!std::equal(padded.begin(), padded.end(), request.data.begin() + 1)) return {CodeBadPassword, {}};
  }
  meter.sessionLevel = level;
  meter.sessionAddress = request.address;
  return {};
}

TEmuResult closeSession(TEmuMeterState& meter, const TEmuFrame&) {
  meter.sessionLevel = -1;
  return {};
}

TEmuResult previousAccessLevel(TEmuMeterState& meter, const TEmuFrame& request) {
  // Selector 1 is the access level of the previous connection; the others come with the session features.
  if (request.data.size() == 1 && request.data[0] == 1) return {0, {meter.previousAccessLevel}};
  return {CodeUnknown, {}};
}

TEmuResult testSoftwareVersion(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.packet) return {CodeUnknown, {}};
  return {0, {meter.versionHigh, meter.versionLow}};
}

}  // namespace

void EmuRegisterBuiltInHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassAuth, 1, 6}, openSession);
  emulator.SetHandler({ClassAuth, 1, 7}, closeSession);
  emulator.SetHandler({ClassAuth, 1, 1}, previousAccessLevel);
  emulator.SetHandler({ClassPrm, 73, 1}, testSoftwareVersion);
}

}  // namespace zovemu
