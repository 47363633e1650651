// Telecontrol of an emulated meter: descriptors with their inner CRC, command reports with a
// CP56Time2a capture time, and the chip registers (class 10).

#include <chrono>
#include <cstring>
#include <ctime>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

bool innerCrcOk(const std::uint8_t* bytes, std::size_t size) {
  if (size < 3) return false;
  const std::uint16_t crc = EmuCrc16(bytes, size - 2);
  return bytes[size - 2] == (crc & 0xFF) && bytes[size - 1] == (crc >> 8);
}

TEmuResult readDescriptors(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data != TEmuBytes{2}) return {CodeBadFormat, {}};
  return {0, meter.setup.tuDescriptors};
}

/// Replaces the entry of the same object number, or appends the entry.
TEmuResult writeDescriptor(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  if (d.empty() || d[0] != 2) return {CodeBadFormat, {}};
  if (d.size() == 1) {
    meter.setup.tuDescriptors.clear();
    return {};
  }
  const TEmuBytes entry(d.begin() + 1, d.end());
  const bool lengthOk = entry[0] == entry.size() && ((entry.size() == 13 && entry[1] == 1) ||
                                                    (entry.size() == 32 && entry[1] == 2));
  if (!lengthOk) return {CodeBadFormat, {}};
  if (!innerCrcOk(entry.data(), entry.size())) return {CodeCrc, {}};
  TEmuBytes& list = meter.setup.tuDescriptors;
  for (std::size_t p = 0; p + 2 < list.size() && list[p] != 0; p += list[p]) {
    if (list[p + 2] == entry[2]) {
      list.erase(list.begin() + std::ptrdiff_t(p), list.begin() + std::ptrdiff_t(p + list[p]));
      break;
    }
  }
  list.insert(list.end(), entry.begin(), entry.end());
  return {};
}

std::array<std::uint8_t, 7> clockTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  const int msWord = local.tm_sec * 1000 + static_cast<int>(ms);
  return {std::uint8_t(msWord), std::uint8_t(msWord >> 8), std::uint8_t(local.tm_min), std::uint8_t(local.tm_hour),
          std::uint8_t(local.tm_mday | ((local.tm_wday + 1) << 5)), std::uint8_t(local.tm_mon + 1),
          std::uint8_t(local.tm_year % 100)};
}

void appendFloat(TEmuBytes& out, float value) {
  std::uint32_t v = 0;
  std::memcpy(&v, &value, 4);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

TEmuResult report(TEmuMeterState& meter) {
  TEmuSetupState& s = meter.setup;
  const bool timeSet = std::any_of(s.reportTime.begin(), s.reportTime.end(), [](std::uint8_t b) { return b != 0; });
  const auto time = timeSet ? s.reportTime : clockTime();
  TEmuBytes data(time.begin(), time.end());
  std::uint8_t reportCode = 0;
  if (!s.tuReportCodes.empty()) {
    reportCode = s.tuReportCodes.front();
    s.tuReportCodes.pop_front();
  }
  data.push_back(reportCode);
  data.push_back(s.tsMask);
  for (const float current : s.currents) appendFloat(data, current);
  for (const float voltage : s.voltages) appendFloat(data, voltage);
  std::uint8_t answerCode = 0;
  if (!s.tuAnswerCodes.empty()) {
    answerCode = s.tuAnswerCodes.front();
    s.tuAnswerCodes.pop_front();
  }
  return {answerCode, data};
}

TEmuResult outputCommand(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 6) return {CodeBadFormat, {}};
  if (!innerCrcOk(request.data.data(), 6)) return {CodeCrc, {}};
  return report(meter);
}

TEmuResult objectCommand(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 4) return {CodeBadFormat, {}};
  if (!innerCrcOk(request.data.data(), 4)) return {CodeCrc, {}};
  return report(meter);
}

bool registersLocked(const TEmuMeterState& meter) {
  return meter.setup.adeLevel >= 0 && meter.sessionLevel < meter.setup.adeLevel;
}

TEmuResult readRegister(TEmuMeterState& meter, const TEmuFrame& request) {
  if (registersLocked(meter)) return {CodeNoAccess, {}};
  if (request.data != TEmuBytes{2}) return {CodeBadFormat, {}};
  const std::uint32_t v = meter.setup.ade[request.object];
  return {0, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}};
}

TEmuResult writeRegister(TEmuMeterState& meter, const TEmuFrame& request) {
  if (registersLocked(meter)) return {CodeNoAccess, {}};
  const TEmuBytes& d = request.data;
  if (d.size() != 5 || d[0] != 2) return {CodeBadFormat, {}};
  meter.setup.ade[request.object] = std::uint32_t(d[1]) | std::uint32_t(d[2]) << 8 | std::uint32_t(d[3]) << 16 |
                                    std::uint32_t(d[4]) << 24;
  return {};
}

}  // namespace

void EmuRegisterTelecontrolHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassTelecontrol, 1, 1}, readDescriptors);
  emulator.SetHandler({ClassTelecontrol, 1, 2}, writeDescriptor);
  emulator.SetHandler({ClassTelecontrol, 1, 6}, outputCommand);
  emulator.SetHandler({ClassTelecontrol, 1, 7}, objectCommand);
}

void EmuRegisterChipHandlers(TMeterEmulator& emulator) {
  for (int number = 1; number <= 151; ++number) {
    emulator.SetHandler({ClassAde, std::uint8_t(number), 1}, readRegister);
    emulator.SetHandler({ClassAde, std::uint8_t(number), 2}, writeRegister);
  }
}

}  // namespace zovemu
