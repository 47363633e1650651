// The meter's side of the Modbus RTU TS/TU packets: the module lists (class 8, object 1,
// parameters 24 and 25), the state of one TS module or TU output and the TU switch commands
// (class 20, object 1). Packets carry their parameter byte after the head; a packet of the wrong
// shape gets code 11, a parameter or module the meter does not know code 1.

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

constexpr std::uint8_t TsConfig = 24, TuConfig = 25;
constexpr std::uint8_t OpTsState = 1, OpTuState = 2, OpTuOn = 3, OpTuOff = 4;
constexpr std::size_t TsEntry = 7, TuEntry = 5;

void Put16(TEmuBytes& out, std::uint16_t value) {
  out.push_back(std::uint8_t(value & 0xFF));
  out.push_back(std::uint8_t(value >> 8));
}

std::uint16_t Get16(const TEmuBytes& bytes, std::size_t at) {
  return std::uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

/// The time the meter stamps a state with: its own clock when a test fixed it.
TEmuBytes StateTime(const TEmuMeterState& meter) {
  const auto& clock = meter.reading.clock;
  return EmuCp56(clock.fixedTime ? *clock.fixedTime : TEmuTime{}, clock.summerNow, false);
}

/// The scripted result code of this answer, or 0 when the test scripted none.
std::uint8_t TakeScriptedCode(TEmuModbusState& state, const TEmuFrame& request) {
  const auto found = state.nextCodes.find({request.classId, request.operation, request.parameter});
  if (found == state.nextCodes.end() || found->second.empty()) return 0;
  const std::uint8_t code = found->second.front();
  found->second.pop_front();
  return code;
}

TEmuResult ReadConfig(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.data.empty()) return {CodeBadFormat, {}};
  const TEmuModbusState& s = meter.modbus;
  TEmuBytes out;
  if (request.parameter == TsConfig) {
    out.push_back(std::uint8_t(s.tsModules.size()));
    for (const TEmuTsModule& m : s.tsModules) {
      Put16(out, m.reg);
      Put16(out, m.number);
      Put16(out, m.count);
      out.push_back(m.address);
    }
  } else if (request.parameter == TuConfig) {
    out.push_back(std::uint8_t(s.tuOutputs.size()));
    for (const TEmuTuOutput& o : s.tuOutputs) {
      Put16(out, o.reg);
      Put16(out, o.number);
      out.push_back(o.address);
    }
  } else {
    return {CodeUnknown, {}};
  }
  return {0, out};
}

TEmuResult WriteConfig(TEmuMeterState& meter, const TEmuFrame& request) {
  const bool ts = request.parameter == TsConfig;
  if (!ts && request.parameter != TuConfig) return {CodeUnknown, {}};
  const TEmuBytes& d = request.data;
  const std::size_t entry = ts ? TsEntry : TuEntry;
  if (d.empty() || d.size() != 1 + d[0] * entry) return {CodeBadFormat, {}};
  TEmuModbusState& s = meter.modbus;
  if (d[0] > (ts ? s.tsCapacity : s.tuCapacity)) return {CodeBadFormat, {}};
  if (ts)
    s.tsModules.clear();
  else
    s.tuOutputs.clear();
  for (std::size_t at = 1; at < d.size(); at += entry) {
    if (ts)
      s.tsModules.push_back({Get16(d, at), Get16(d, at + 2), Get16(d, at + 4), d[at + 6]});
    else
      s.tuOutputs.push_back({Get16(d, at), Get16(d, at + 2), d[at + 4]});
  }
  return {};
}

TEmuResult TsState(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.data.empty()) return {CodeBadFormat, {}};
  TEmuModbusState& s = meter.modbus;
  for (const TEmuTsModule& m : s.tsModules) {
    if ((m.number & 0xFF) != request.parameter) continue;
    TEmuBytes out = StateTime(meter);
    out.push_back(m.address);
    Put16(out, m.reg);
    out.push_back(std::uint8_t(m.number));
    out.push_back(std::uint8_t(m.count));
    Put16(out, s.tsInputs[request.parameter]);
    out.push_back(s.tsChannel[request.parameter]);
    return {0, out};
  }
  return {CodeUnknown, {}};
}

TEmuResult TuState(TEmuMeterState& meter, const TEmuFrame& request) {
  if (!request.data.empty()) return {CodeBadFormat, {}};
  TEmuModbusState& s = meter.modbus;
  for (const TEmuTuOutput& o : s.tuOutputs) {
    if ((o.number & 0xFF) != request.parameter) continue;
    const std::uint8_t channel = s.tuChannel[request.parameter];
    if (request.operation == OpTuOn || request.operation == OpTuOff) {
      // A module that does not answer cannot be switched.
      if (channel != 0) return {CodeNoAnswerFromModule, {}};
      s.tuOn[request.parameter] = request.operation == OpTuOn;
      ++s.switchCommands;
    }
    TEmuBytes out = StateTime(meter);
    out.push_back(o.address);
    Put16(out, o.reg);
    out.push_back(0);
    out.push_back(s.tuOn[request.parameter] ? 1 : 0);
    out.push_back(channel);
    return {0, out};
  }
  return {CodeUnknown, {}};
}

/// Packets go to `packets` (a scripted code first); classic requests to `classic`, when there is one.
TEmuHandler PacketsOf(TEmuResult (*packets)(TEmuMeterState&, const TEmuFrame&), TEmuHandler classic) {
  return [packets, classic](TEmuMeterState& meter, const TEmuFrame& request) -> TEmuResult {
    if (!request.packet) return classic ? classic(meter, request) : TEmuResult{CodeUnknown, {}};
    if (const std::uint8_t code = TakeScriptedCode(meter.modbus, request); code != 0) return {code, {}};
    return packets(meter, request);
  };
}

}  // namespace

void EmuRegisterModbusHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassConn, 1, 1}, PacketsOf(ReadConfig, emulator.Handler({ClassConn, 1, 1})));
  emulator.SetHandler({ClassConn, 1, 2}, PacketsOf(WriteConfig, emulator.Handler({ClassConn, 1, 2})));
  emulator.SetHandler({ClassModbus, 1, OpTsState}, PacketsOf(TsState, {}));
  for (const std::uint8_t op : {OpTuState, OpTuOn, OpTuOff})
    emulator.SetHandler({ClassModbus, 1, op}, PacketsOf(TuState, {}));
}

}  // namespace zovemu
