#include "model/DataFileBlocks.h"

#include <algorithm>

#include "driver/WireLe.h"
#include "platform/Win1251.h"

void TDataFileWriter::U16(std::uint16_t v) {
  std::uint8_t b[2];
  wirele::PutU16(b, v);
  Bytes(b);
}

void TDataFileWriter::U32(std::uint32_t v) {
  std::uint8_t b[4];
  wirele::PutU32(b, v);
  Bytes(b);
}

void TDataFileWriter::F32(float v) {
  std::uint8_t b[4];
  wirele::PutF32(b, v);
  Bytes(b);
}

void TDataFileWriter::F64(double v) {
  std::uint8_t b[8];
  wirele::PutF64(b, v);
  Bytes(b);
}

void TDataFileWriter::FixedText(const QString& text, std::size_t width) {
  const QByteArray bytes = EncodeWin1251(text).left(static_cast<qsizetype>(width));
  Bytes({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
  Zeros(width - static_cast<std::size_t>(bytes.size()));
}

void TDataFileWriter::CountedText(const QString& text) {
  const QByteArray bytes = EncodeWin1251(text);
  U32(static_cast<std::uint32_t>(bytes.size()));
  Bytes({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
}

std::size_t TDataFileWriter::BeginBlock() {
  const std::size_t start = data_.size();
  Zeros(4);
  return start;
}

void TDataFileWriter::EndBlock(std::size_t start) {
  wirele::PutU32(data_.data() + start, static_cast<std::uint32_t>(data_.size() - start));
}

bool TDataFileCursor::Fits(std::uint64_t count, std::size_t size) const {
  // count < 2^32 and size is a record size, so the product cannot overflow 64 bits.
  return count * size <= Left();
}

bool TDataFileCursor::Take(std::size_t count, std::span<const std::uint8_t>& bytes) {
  if (count > Left()) return false;
  bytes = data_.subspan(pos_, count);
  pos_ += count;
  return true;
}

bool TDataFileCursor::Skip(std::size_t count) {
  std::span<const std::uint8_t> ignored;
  return Take(count, ignored);
}

bool TDataFileCursor::U8(std::uint8_t& v) {
  std::span<const std::uint8_t> b;
  if (!Take(1, b)) return false;
  v = b[0];
  return true;
}

bool TDataFileCursor::U16(std::uint16_t& v) {
  std::span<const std::uint8_t> b;
  if (!Take(2, b)) return false;
  v = wirele::U16(b.data());
  return true;
}

bool TDataFileCursor::U32(std::uint32_t& v) {
  std::span<const std::uint8_t> b;
  if (!Take(4, b)) return false;
  v = wirele::U32(b.data());
  return true;
}

bool TDataFileCursor::I32(std::int32_t& v) {
  std::uint32_t u = 0;
  if (!U32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool TDataFileCursor::F32(float& v) {
  std::span<const std::uint8_t> b;
  if (!Take(4, b)) return false;
  v = wirele::F32(b.data());
  return true;
}

bool TDataFileCursor::F64(double& v) {
  std::span<const std::uint8_t> b;
  if (!Take(8, b)) return false;
  v = wirele::F64(b.data());
  return true;
}

bool TDataFileCursor::FixedText(std::size_t width, QString& text) {
  std::span<const std::uint8_t> b;
  if (!Take(width, b)) return false;
  const auto end = std::find(b.begin(), b.end(), std::uint8_t{0});
  text = DecodeWin1251(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(end - b.begin()));
  return true;
}

bool TDataFileCursor::CountedText(QString& text) {
  const std::size_t start = pos_;
  std::uint32_t count = 0;
  std::span<const std::uint8_t> b;
  if (!U32(count) || !Take(count, b)) {
    pos_ = start;
    return false;
  }
  text = DecodeWin1251(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  return true;
}

bool TDataFileCursor::Count(std::size_t size, std::uint32_t& count) {
  const std::size_t start = pos_;
  std::uint32_t n = 0;
  if (!U32(n) || !Fits(n, size)) {
    pos_ = start;
    return false;
  }
  count = n;
  return true;
}
