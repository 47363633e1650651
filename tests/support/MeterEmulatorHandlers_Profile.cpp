// The meter's load profile: hour records of class 4 PWR (objects 1 commercial, 2 technical) by number
// and by start hour, and the loss-profile slices of class 17 op 5.

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

std::vector<TEmuHourRecord>* ArrayOf(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.object < 1 || request.object > 2) return nullptr;
  return &meter.archives.profile.arrays[request.object - 1u];
}

void AppendRecord(TEmuBytes& out, const TEmuHourRecord& record) {
  out.push_back(static_cast<std::uint8_t>(record.hour.hour));
  out.push_back(static_cast<std::uint8_t>(record.hour.day));
  out.push_back(static_cast<std::uint8_t>(record.hour.month));
  out.push_back(static_cast<std::uint8_t>(record.hour.year - 2000));
  out.push_back(record.period);
  for (const auto& slice : record.slices)
    for (const std::uint16_t word : slice) {
      out.push_back(static_cast<std::uint8_t>(word));
      out.push_back(static_cast<std::uint8_t>(word >> 8));
    }
}

TEmuResult ByNumber(TEmuMeterState& meter, const TEmuFrame& request) {
  auto* records = ArrayOf(meter, request);
  if (records == nullptr) return {CodeUnknown, {}};
  if (request.data.size() != 2) return {CodeBadFormat, {}};
  const std::size_t number = request.data[0] | (request.data[1] << 8);
  if (number >= records->size()) return {CodeNoData, {}};
  TEmuBytes out;
  AppendRecord(out, (*records)[number]);
  return {0, out};
}

TEmuResult profileCount(TEmuMeterState& meter, const TEmuFrame& request) {
  auto* records = ArrayOf(meter, request);
  if (records == nullptr) return {CodeUnknown, {}};
  const std::size_t count = records->size();
  return {0, {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)}};
}

TEmuResult ByTime(TEmuMeterState& meter, const TEmuFrame& request) {
  auto* records = ArrayOf(meter, request);
  if (records == nullptr) return {CodeUnknown, {}};
  if (request.data.size() != 4) return {CodeBadFormat, {}};
  const auto match = std::find_if(records->begin(), records->end(), [&](const TEmuHourRecord& r) {
    return r.hour.hour == request.data[0] && r.hour.day == request.data[1] && r.hour.month == request.data[2] &&
           r.hour.year - 2000 == request.data[3];
  });
  if (match == records->end()) return {CodeNoData, {}};
  // Newer hours lie towards record 0 when the newest record is number 0.
  TEmuProfileState& profile = meter.archives.profile;
  const std::ptrdiff_t newer = profile.newestFirst ? -1 : 1;
  const auto size = static_cast<std::ptrdiff_t>(records->size());
  auto inside = [&](std::ptrdiff_t at) { return at >= 0 && at < size; };
  std::ptrdiff_t first = match - records->begin();
  if (profile.wrongFirstHour > 0) {
    --profile.wrongFirstHour;
    first = inside(first - newer) ? first - newer : first + newer;
    if (!inside(first)) return {CodeNoData, {}};
  }
  TEmuBytes out;
  for (int n = 0; n < profile.recordsPerAnswer && inside(first); ++n, first += newer)
    AppendRecord(out, (*records)[static_cast<std::size_t>(first)]);
  return {0, out};
}

TEmuResult LossSlice(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!meter.reading.energy.lossFunction) return {CodeUnknown, {}};
  if (request.data.size() != 4) return {CodeBadFormat, {}};
  const std::uint32_t index = request.data[0] | (request.data[1] << 8) | (request.data[2] << 16) |
                              (std::uint32_t{request.data[3]} << 24);
  const TEmuLossProfileState& loss = meter.reading.lossProfile;
  if (index >= loss.sliceCount) return {CodeNoData, {}};
  // Slice i is saved i integration intervals after the start; its energies grow with i.
  TEmuTime time = meter.archives.profile.lossStart;
  const long minutes = static_cast<long>(index) * loss.interval;
  const long hours = time.hour + (time.minute + minutes) / 60;
  time.minute = static_cast<int>((time.minute + minutes) % 60);
  time.hour = static_cast<int>(hours % 24);
  time.day += static_cast<int>(hours / 24);  // the start month is long enough for the default profile
  TEmuBytes out;
  for (int k = 0; k < 4; ++k) EmuPutF32(out, 0.5f * static_cast<float>(index + 1) + static_cast<float>(k));
  EmuPutF32(out, loss.coefficient);
  const TEmuBytes stamp = EmuCp56(time, false, false);
  out.insert(out.end(), stamp.begin(), stamp.end());
  out.push_back(static_cast<std::uint8_t>(index % 2));
  return {0, out};
}

}  // namespace

std::array<std::vector<TEmuHourRecord>, 2> TEmuProfileState::DefaultArrays() {
  std::array<std::vector<TEmuHourRecord>, 2> arrays;
  for (std::size_t array = 0; array < arrays.size(); ++array)
    for (int hour = 0; hour < 6; ++hour) {
      TEmuHourRecord record;
      record.hour = {2024, 3, 9, hour, 0, 0, 0};
      record.period = array == 0 ? 30 : 15;
      const int slices = 60 / record.period;
      for (int s = 0; s < slices; ++s)
        record.slices.push_back({static_cast<std::uint16_t>(100 * hour + s), static_cast<std::uint16_t>(s),
                                 static_cast<std::uint16_t>(10 * hour), static_cast<std::uint16_t>(0x8000 | s)});
      arrays[array].push_back(record);
    }
  return arrays;
}

void EmuRegisterProfileHandlers(TMeterEmulator& emulator) {
  for (std::uint8_t object = 1; object <= 2; ++object) {
    emulator.SetHandler({ClassPower, object, 6}, ByNumber);
    emulator.SetHandler({ClassPower, object, 7}, profileCount);
    emulator.SetHandler({ClassPower, object, 8}, ByTime);
    emulator.SetHandler({ClassPower, object, 10}, ByNumber);
    emulator.SetHandler({ClassPower, object, 11}, ByTime);
  }
  emulator.SetHandler({ClassLoss, 1, 5}, LossSlice);
}

}  // namespace zovemu
