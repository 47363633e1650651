#include "support/MeterEmulatorCodec.h"

namespace zovemu {

TEmuBytes EmuBytes(const std::string& text) {
  return TEmuBytes(text.begin(), text.end());
}

std::uint16_t EmuCrc16(const std::uint8_t* bytes, std::size_t size) {
  // Bit by bit on the reflected polynomial: slow but obviously right, which is what a reference side needs.
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
  }
  return std::uint16_t(~crc);
}

TEmuBytes EmuSlipEncode(const TEmuBytes& payload) {
  TEmuBytes out;
  out.reserve(payload.size() + 4);
  out.push_back(slip::End);
  for (const std::uint8_t byte : payload) {
    if (byte == slip::End) {
      out.push_back(slip::Esc);
      out.push_back(slip::EscEnd);
    } else if (byte == slip::Esc) {
      out.push_back(slip::Esc);
      out.push_back(slip::EscEsc);
    } else {
      out.push_back(byte);
    }
  }
  out.push_back(slip::End);
  return out;
}

bool EmuSlipDecode(const TEmuBytes& frame, TEmuBytes& payload) {
  if (frame.size() < 2 || frame.front() != slip::End || frame.back() != slip::End) return false;
  TEmuBytes out;
  out.reserve(frame.size());
  for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
    const std::uint8_t byte = frame[i];
    if (byte == slip::End) return false;
    if (byte != slip::Esc) {
      out.push_back(byte);
      continue;
    }
    if (i + 2 >= frame.size()) return false;  // an escape standing last
    const std::uint8_t next = frame[++i];
    if (next == slip::EscEnd)
      out.push_back(slip::End);
    else if (next == slip::EscEsc)
      out.push_back(slip::Esc);
    else
      return false;
  }
  payload = std::move(out);
  return true;
}

std::vector<TEmuBytes> TEmuSlipReader::Feed(const std::uint8_t* bytes, std::size_t size) {
  std::vector<TEmuBytes> frames;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = bytes[i];
    if (frame_.empty()) {
      if (byte == slip::End) frame_.push_back(byte);  // anything else before an opening END is noise
      continue;
    }
    if (byte != slip::End) {
      frame_.push_back(byte);
      continue;
    }
    if (frame_.size() == 1) continue;  // END END: still opening
    frame_.push_back(byte);
    frames.push_back(std::move(frame_));
    frame_.clear();
  }
  return frames;
}

std::uint16_t EmuWord(const TEmuBytes& frame) {
  if (frame.size() < frame::Word + 2) return 0;
  return std::uint16_t(frame[frame::Word] | (frame[frame::Word + 1] << 8));
}

void EmuSetWord(TEmuBytes& frame, std::uint16_t word) {
  if (frame.size() < frame::Word + 2) return;
  frame[frame::Word] = std::uint8_t(word & 0xFF);
  frame[frame::Word + 1] = std::uint8_t(word >> 8);
}

void EmuResealCrc(TEmuBytes& frame, bool crcFromByte1) {
  const std::size_t start = crcFromByte1 ? 1 : 0;
  if (frame.size() < start + 2) return;
  const std::uint16_t crc = EmuCrc16(frame.data() + start, frame.size() - 2 - start);
  frame[frame.size() - 2] = std::uint8_t(crc & 0xFF);
  frame[frame.size() - 1] = std::uint8_t(crc >> 8);
}

namespace {

TEmuBytes sealed(TEmuBytes frame, std::uint8_t kind, bool crcFromByte1) {
  frame.resize(frame.size() + 2);
  EmuSetWord(frame, std::uint16_t((kind << 13) | ((frame.size() - 4) & frame::LengthMask)));
  EmuResealCrc(frame, crcFromByte1);
  return frame;
}

}  // namespace

TEmuFrame EmuParseRequest(const TEmuBytes& raw) {
  TEmuFrame request;
  request.raw = raw;
  if (raw.size() < frame::RequestHead + 2) {
    request.error = "short frame";
    return request;
  }
  const std::uint16_t word = EmuWord(raw);
  request.address = raw[frame::Address];
  request.flags = raw[frame::Flags];
  request.kind = std::uint8_t(word >> 13);
  request.length = std::uint16_t(word & frame::LengthMask);
  request.status = raw[frame::Status];
  request.classId = raw[frame::Class];
  request.object = raw[frame::Object];
  request.operation = raw[frame::Operation];
  if (std::size_t(request.length) + 4 != raw.size()) {
    request.error = "length word disagrees with the frame size";
    return request;
  }
  request.packet = request.status == frame::PacketStatus;
  if (request.packet && raw.size() < frame::RequestHead + 3) {
    request.error = "packet without its parameter byte";
    return request;
  }
  request.parsed = true;
  const std::size_t dataStart = request.packet ? frame::Parameter + 1 : frame::RequestHead;
  if (request.packet) request.parameter = raw[frame::Parameter];
  request.data.assign(raw.begin() + std::ptrdiff_t(dataStart), raw.end() - 2);
  const std::size_t start = request.flags == frame::CanFlags ? 1 : 0;
  const std::uint16_t crc = EmuCrc16(raw.data() + start, raw.size() - 2 - start);
  request.crcOk = raw[raw.size() - 2] == (crc & 0xFF) && raw[raw.size() - 1] == (crc >> 8);
  if (!request.crcOk) request.error = "bad CRC";
  return request;
}

TEmuBytes EmuBuildRequest(std::uint8_t address, std::uint8_t kind, std::uint8_t classId, std::uint8_t object,
                          std::uint8_t operation, const TEmuBytes& data, std::uint8_t flags) {
  TEmuBytes frame{address, flags, 0, 0, 0, classId, object, operation};
  frame.insert(frame.end(), data.begin(), data.end());
  return sealed(std::move(frame), kind, flags == frame::CanFlags);
}

TEmuBytes EmuBuildPacketQuery(std::uint8_t address, std::uint8_t classId, std::uint8_t object,
                              std::uint8_t operation, std::uint8_t parameter, const TEmuBytes& data) {
  TEmuBytes frame{address, 0, 0, 0, frame::PacketStatus, classId, object, operation, parameter};
  frame.insert(frame.end(), data.begin(), data.end());
  return sealed(std::move(frame), frame::KindRequest, false);
}

TEmuBytes EmuBuildAnswer(std::uint8_t address, std::uint8_t flags, std::uint8_t kind, std::uint8_t classId,
                         std::uint8_t object, std::uint8_t operation, std::uint8_t code,
                         const TEmuBytes& data, bool crcFromByte1) {
  TEmuBytes frame{address, flags, 0, 0, 0, classId, object, operation, code};
  frame.insert(frame.end(), data.begin(), data.end());
  return sealed(std::move(frame), kind, crcFromByte1);
}

}  // namespace zovemu
