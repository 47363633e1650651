// The meter's power-quality data: class 12 PKE (deviation journals 1..10, the daily archive per
// parameter and for all parameters, the current values) and the class 9 settings objects 46..49.

#include <algorithm>
#include <bit>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

constexpr std::uint8_t Selector = 2;

float F32At(const TEmuBytes& data, std::size_t at) {
  const std::uint32_t bits = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t{data[at + 3]} << 24);
  return std::bit_cast<float>(bits);
}

TEmuResult EventRecord(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.object < 1 || request.object > 10) return {CodeUnknown, {}};
  if (request.data.size() != 2) return {CodeBadFormat, {}};
  const auto& events = meter.archives.pke.journals[request.object - 1u];
  const std::size_t index = request.data[0] | (request.data[1] << 8);
  if (index >= events.size()) return {CodeNoData, {}};
  const TEmuPkeEvent& event = events[index];
  TEmuBytes out = EmuTime6(event.begin);
  EmuAppend(out, event.hasMaximum ? EmuTime6(event.maximum) : TEmuBytes(6, 0));
  EmuPutF32(out, event.value);
  EmuAppend(out, EmuTime6(event.end));
  return {0, out};
}

TEmuResult EventCount(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.object < 1 || request.object > 10) return {CodeUnknown, {}};
  TEmuBytes out;
  EmuPutU16(out, meter.archives.pke.journals[request.object - 1u].size());
  return {0, out};
}

TEmuResult DailyRecord(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.object < 1 || request.object > 10) return {CodeUnknown, {}};
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  const auto& days = meter.archives.pke.days;
  if (request.data[0] >= days.size()) return {CodeNoData, {}};
  const TEmuPkeDay& day = days[request.data[0]];
  TEmuBytes out;
  EmuPutU32(out, day.workTime);
  EmuPutU32(out, day.deviation[request.object - 1u]);
  out.push_back(day.day);
  out.push_back(day.month);
  out.push_back(day.year);
  return {0, out};
}

TEmuResult DailyAllCount(TEmuMeterState& meter, const TEmuFrame&) {
  if (!meter.archives.pke.dailyAllKnown) return {CodeUnknown, {}};
  TEmuBytes out;
  EmuPutU16(out, meter.archives.pke.days.size());
  return {0, out};
}

TEmuResult DailyAllRecord(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!meter.archives.pke.dailyAllKnown) return {CodeUnknown, {}};
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  const auto& days = meter.archives.pke.days;
  if (request.data[0] >= days.size()) return {CodeNoData, {}};
  const TEmuPkeDay& day = days[request.data[0]];
  TEmuBytes out{day.day, day.month, day.year};
  EmuPutU32(out, day.workTime);
  for (const std::uint32_t seconds : day.deviation) EmuPutU32(out, seconds);
  return {0, out};
}

TEmuResult Current(TEmuMeterState& meter, const TEmuFrame&) {
  TEmuBytes out;
  for (const float value : meter.archives.pke.current) EmuPutF32(out, value);
  return {0, out};
}

// Objects 46..49 of class 9: op 1 reads (selector 2), op 2 writes (selector 2 and the value).
TEmuResult Setting(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuPkeState& pke = meter.archives.pke;
  const bool write = request.operation == 2;
  if (request.data.empty() || request.data[0] != Selector) return {CodeBadFormat, {}};
  const std::size_t sizes[] = {4, 2, 16, 16};
  const std::size_t size = sizes[request.object - 46u];
  if (write) {
    if (request.data.size() != 1 + size) return {CodeBadFormat, {}};
    switch (request.object) {
      case 46: pke.nominalVoltage = F32At(request.data, 1); break;
      case 47: pke.averagingF = request.data[1]; pke.averagingU = request.data[2]; break;
      case 48: for (std::size_t i = 0; i < 4; ++i) pke.frequencyThresholds[i] = F32At(request.data, 1 + 4 * i); break;
      default: for (std::size_t i = 0; i < 4; ++i) pke.voltageThresholds[i] = F32At(request.data, 1 + 4 * i); break;
    }
    return {};
  }
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  TEmuBytes out;
  switch (request.object) {
    case 46: EmuPutF32(out, pke.nominalVoltage); break;
    case 47: out = {pke.averagingF, pke.averagingU}; break;
    case 48: for (const float v : pke.frequencyThresholds) EmuPutF32(out, v); break;
    default: for (const float v : pke.voltageThresholds) EmuPutF32(out, v); break;
  }
  return {0, out};
}

}  // namespace

std::array<std::vector<TEmuPkeEvent>, 10> TEmuPkeState::DefaultJournals() {
  std::array<std::vector<TEmuPkeEvent>, 10> journals;
  for (std::size_t j = 0; j < journals.size(); ++j)
    for (int k = 0; k < 2; ++k) {
      const int hour = 6 + static_cast<int>(j);
      journals[j].push_back({{2024, 3, 8 + k, hour, 10, 0, 0},
                             {2024, 3, 8 + k, hour, 12, 30, 0},
                             {2024, 3, 8 + k, hour, 15, 0, 0},
                             true,
                             j < 2 ? 0.25f : 10.5f + static_cast<float>(k)});
    }
  return journals;
}

void EmuRegisterPkeHandlers(TMeterEmulator& emulator) {
  for (std::uint8_t object = 1; object <= 10; ++object) {
    emulator.SetHandler({ClassPke, object, 6}, EventRecord);
    emulator.SetHandler({ClassPke, object, 7}, EventCount);
    emulator.SetHandler({ClassPke, object, 8}, DailyRecord);
  }
  emulator.SetHandler({ClassPke, 1, 9}, Current);
  emulator.SetHandler({ClassPke, 1, 10}, DailyAllRecord);
  emulator.SetHandler({ClassPke, 1, 11}, DailyAllCount);
  for (std::uint8_t object = 46; object <= 49; ++object) {
    emulator.SetHandler({ClassPrm, object, 1}, Setting);
    emulator.SetHandler({ClassPrm, object, 2}, Setting);
  }
}

}  // namespace zovemu
