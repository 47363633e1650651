#include "protocol/Slip.h"

#include "protocol/SlipBytes.h"

const std::string TextSlipFormat = "Неверный формат SLIP-кадра";

ESLIP::ESLIP() : std::runtime_error(TextSlipFormat) {}

std::string SlipEncode(const std::string& payload) {
  std::string frame;
  slip_bytes::Encode(payload.data(), payload.size(), frame);
  return frame;
}

std::string SlipDecode(const std::string& frame) {
  const auto isEnd = [](char c) { return static_cast<std::uint8_t>(c) == slip_bytes::End; };
  if (frame.size() < 2 || !isEnd(frame.front()) || !isEnd(frame.back())) throw ESLIP();
  std::string payload;
  if (!slip_bytes::Unescape(frame.data() + 1, frame.size() - 2, payload)) throw ESLIP();
  return payload;
}

bool SlipTryDecode(const std::string& frame, std::string& payload) {
  try {
    payload = SlipDecode(frame);
    return true;
  } catch (const ESLIP&) {
    return false;
  }
}
