// The meter's clock (class 5 CLOCK, object 1): host UTC time or a clock the test gives plus an offset, or
// a time that stands still for tests, with its daylight-saving settings.

#include <chrono>
#include <cmath>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"
#include "support/MeterEmulatorEnergyModel.h"

namespace zovemu {
namespace {

TEmuTime FromMs(std::int64_t ms) {
  std::int64_t days = ms / 86400000;
  std::int64_t rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  TEmuTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.ms = static_cast<int>(rest % 1000);
  return t;
}

std::int64_t ToMs(const TEmuTime& t) {
  return EmuDaysFromCivil(t.year, t.month, t.day) * 86400000 + t.hour * 3600000LL + t.minute * 60000LL +
         t.second * 1000LL + t.ms;
}

std::int64_t HostMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

/// A time in days since 30.12.1899 in the milliseconds of FromMs and ToMs.
std::int64_t DaysToMs(double days) {
  constexpr double MsPerDay = 86400000.0;
  return std::llround(days * MsPerDay) + EmuDaysFromCivil(1899, 12, 30) * 86400000;
}

/// What the meter's running clock is measured against.
std::int64_t BaseMs(const TEmuClockState& c) { return c.programNow ? DaysToMs(c.programNow()) : HostMs(); }

TEmuTime MeterNow(const TEmuClockState& c) {
  return c.fixedTime ? *c.fixedTime : FromMs(BaseMs(c) + c.offsetMs);
}

void SetMeterTime(TEmuClockState& c, const TEmuTime& t) {
  if (c.fixedTime)
    c.fixedTime = t;
  else
    c.offsetMs = ToMs(t) - BaseMs(c);
}

bool ValidTime(const TEmuTime& t) {
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return false;
  return FromMs(ToMs(t)) == t;
}

TEmuResult readSetting(TEmuMeterState& meter, const TEmuFrame& request) {
  // Without its selector byte the request names no setting: an unknown parameter to the meter.
  if (request.data.size() != 1) return {CodeUnknown, {}};
  const TEmuClockState& c = meter.reading.clock;
  switch (request.data[0]) {
    case 1:
      if (c.refuseTimeReads != 0) return {c.refuseTimeReads, {}};
      return {0, EmuTime6(MeterNow(c))};
    case 2: return {0, {static_cast<std::uint8_t>(c.timeZone & 0xFF), static_cast<std::uint8_t>((c.timeZone >> 8) & 0xFF)}};
    case 3: return {0, TEmuBytes(c.winterSwitch.begin(), c.winterSwitch.end())};
    case 4: return {0, TEmuBytes(c.summerSwitch.begin(), c.summerSwitch.end())};
    case 5: return {0, {static_cast<std::uint8_t>(c.daylightDev)}};
    case 6: return {0, {c.seasonSwitchFlag}};
    case 7: return {0, {static_cast<std::uint8_t>(c.summerNow ? 1 : 0)}};
    default: return {CodeUnknown, {}};
  }
}

TEmuResult writeSetting(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuClockState& c = meter.reading.clock;
  const TEmuBytes& d = request.data;
  if (d.empty()) return {CodeBadFormat, {}};
  if (c.refuseWrites != 0) return {c.refuseWrites, {}};
  switch (d[0]) {
    case 2:
      if (d.size() != 3) return {CodeBadFormat, {}};
      c.timeZone = static_cast<std::int16_t>(d[1] | (d[2] << 8));
      return {};
    case 3:
    case 4: {
      if (d.size() != 7) return {CodeBadFormat, {}};
      auto& target = d[0] == 3 ? c.winterSwitch : c.summerSwitch;
      std::copy(d.begin() + 1, d.end(), target.begin());
      return {};
    }
    case 5:
      if (d.size() != 2) return {CodeBadFormat, {}};
      c.daylightDev = static_cast<std::int8_t>(d[1]);
      return {};
    case 6:
      if (d.size() != 2) return {CodeBadFormat, {}};
      c.seasonSwitchFlag = d[1];
      return {};
    default: return {CodeUnknown, {}};
  }
}

TEmuResult setTime(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuClockState& c = meter.reading.clock;
  if (request.data.size() != 6) return {CodeBadFormat, {}};
  if (c.refuseWrites != 0) return {c.refuseWrites, {}};
  const TEmuBytes& d = request.data;
  const TEmuTime t{2000 + d[5], d[4], d[3], d[2], d[1], d[0], 0};
  if (!ValidTime(t)) return {CodeBadFormat, {}};
  SetMeterTime(c, t);
  return {};
}

TEmuResult correctTime(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuClockState& c = meter.reading.clock;
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  if (c.refuseWrites != 0) return {c.refuseWrites, {}};
  const int seconds = static_cast<std::int8_t>(request.data[0]);
  SetMeterTime(c, FromMs(ToMs(MeterNow(c)) + seconds * 1000LL));
  return {};
}

TEmuResult readIec(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuClockState& c = meter.reading.clock;
  if (!c.knowsIecTime) return {CodeUnknown, {}};
  if (request.data.size() != 8) return {CodeBadFormat, {}};
  if (c.refuseTimeReads != 0) return {c.refuseTimeReads, {}};
  return {0, EmuCp56(MeterNow(c), c.summerNow, c.invalidBit)};
}

TEmuResult setIec(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuClockState& c = meter.reading.clock;
  if (!c.knowsIecTime) return {CodeUnknown, {}};
  if (request.data.size() != 8) return {CodeBadFormat, {}};
  if (c.refuseWrites != 0) return {c.refuseWrites, {}};
  const TEmuBytes& d = request.data;
  const int msWord = d[0] | (d[1] << 8);
  const TEmuTime t{2000 + (d[6] & 0x7F), d[5] & 0x0F, d[4] & 0x1F, d[3] & 0x1F, d[2] & 0x3F, msWord / 1000,
                   msWord % 1000};
  if (!ValidTime(t)) return {CodeBadFormat, {}};
  SetMeterTime(c, t);
  return {};
}

TEmuResult correctDelayedMs(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuClockState& c = meter.reading.clock;
  if (request.data.size() != 8) return {CodeBadFormat, {}};
  if (c.refuseWrites != 0) return {c.refuseWrites, {}};
  const TEmuBytes& d = request.data;
  c.pendingCorrectionMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(d[0]) | (static_cast<std::uint32_t>(d[1]) << 8) |
                                                    (static_cast<std::uint32_t>(d[2]) << 16) |
                                                    (static_cast<std::uint32_t>(d[3]) << 24));
  return {};
}

}  // namespace

void EmuRegisterClockHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassClock, 1, 1}, readSetting);
  emulator.SetHandler({ClassClock, 1, 2}, writeSetting);
  emulator.SetHandler({ClassClock, 1, 6}, setTime);
  emulator.SetHandler({ClassClock, 1, 7}, correctTime);
  emulator.SetHandler({ClassClock, 1, 8}, readIec);
  emulator.SetHandler({ClassClock, 1, 9}, setIec);
  emulator.SetHandler({ClassClock, 1, 11}, correctDelayedMs);
}

}  // namespace zovemu
