// The meter's GSM module (class 37): values and texts by (object, read operation), where a field's
// write operation is the read operation − 1 and a text's clear operation the read operation + 1; the
// modem reset; and the seven service parameters with scripted answer codes.

#include <algorithm>
#include <array>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

constexpr std::size_t TextBuffer = 256;

struct TValueField {
  std::uint8_t object, readOp;
  int width;
  bool writable;
};

const std::array<TValueField, 10> ValueFields{{
    {1, 1, 1, true},    // channel type
    {1, 4, 1, true},    // connection mode
    {2, 4, 2, true},    // server port
    {5, 1, 7, true},    // reset time-out: days - hours - minutes - seconds
    {9, 1, 2, false},   // software version
    {10, 1, 2, false},  // signal level
    {11, 1, 1, false},  // SIM state
    {13, 1, 1, true},   // GPRS time-out
    {14, 1, 1, true},   // time-out between SMS
    {15, 1, 1, true},   // anti-spam
}};

const std::array<std::pair<std::uint8_t, std::uint8_t>, 10> TextFields{
    {{2, 1}, {3, 1}, {3, 4}, {3, 7}, {3, 10}, {4, 1}, {4, 4}, {4, 7}, {4, 10}, {4, 13}}};

const std::array<std::pair<std::uint8_t, std::uint8_t>, 7> ServiceRequests{
    {{7, 3}, {7, 4}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}};

const TValueField* FindValue(std::uint8_t object, std::uint8_t readOp) {
  for (const TValueField& field : ValueFields)
    if (field.object == object && field.readOp == readOp) return &field;
  return nullptr;
}

TEmuResult readGsmValue(TEmuMeterState& meter, const TEmuFrame& request) {
  const TValueField* field = FindValue(request.object, request.operation);
  if (!field) return {CodeUnknown, {}};
  if (!request.data.empty()) return {CodeBadFormat, {}};
  const auto found = meter.comm.gsm.find({request.object, request.operation});
  if (found != meter.comm.gsm.end()) return {0, found->second};
  return {0, TEmuBytes(std::size_t(field->width), 0)};
}

TEmuResult writeValue(TEmuMeterState& meter, const TEmuFrame& request) {
  const std::uint8_t readOp = std::uint8_t(request.operation + 1);
  const TValueField* field = FindValue(request.object, readOp);
  if (!field || !field->writable) return {CodeUnknown, {}};
  if (request.data.size() != std::size_t(field->width)) return {CodeBadFormat, {}};
  if (field->width == 7 && (request.data[1] != '-' || request.data[3] != '-' || request.data[5] != '-'))
    return {CodeBadFormat, {}};
  meter.comm.gsm[{request.object, readOp}] = request.data;
  return {};
}

TEmuResult readText(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.data.empty()) return {CodeBadFormat, {}};
  const auto found = meter.comm.gsm.find({request.object, request.operation});
  return {0, found != meter.comm.gsm.end() ? found->second : TEmuBytes{}};
}

TEmuResult writeText(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.empty() || request.data.size() > TextBuffer) return {CodeBadFormat, {}};
  meter.comm.gsm[{request.object, std::uint8_t(request.operation + 1)}] = request.data;
  return {};
}

TEmuResult clearText(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.data.empty()) return {CodeBadFormat, {}};
  meter.comm.gsm.erase({request.object, std::uint8_t(request.operation - 1)});
  return {};
}

TEmuResult resetModem(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.data.empty()) return {CodeBadFormat, {}};
  ++meter.comm.gsmResets;
  return {};
}

TEmuResult readService(TEmuMeterState& meter, const TEmuFrame& request) {
  const auto at = std::find(ServiceRequests.begin(), ServiceRequests.end(),
                            std::pair<std::uint8_t, std::uint8_t>{request.object, request.operation});
  const std::size_t index = std::size_t(at - ServiceRequests.begin());
  if (const std::uint8_t code = meter.comm.gsmServiceCodes[index]) return {code, {}};
  const TEmuBytes& value = meter.comm.gsmService[index];
  return {0, value.empty() ? TEmuBytes(4, 0) : value};
}

}  // namespace

void EmuRegisterGsmHandlers(TMeterEmulator& emulator) {
  for (const TValueField& field : ValueFields) {
    emulator.SetHandler({ClassGsm, field.object, field.readOp}, readGsmValue);
    if (field.writable)
      emulator.SetHandler({ClassGsm, field.object, std::uint8_t(field.readOp - 1)}, writeValue);
  }
  for (const auto& [object, readOp] : TextFields) {
    emulator.SetHandler({ClassGsm, object, readOp}, readText);
    emulator.SetHandler({ClassGsm, object, std::uint8_t(readOp - 1)}, writeText);
    emulator.SetHandler({ClassGsm, object, std::uint8_t(readOp + 1)}, clearText);
  }
  emulator.SetHandler({ClassGsm, 6, 0}, resetModem);
  for (const auto& [object, operation] : ServiceRequests)
    emulator.SetHandler({ClassGsm, object, operation}, readService);
}

}  // namespace zovemu
