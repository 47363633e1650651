// Firmware stores of an emulated meter: its own software in both command sets, its ZigBee module
// and its GSM module, with the meter's own CRC-32 check at the flashing start.

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const TEmuBytes& d, std::size_t at) { return std::uint16_t(d[at] | (d[at + 1] << 8)); }

bool imageGood(const TEmuBytes& image) {
  if (image.size() < 8 || le32(image.data()) != image.size()) return false;
  return le32(image.data() + image.size() - 4) == crc32(image.data(), image.size() - 4);
}

bool gen(const TEmuMeterState& meter, int generation) { return meter.setup.firmwareGeneration == generation; }

// ---- first command set: segments numbered from count - 1 down to 0 ----

TEmuResult writeSegment1(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!gen(meter, 1)) return {CodeUnknown, {}};
  const TEmuBytes& d = request.data;
  if (d.size() < 4 || d.size() != 4u + le16(d, 2)) return {CodeBadFormat, {}};
  TEmuFirmwareStore& store = meter.setup.meterFirmware;
  const int number = le16(d, 0);
  if (store.nextSegment < 0 || !store.open) {
    store.image.clear();
    store.open = true;
  } else if (number != store.nextSegment) {
    return {CodeUnexpectedSegment, {}};
  }
  store.image.insert(store.image.end(), d.begin() + 4, d.end());
  store.nextSegment = number - 1;
  if (number == 0) store.open = false;
  return {};
}

TEmuResult readSegment1(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!gen(meter, 1) || !request.data.empty()) return {CodeUnknown, {}};
  TEmuFirmwareStore& store = meter.setup.meterFirmware;
  const std::size_t size = meter.setup.gen1ReadSegment;
  const std::size_t count = std::max<std::size_t>(1, (store.image.size() + size - 1) / size);
  // Each read serves the next segment; after number 0 the image starts again.
  if (store.nextSegment <= 0 || store.nextSegment > int(count)) store.nextSegment = int(count);
  const std::size_t index = count - std::size_t(store.nextSegment);
  const std::size_t from = std::min(store.image.size(), index * size);
  const std::size_t length = std::min(size, store.image.size() - from);
  const auto number = std::uint16_t(store.nextSegment - 1);
  TEmuBytes data{std::uint8_t(number), std::uint8_t(number >> 8), std::uint8_t(length), std::uint8_t(length >> 8)};
  data.insert(data.end(), store.image.begin() + std::ptrdiff_t(from),
              store.image.begin() + std::ptrdiff_t(from + length));
  store.nextSegment -= 1;
  return {0, data};
}

TEmuResult flash1(TEmuMeterState& meter, const TEmuFrame&) {
  if (!gen(meter, 1)) return {CodeUnknown, {}};
  ++meter.setup.meterFirmware.flashStarts;
  return {};
}

// ---- second command set: segments numbered up from 0, echoed ----

TEmuFirmwareStore& gen2Store(TEmuMeterState& meter) {
  return meter.setup.zigbeeTarget ? meter.setup.zigbeeFirmware : meter.setup.meterFirmware;
}

TEmuResult startTransfer(TEmuMeterState& meter, const TEmuFrame& request, bool zigbee) {
  const TEmuBytes& d = request.data;
  if (!d.empty() && d.size() != 2) return {CodeBadFormat, {}};
  meter.setup.zigbeeTarget = zigbee;
  TEmuFirmwareStore& store = gen2Store(meter);
  if (d.empty()) {  // writing: a fresh image
    store.image.clear();
    store.nextSegment = 0;
    store.open = true;
  } else {
    meter.setup.gen2ReadSegment = le16(d, 0);
  }
  return {};
}

TEmuResult startMeterTransfer(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!gen(meter, 2)) return {CodeUnknown, {}};
  return startTransfer(meter, request, false);
}

TEmuResult startZigBeeTransfer(TEmuMeterState& meter, const TEmuFrame& request) {
  return startTransfer(meter, request, true);
}

/// Segment `expected`, or the one before it again (its acknowledgement was lost), is taken.
TEmuResult takeSegment(TEmuFirmwareStore& store, const TEmuFrame& request, std::size_t segmentSize) {
  const TEmuBytes& d = request.data;
  if (d.size() < 3) return {CodeBadFormat, {}};
  const int number = le16(d, 0);
  if (!store.open || (number != store.nextSegment && number != store.nextSegment - 1))
    return {CodeUnexpectedSegment, {}};
  const std::size_t at = std::size_t(number) * segmentSize;
  if (number == store.nextSegment - 1) store.image.resize(at);  // the repeat replaces the last segment
  if (store.image.size() != at && number != 0) return {CodeUnexpectedSegment, {}};
  store.image.insert(store.image.end(), d.begin() + 2, d.end());
  store.nextSegment = number + 1;
  return {0, {d[0], d[1]}};
}

/// The segment size of an image under way is the size of its segment 0.
std::size_t segmentSizeOf(const TEmuFirmwareStore& store, const TEmuFrame& request) {
  if (request.data.size() >= 2 && (request.data[0] | (request.data[1] << 8)) == 0) return request.data.size() - 2;
  return store.nextSegment > 0 ? store.image.size() / std::size_t(store.nextSegment) : request.data.size() - 2;
}

TEmuResult writeSegment2(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!gen(meter, 2) && !meter.setup.zigbeeTarget) return {CodeUnknown, {}};
  TEmuFirmwareStore& store = gen2Store(meter);
  return takeSegment(store, request, segmentSizeOf(store, request));
}

TEmuResult readSegment2(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!gen(meter, 2)) return {CodeUnknown, {}};
  if (request.data.size() != 2 || meter.setup.gen2ReadSegment == 0) return {CodeBadFormat, {}};
  const TEmuFirmwareStore& store = meter.setup.meterFirmware;
  const std::size_t from = std::size_t(le16(request.data, 0)) * meter.setup.gen2ReadSegment;
  if (from >= store.image.size()) return {6, {}};
  const std::size_t length = std::min(meter.setup.gen2ReadSegment, store.image.size() - from);
  TEmuBytes data{request.data[0], request.data[1]};
  data.insert(data.end(), store.image.begin() + std::ptrdiff_t(from),
              store.image.begin() + std::ptrdiff_t(from + length));
  return {0, data};
}

TEmuResult flashStore(TEmuMeterState& meter, TEmuFirmwareStore& store) {
  if (!imageGood(store.image)) return {meter.setup.badImageCode, {}};
  store.open = false;
  ++store.flashStarts;
  return {};
}

TEmuResult flash2(TEmuMeterState& meter, const TEmuFrame&) {
  if (!gen(meter, 2) && !meter.setup.zigbeeTarget) return {CodeUnknown, {}};
  return flashStore(meter, gen2Store(meter));
}

// ---- the GSM module ----

TEmuResult gsmLoad(TEmuMeterState& meter, const TEmuFrame&) {
  TEmuFirmwareStore& store = meter.setup.gsmFirmware;
  store.image.clear();
  store.nextSegment = 0;
  store.open = true;
  return {};
}

TEmuResult gsmDelete(TEmuMeterState& meter, const TEmuFrame&) {
  meter.setup.gsmFirmware = TEmuFirmwareStore{};
  return {};
}

TEmuResult gsmReprogram(TEmuMeterState& meter, const TEmuFrame&) { return flashStore(meter, meter.setup.gsmFirmware); }

TEmuResult gsmMemory(TEmuMeterState& meter, const TEmuFrame&) {
  ++meter.setup.gsmMemoryCommands;
  return {};
}

TEmuResult gsmSegment(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuFirmwareStore& store = meter.setup.gsmFirmware;
  return takeSegment(store, request, segmentSizeOf(store, request));
}

}  // namespace

void EmuRegisterFirmwareHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassPrg, 1, 6}, writeSegment1);
  emulator.SetHandler({ClassPrg, 1, 7}, readSegment1);
  emulator.SetHandler({ClassPrg, 1, 8}, flash1);
  emulator.SetHandler({ClassPrg, 1, 9}, startMeterTransfer);
  emulator.SetHandler({ClassPrg, 1, 10}, writeSegment2);
  emulator.SetHandler({ClassPrg, 1, 11}, readSegment2);
  emulator.SetHandler({ClassPrg, 1, 12}, flash2);
  emulator.SetHandler({ClassPrg, 1, 13}, startZigBeeTransfer);
  emulator.SetHandler({ClassGsm, 7, 0}, gsmLoad);
  emulator.SetHandler({ClassGsm, 7, 1}, gsmDelete);
  emulator.SetHandler({ClassGsm, 7, 5}, gsmReprogram);
  emulator.SetHandler({ClassGsm, 8, 0}, gsmMemory);
  emulator.SetHandler({ClassGsm, 8, 1}, gsmMemory);
  emulator.SetHandler({ClassGsm, 10, 10}, gsmSegment);
}

}  // namespace zovemu
