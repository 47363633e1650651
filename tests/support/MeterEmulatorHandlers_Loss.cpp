// Loss-profile settings: class 17 LOSS, class 18 LOSS2 threshold groups, class 14 ops 13 and 14.

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

bool NoLoss(const TEmuMeterState& meter) { return !meter.reading.energy.lossFunction; }

TEmuResult writeParams(TEmuMeterState& meter, const TEmuFrame& request) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  if (request.data.size() != 2 || request.data[0] != 1) return {CodeBadFormat, {}};
  meter.reading.lossProfile.interval = request.data[1];
  return {};
}

// Byte 0 echoes the selector, byte 1 is the interval, byte 2 the slices kept per day at that interval.
TEmuResult readParams(TEmuMeterState& meter, const TEmuFrame& request) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  const std::uint8_t interval = meter.reading.lossProfile.interval;
  return {0, {request.data[0], interval, static_cast<std::uint8_t>(interval ? 1440 / interval : 0)}};
}

TEmuResult readLastIndex(TEmuMeterState& meter, const TEmuFrame&) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  TEmuResult r;
  EmuPutU32(r.data, meter.reading.lossProfile.lastIndex);
  return r;
}

TEmuResult readCount(TEmuMeterState& meter, const TEmuFrame&) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  const std::uint16_t n = meter.reading.lossProfile.sliceCount;
  return {0, {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)}};
}

TEmuResult readState(TEmuMeterState& meter, const TEmuFrame&) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  TEmuResult r;
  EmuPutF32(r.data, meter.reading.lossProfile.coefficient);
  return r;
}

TEmuResult writeThresholds(TEmuMeterState& meter, const TEmuFrame& request) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  if (request.object < 1 || request.object > 3) return {CodeUnknown, {}};
  const TEmuBytes& d = request.data;
  if (d.size() != 9 || d[0] != 1) return {CodeBadFormat, {}};
  auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
  };
  meter.reading.lossProfile.thresholds[static_cast<std::size_t>(request.object - 1)] = {word(1), word(5)};
  return {};
}

TEmuResult readThresholds(TEmuMeterState& meter, const TEmuFrame& request) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  if (request.object < 1 || request.object > 3) return {CodeUnknown, {}};
  const auto& t = meter.reading.lossProfile.thresholds[static_cast<std::size_t>(request.object - 1)];
  TEmuResult r{0, {1}};
  EmuPutU32(r.data, t[0]);
  EmuPutU32(r.data, t[1]);
  return r;
}

TEmuResult writeSeasons(TEmuMeterState& meter, const TEmuFrame& request) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  if (request.data.size() != 6) return {CodeBadFormat, {}};
  std::copy(request.data.begin(), request.data.end(), meter.reading.lossProfile.seasons.begin());
  return {};
}

TEmuResult readSeasons(TEmuMeterState& meter, const TEmuFrame&) {
  if (NoLoss(meter)) return {CodeUnknown, {}};
  const auto& s = meter.reading.lossProfile.seasons;
  return {0, TEmuBytes(s.begin(), s.end())};
}

}  // namespace

void EmuRegisterLossHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassLoss, 1, 1}, writeParams);
  emulator.SetHandler({ClassLoss, 1, 2}, readParams);
  emulator.SetHandler({ClassLoss, 1, 3}, readLastIndex);
  emulator.SetHandler({ClassLoss, 1, 4}, readCount);
  emulator.SetHandler({ClassLoss, 1, 6}, readState);
  for (std::uint8_t group = 1; group <= 3; ++group) {
    emulator.SetHandler({ClassLoss2, group, 1}, writeThresholds);
    emulator.SetHandler({ClassLoss2, group, 2}, readThresholds);
  }
  emulator.SetHandler({ClassIntrvlLoss, 1, 13}, writeSeasons);
  emulator.SetHandler({ClassIntrvlLoss, 1, 14}, readSeasons);
}

}  // namespace zovemu
