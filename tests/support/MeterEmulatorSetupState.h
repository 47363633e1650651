#pragma once
// What an emulated meter keeps of its configuration: class 9 parameters, tariff schedules,
// telecontrol descriptors and command reports, metering-chip registers and firmware stores. The
// handlers that answer from it are in MeterEmulatorHandlers_<Group>.cpp; they encode on their own,
// without the program's codecs.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace zovemu {

using TEmuSetupBytes = std::vector<std::uint8_t>;

/// One firmware store: the image received so far and the segment the meter expects next.
struct TEmuFirmwareStore {
  TEmuSetupBytes image;
  int nextSegment = 0;  ///< second generation: next number; first generation: -1 before the first
  bool open = false;    ///< a transfer was started (second generation)
  int flashStarts = 0;  ///< accepted flashing starts
};

struct TEmuSetupState {
  /// Class 9 parameter objects and their bytes; a write must keep the width (object 54 excepted).
  std::map<std::uint8_t, TEmuSetupBytes> params;
  int resetCommands = 0;
  std::uint8_t timerMode = 0;
  std::uint8_t tuRegister = 0;

  /// Packed day schedules (24 bytes) by (month, day type).
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::array<std::uint8_t, 24>> months;
  struct THoliday {
    std::uint8_t month = 0, day = 0;
    std::array<std::uint8_t, 24> packed{};
  };
  std::vector<THoliday> holidays;
  std::size_t holidayCapacity = 32;

  /// Descriptor entries back to back, as the meter lists them.
  TEmuSetupBytes tuDescriptors;
  /// Result codes of the next command reports (0 when empty), and the answer codes of the next
  /// command answers (0 when empty); answer code 13 still carries the report.
  std::deque<std::uint8_t> tuReportCodes;
  std::deque<std::uint8_t> tuAnswerCodes;
  std::uint8_t tsMask = 0x05;
  std::array<float, 3> currents{1.5f, 2.25f, 0.125f};
  std::array<float, 3> voltages{230.5f, 229.75f, 231.0f};
  /// The capture time of the reports: CP56Time2a bytes (all zero: the emulator's clock).
  std::array<std::uint8_t, 7> reportTime{};

  /// Registers 1..151 (index = number).
  std::array<std::uint32_t, 152> ade{};
  /// The registers answer only inside a session of at least this access level (older meters keep
  /// them for the system level, 2); -1: always.
  int adeLevel = -1;

  /// 1: the first command set (segments numbered down to 0), 2: the second.
  int firmwareGeneration = 2;
  /// Segment size of first-generation reads.
  std::size_t gen1ReadSegment = 256;
  /// Segment size the reader asked for in the last start (second generation).
  std::size_t gen2ReadSegment = 0;
  /// The answer code of a flashing start whose image fails the length or CRC-32 check.
  std::uint8_t badImageCode = 11;
  TEmuFirmwareStore meterFirmware, zigbeeFirmware, gsmFirmware;
  bool zigbeeTarget = false;  ///< second-generation segments go to the ZigBee module
  int gsmMemoryCommands = 0;

  TEmuSetupState();
};

/// A prepared 26-byte device information of family 0, 1, 2 or 7 (others: empty): family 2 option-coded
/// with four TS inputs and two TU outputs, family 7 with one TS input and one TU output, families 0 and 1
/// type 0. The factory number is "0123456789". The built-in identity (family 2, type 3) is not
/// option-coded: one TS input, no TU output.
TEmuSetupBytes EmuFamilyIdentity(int family);

class TMeterEmulator;
/// Registers the handlers of parameters, tariffs, telecontrol, chip registers and firmware.
void EmuRegisterMeterSetupHandlers(TMeterEmulator& emulator);
void EmuRegisterParamsHandlers(TMeterEmulator& emulator);
void EmuRegisterTariffHandlers(TMeterEmulator& emulator);
void EmuRegisterTelecontrolHandlers(TMeterEmulator& emulator);
void EmuRegisterChipHandlers(TMeterEmulator& emulator);
void EmuRegisterFirmwareHandlers(TMeterEmulator& emulator);

}  // namespace zovemu
