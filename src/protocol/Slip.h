#pragma once
// SLIP framing of zov_c packet byte strings. A bad frame raises ESLIP.

#include <stdexcept>
#include <string>

/// A frame that is not a valid SLIP frame; its text is always TextSlipFormat.
class ESLIP : public std::runtime_error {
 public:
  ESLIP();
};

/// "Неверный формат SLIP-кадра".
extern const std::string TextSlipFormat;

/// 0xC0, the payload with 0xC0 and 0xDB escaped, 0xC0. The empty payload gives C0 C0.
std::string SlipEncode(const std::string& payload);

/// The payload of a frame. Raises ESLIP when the frame is shorter than 2 bytes, does not begin and
/// end with 0xC0, or holds a bare 0xC0 or a bad escape between its ends. C0 C0 gives "".
std::string SlipDecode(const std::string& frame);

/// SlipDecode that turns ESLIP into false; `payload` is set only on success.
bool SlipTryDecode(const std::string& frame, std::string& payload);
