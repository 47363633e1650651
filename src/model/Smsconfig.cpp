#include "model/Smsconfig.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Frame offsets of the block read's answer.
constexpr int HeaderSize = 9;  // address, flags, length word, status, class, object, operation, code
constexpr int CountOffset = HeaderSize;
constexpr int EntriesOffset = CountOffset + 1;
constexpr int CrcSize = 2;
constexpr int MinFrameWithCount = EntriesOffset + CrcSize;

// Number (2), index (1) and three zero bytes.
constexpr int EntryOverhead = 6;
constexpr int EntryHeadSize = 3;

constexpr char BlockMarker = 2;

/// The text that starts at `from` and ends before its zero byte, which must lie before `end`.
/// Returns the offset after the zero byte, or -1 when there is none.
int TakeText(const char* data, int from, int end, QByteArray& text) {
  const void* zero = std::memchr(data + from, 0, std::size_t(end - from));
  if (zero == nullptr) return -1;
  const int stop = int(static_cast<const char*>(zero) - data);
  text = QByteArray(data + from, stop - from);
  return stop + 1;
}

char* PutText(char* out, const QByteArray& text) {
  out = std::copy(text.cbegin(), text.cend(), out);
  *out = 0;
  return out + 1;
}

}  // namespace

bool SMS::HoldsZeroByte() const {
  return EventText.contains('\0') || CloseText.contains('\0') || OpenText.contains('\0');
}

int SMS::GetTextsLength() const {
  return int(EventText.size() + CloseText.size() + OpenText.size());
}

int SMS::GetPackedSize() const {
  return GetTextsLength() + EntryOverhead;
}

int SMS::Pack(char* buffer, int size) const {
  if (buffer == nullptr) return 0;
  if (size > 0) std::memset(buffer, 0, std::size_t(size));
  const int packed = GetPackedSize();
  if (size < packed) return 0;
  buffer[0] = char(ModuleNumber & 0xFF);
  buffer[1] = char(ModuleNumber >> 8);
  buffer[2] = char(TsIndex);
  char* out = buffer + EntryHeadSize;
  out = PutText(out, EventText);
  out = PutText(out, CloseText);
  PutText(out, OpenText);
  return packed;
}

int SMS::Unpack(const char* data, int length) {
  if (data == nullptr || length < EntryOverhead) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  QByteArray texts[3];
  int at = EntryHeadSize;
  for (QByteArray& text : texts) {
    at = TakeText(data, at, length, text);
    if (at < 0) return 0;
  }
  ModuleNumber = std::uint16_t(bytes[0] | (bytes[1] << 8));
  TsIndex = bytes[2];
  EventText = texts[0];
  CloseText = texts[1];
  OpenText = texts[2];
  return at;
}

SMS* SMSConfigClass::GetAt(int index) {
  if (index < 0 || std::size_t(index) >= size()) return nullptr;
  return &*std::next(begin(), index);
}

const SMS* SMSConfigClass::GetAt(int index) const {
  if (index < 0 || std::size_t(index) >= size()) return nullptr;
  return &*std::next(begin(), index);
}

void SMSConfigClass::RemoveAt(int index) {
  if (index < 0 || std::size_t(index) >= size()) return;
  erase(std::next(begin(), index));
}

void SMSConfigClass::ParseBlock(const char* frame, int length) {
  clear();
  if (frame == nullptr || length < MinFrameWithCount) return;
  const int count = static_cast<unsigned char>(frame[CountOffset]);
  const int end = length - CrcSize;
  int at = EntriesOffset;
  for (int i = 0; i < count; ++i) {
    SMS entry;
    const int taken = entry.Unpack(frame + at, end - at);
    if (taken == 0) return;
    push_back(entry);
    at += taken;
  }
}

bool SMSConfigClass::PackBlock(QByteArray& block) const {
  if (size() > std::size_t(MaxBlockEntries)) return false;
  int total = 2;
  for (const SMS& entry : *this) {
    if (entry.HoldsZeroByte()) return false;
    total += entry.GetPackedSize();
    if (total > MaxBlockSize) return false;
  }
  QByteArray out(total, '\0');
  out[0] = BlockMarker;
  out[1] = char(size());
  int at = 2;
  for (const SMS& entry : *this) at += entry.Pack(out.data() + at, entry.GetPackedSize());
  block = out;
  return true;
}
