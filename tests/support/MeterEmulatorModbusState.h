#pragma once
// What an emulated meter keeps of the external Modbus RTU modules it polls: the TS module list
// and the TU output list as it stores them, the inputs and outputs those modules report, and
// result codes a test wants the next packet answers to carry. The handlers are in
// MeterEmulatorHandlers_Modbus.cpp; they read and write the packets with their own code.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

namespace zovemu {

struct TEmuTsModule {
  std::uint16_t reg = 0;
  std::uint16_t number = 0;
  std::uint16_t count = 0;
  std::uint8_t address = 0;
  friend bool operator==(const TEmuTsModule&, const TEmuTsModule&) = default;
};

struct TEmuTuOutput {
  std::uint16_t reg = 0;
  std::uint16_t number = 0;
  std::uint8_t address = 0;
  friend bool operator==(const TEmuTuOutput&, const TEmuTuOutput&) = default;
};

struct TEmuModbusState {
  std::vector<TEmuTsModule> tsModules;
  std::vector<TEmuTuOutput> tuOutputs;
  /// The longest lists the meter stores: what one 1024-byte query packet can carry.
  std::size_t tsCapacity = 144;
  std::size_t tuCapacity = 202;
  /// Inputs that are on, by the low byte of the module's number: bit k = input k of the module.
  std::map<std::uint8_t, std::uint16_t> tsInputs;
  /// Outputs that are on, by the low byte of the TU number.
  std::map<std::uint8_t, bool> tuOn;
  /// Channel state of a module or output (0 normal, 1 no answer), by the low byte of its number.
  std::map<std::uint8_t, std::uint8_t> tsChannel;
  std::map<std::uint8_t, std::uint8_t> tuChannel;
  /// Result codes for the next answers to (class, operation, parameter), used up in order; such an
  /// answer carries no data and changes nothing.
  std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, std::deque<std::uint8_t>> nextCodes;
  int switchCommands = 0;
};

class TMeterEmulator;
/// Registers the Modbus packet handlers. Class 8 object 1 is shared with the classic CONN
/// parameters: call it after those are registered, so that classic requests still reach them.
void EmuRegisterModbusHandlers(TMeterEmulator& emulator);

}  // namespace zovemu
