#include "protocol/MeterFrame.h"

#include <cstring>

#include "protocol/DriverVocabulary.h"
#include "protocol/ZovCrc16.h"

namespace meter_frame {

bool ReadWord(const std::uint8_t* frame, std::size_t size, std::uint16_t& word) {
  if (frame == nullptr || size < WordOffset + 2) return false;
  word = static_cast<std::uint16_t>(frame[WordOffset] | (frame[WordOffset + 1] << 8));
  return true;
}

}  // namespace meter_frame

QByteArray MakeRequestFrame(std::uint8_t address, bool can, std::uint8_t command, std::uint8_t protocolClass,
                            std::uint8_t object, std::uint8_t operation, const void* data,
                            std::size_t length) {
  using namespace meter_frame;
  if (length > MaxRequestData || (data == nullptr && length != 0) || command > 7) return {};
  const std::size_t total = length + RequestOverhead;
  QByteArray frame(static_cast<qsizetype>(total), '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(frame.data());
  const auto word = static_cast<std::uint16_t>((command << CommandShift) | (total - 4));
  bytes[AddressOffset] = address;
  bytes[FlagsOffset] = can ? CanFlags : 0;
  bytes[WordOffset] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[WordOffset + 1] = static_cast<std::uint8_t>(word >> 8);
  bytes[StatusOffset] = 0;
  bytes[ClassOffset] = protocolClass;
  bytes[ObjectOffset] = object;
  bytes[OperationOffset] = operation;
  if (length != 0) std::memcpy(bytes + RequestDataOffset, data, length);
  // A CAN converter carries the address as the CAN identifier, so the CRC leaves it out.
  if (can)
    StoreCrc16(bytes + 1, total - 1);
  else
    StoreCrc16(bytes, total);
  return frame;
}

QString CommandGroupCaption(int protocolClass) {
  const int row = CommandGroupRow(protocolClass);
  return row >= 0 ? CommandGroupNames[static_cast<std::size_t>(row)] : QString::number(protocolClass);
}
