#pragma once
// The meter's own view of the wire: CRC-16/X-25, SLIP and the request/answer frame layout.
// Written apart from the program's codecs on purpose, so that a mistake in one of them shows up as a
// disagreement between the two sides instead of passing unseen. No I/O, no Qt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zovemu {

using TEmuBytes = std::vector<std::uint8_t>;

/// Bytes of a text, without a terminating zero (handy for "NO CARRIER" and the like).
TEmuBytes EmuBytes(const std::string& text);
/// The bytes written as pairs of hexadecimal digits ("0A1B"); an odd last digit is left out.
inline TEmuBytes EmuHexBytes(const std::string& text) {
  TEmuBytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(std::uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}
/// Appends `more` to `out`.
inline void EmuAppend(TEmuBytes& out, const TEmuBytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}
/// Appends the low 16 bits of `value`, low byte first.
inline void EmuPutU16(TEmuBytes& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

/// CRC-16/X-25 (reflected 0x1021, start 0xFFFF, final complement) of `size` bytes.
std::uint16_t EmuCrc16(const std::uint8_t* bytes, std::size_t size);

namespace slip {
constexpr std::uint8_t End = 0xC0;
constexpr std::uint8_t Esc = 0xDB;
constexpr std::uint8_t EscEnd = 0xDC;
constexpr std::uint8_t EscEsc = 0xDD;
}  // namespace slip

/// END, the escaped payload, END.
TEmuBytes EmuSlipEncode(const TEmuBytes& payload);
/// Unwraps one frame that starts and ends with END (at least 2 bytes); false on a bare END inside,
/// an escape followed by anything but ESC_END/ESC_ESC, or a missing delimiter. `payload` is set only on
/// success.
bool EmuSlipDecode(const TEmuBytes& frame, TEmuBytes& payload);

/// Cuts a byte stream into SLIP frames the way a meter listens: bytes before an opening END are line noise
/// and are skipped, END END keeps the frame open (an empty frame is no frame), and the next END closes it.
class TEmuSlipReader {
 public:
  /// Complete frames found in these bytes, each with both END delimiters.
  std::vector<TEmuBytes> Feed(const std::uint8_t* bytes, std::size_t size);
  /// Bytes of a frame begun but not closed yet (END included), or empty.
  const TEmuBytes& Pending() const { return frame_; }
  void Reset() { frame_.clear(); }

 private:
  TEmuBytes frame_;
};

/// Header fields of a frame; requests and answers share the layout up to byte 7.
namespace frame {
constexpr std::size_t Address = 0;
constexpr std::size_t Flags = 1;
constexpr std::size_t Word = 2;  // 16 bits, little-endian: kind << 13 | (total length - 4)
constexpr std::size_t Status = 4;
constexpr std::size_t Class = 5;
constexpr std::size_t Object = 6;
constexpr std::size_t Operation = 7;
constexpr std::size_t Code = 8;       // answers: the meter's verdict
constexpr std::size_t Parameter = 8;  // zov_c query packets: the parameter byte
constexpr std::size_t RequestHead = 8;
constexpr std::size_t AnswerHead = 9;
constexpr std::uint8_t CanFlags = 2;  // a classic request on a CAN converter line; its CRC leaves byte 0 out
constexpr std::uint8_t PacketStatus = 1;  // status byte of a zov_c query packet
constexpr std::uint16_t LengthMask = 0x1FFF;
constexpr std::uint8_t KindOpen = 1, KindRelease = 2, KindRequest = 3, KindResponse = 4;
}  // namespace frame

/// A request as the meter reads it.
struct TEmuFrame {
  TEmuBytes raw;        ///< the unwrapped frame as received
  bool parsed = false;  ///< at least 10 bytes and the length word agrees with the size
  bool crcOk = false;   ///< the CRC over its extent (from byte 1 when flags = 2, else from byte 0) matches
  bool packet = false;  ///< a zov_c query packet (status byte 1): byte 8 is the parameter, data follow it
  std::uint8_t address = 0;
  std::uint8_t flags = 0;
  std::uint8_t kind = 0;     ///< bits 13..15 of the word
  std::uint16_t length = 0;  ///< bits 0..12 of the word
  std::uint8_t status = 0;
  std::uint8_t classId = 0;
  std::uint8_t object = 0;
  std::uint8_t operation = 0;
  std::uint8_t parameter = 0;  ///< packets only
  TEmuBytes data;              ///< classic: bytes 8 .. CRC; packets: bytes 9 .. CRC
  std::string error;           ///< why it is not parsed or its CRC is wrong; empty for a good request
};

/// Reads every header field it can; never throws.
TEmuFrame EmuParseRequest(const TEmuBytes& raw);

/// Builds a request frame (for tests acting as the configurator): flags 2 moves the CRC start to byte 1.
TEmuBytes EmuBuildRequest(std::uint8_t address, std::uint8_t kind, std::uint8_t classId, std::uint8_t object,
                          std::uint8_t operation, const TEmuBytes& data, std::uint8_t flags = 0);
/// Builds a zov_c query packet: status 1, the parameter byte, data; flags 0 and the CRC from byte 0.
TEmuBytes EmuBuildPacketQuery(std::uint8_t address, std::uint8_t classId, std::uint8_t object,
                              std::uint8_t operation, std::uint8_t parameter, const TEmuBytes& data = {});

/// Builds an answer frame: address, flags, word (kind << 13 | length), status 0, the echo, the code, data and
/// the CRC, computed from byte 1 when `crcFromByte1` (a CAN converter line), else from byte 0.
TEmuBytes EmuBuildAnswer(std::uint8_t address, std::uint8_t flags, std::uint8_t kind, std::uint8_t classId,
                         std::uint8_t object, std::uint8_t operation, std::uint8_t code,
                         const TEmuBytes& data, bool crcFromByte1);
/// Recomputes the CRC at the end of a frame (after a header byte was changed on purpose).
void EmuResealCrc(TEmuBytes& frame, bool crcFromByte1);
/// Reads / writes the 16-bit word at byte 2, little-endian.
std::uint16_t EmuWord(const TEmuBytes& frame);
void EmuSetWord(TEmuBytes& frame, std::uint16_t word);

}  // namespace zovemu
