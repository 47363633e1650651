// Sessions, passwords, the session time-out and the trap journal as a meter keeps them.

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

bool Outside(const TEmuMeterState& meter) { return meter.reading.session.enforce && meter.sessionLevel < 0; }

TEmuBytes Padded(const TEmuBytes& password) {
  TEmuBytes p = password;
  p.resize(PasswordSize, 0);
  return p;
}

TEmuResult previousConnection(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  if (request.data[0] == 1) return {0, {meter.previousAccessLevel}};
  if (request.data[0] == 2) return {0, EmuTime6(meter.reading.session.previousConnection)};
  return {CodeUnknown, {}};
}

TEmuResult readUser(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 1 || request.data[0] != 3) return {CodeUnknown, {}};
  return {0, {meter.reading.session.sessionTimeout}};
}

TEmuResult writeUser(TEmuMeterState& meter, const TEmuFrame& request) {
  if (Outside(meter)) return {CodeBadPassword, {}};
  if (request.data.size() != 2 || request.data[0] != 3) return {CodeBadFormat, {}};
  meter.reading.session.sessionTimeout = request.data[1];
  return {};
}

TEmuResult setPassword(TEmuMeterState& meter, const TEmuFrame& request) {
  if (Outside(meter)) return {CodeBadPassword, {}};
  if (request.data.size() != 1 + 2 * PasswordSize) return {CodeBadFormat, {}};
  const std::uint8_t level = request.data[0];
  if (level >= meter.passwords.size()) return {CodeUnknown, {}};
  const TEmuBytes current(request.data.begin() + 1, request.data.begin() + 1 + PasswordSize);
  if (!meter.passwords[level].empty() && Padded(meter.passwords[level]) != current) return {CodeBadPassword, {}};
  meter.passwords[level].assign(request.data.begin() + 1 + PasswordSize, request.data.end());
  return {};
}

TEmuResult trapApi(TEmuMeterState& meter, const TEmuFrame&) { return {0, {meter.reading.session.trapApiVersion}}; }

// Information block (12 bytes): byte 1 the record count, bytes 6..7 the length of the asked record (low
// byte first), bytes 2..3 the asked index; the others zero.
TEmuResult trapInfo(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 2) return {CodeBadFormat, {}};
  const auto& records = meter.reading.session.trapRecords;
  const std::size_t index = request.data[0] | (request.data[1] << 8);
  const std::size_t size = index < records.size() ? records[index].size() : 0;
  TEmuBytes block(12, 0);
  block[1] = static_cast<std::uint8_t>(std::min<std::size_t>(records.size(), 255));
  block[2] = request.data[0];
  block[3] = request.data[1];
  block[6] = static_cast<std::uint8_t>(size);
  block[7] = static_cast<std::uint8_t>(size >> 8);
  return {0, block};
}

TEmuResult trapRecord(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 6) return {CodeBadFormat, {}};
  const auto& records = meter.reading.session.trapRecords;
  const std::size_t index = request.data[0] | (request.data[1] << 8);
  const std::size_t first = request.data[2] | (request.data[3] << 8);
  const std::size_t count = request.data[4] | (request.data[5] << 8);
  if (index >= records.size() || first >= records[index].size()) return {CodeNoData, {}};
  const TEmuBytes& r = records[index];
  const std::size_t end = std::min(r.size(), first + count);
  return {0, TEmuBytes(r.begin() + static_cast<std::ptrdiff_t>(first), r.begin() + static_cast<std::ptrdiff_t>(end))};
}

TEmuResult trapClear(TEmuMeterState& meter, const TEmuFrame&) {
  if (Outside(meter)) return {CodeBadPassword, {}};
  meter.reading.session.trapRecords.clear();
  return {};
}

}  // namespace

void EmuRegisterSessionHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassAuth, 1, 1}, previousConnection);
  emulator.SetHandler({ClassUsr, 1, 1}, readUser);
  emulator.SetHandler({ClassUsr, 1, 2}, writeUser);
  emulator.SetHandler({ClassUsr, 1, 7}, setPassword);
  emulator.SetHandler({ClassUsr, 2, 1}, trapApi);
  emulator.SetHandler({ClassUsr, 2, 2}, trapInfo);
  emulator.SetHandler({ClassUsr, 2, 4}, trapRecord);
  emulator.SetHandler({ClassUsr, 2, 6}, trapClear);
}

}  // namespace zovemu
