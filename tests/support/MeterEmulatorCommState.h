#pragma once
// What an emulated meter keeps of its communication settings: the CONN parameters (class 8,
// object 1), the class 9 objects of the IEC 60870-5-101 output and SMS settings, and its GSM
// module (class 37). The handlers are MeterEmulatorHandlers_Conn.cpp and _Gsm.cpp; they encode on
// their own, without the program's records.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace zovemu {

using TEmuCommBytes = std::vector<std::uint8_t>;

struct TEmuCommState {
  /// 1: the older layouts (Ethernet 19 bytes, journal set 6 bytes, relay parameters 9 and 10, no
  /// IEC pulse lengths or cyclic intervals); 2: the newer ones (21, 7, relay 14 and 15).
  int generation = 2;
  /// false: a meter without the serial channel parameters, whose CONN parameters 11 and 12 (channels 1
  /// and 2) answer "unknown request" to reads and writes.
  bool channelParams = true;
  /// CONN parameters as stored; one never written reads as zero bytes of its width.
  std::map<std::uint8_t, TEmuCommBytes> conn;
  /// Class 9 objects of the IEC output and the SMS settings; unwritten ones read as zeros. Object
  /// 79, the SMS block, is kept without its selector (entry count, packed entries) and reads as the
  /// empty block {0} until written.
  std::map<std::uint8_t, TEmuCommBytes> prm;
  /// Class 37 values and texts by (object, read operation); unwritten ones read as zeros (values)
  /// or as empty texts.
  std::map<std::pair<std::uint8_t, std::uint8_t>, TEmuCommBytes> gsm;
  /// Service parameters 1..7 as answered (empty: four zero bytes), and the answer code of each
  /// (0: answer the value; any other code is answered without data).
  std::array<TEmuCommBytes, 7> gsmService{};
  std::array<std::uint8_t, 7> gsmServiceCodes{};
  int gsmResets = 0;
};

class TMeterEmulator;
/// Registers the handlers of CONN parameters, IEC output, GSM module and SMS settings.
void EmuRegisterCommHandlers(TMeterEmulator& emulator);
void EmuRegisterConnHandlers(TMeterEmulator& emulator);
void EmuRegisterGsmHandlers(TMeterEmulator& emulator);

}  // namespace zovemu
