#pragma once
// The byte level of meter data files: a writer that appends little-endian fields and frames blocks
// with their length, and a bounded cursor over a whole file held in memory. Files come from outside
// the program, so the cursor never reads past its end, and every count a file states is checked
// against the bytes left before anything is allocated for it.
//
// Framed block: a uint32 length L that counts its own 4 bytes and the payload; L = 4 is empty.
// Counted text: a uint32 byte count and that many Windows-1251 bytes, no terminator.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class TDataFileWriter {
 public:
  void U8(std::uint8_t v) { data_.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void F64(double v);
  void Bytes(std::span<const std::uint8_t> bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
  void Zeros(std::size_t count) { data_.insert(data_.end(), count, 0); }
  /// The text's bytes cut to `width`, zero-padded to it (no terminator when it fills the field).
  void FixedText(const QString& text, std::size_t width);
  void CountedText(const QString& text);

  /// Reserves the length of a framed block; EndBlock stores it once the payload is written.
  std::size_t BeginBlock();
  void EndBlock(std::size_t start);
  /// L = 4.
  void EmptyBlock() { U32(4); }

  /// Room for `bytes` in all, so that a large file is not copied as it grows.
  void Reserve(std::size_t bytes) { data_.reserve(bytes); }
  const std::vector<std::uint8_t>& Data() const { return data_; }
  /// The bytes written, handed over.
  std::vector<std::uint8_t> Release() { return std::move(data_); }
  std::size_t Size() const { return data_.size(); }

 private:
  std::vector<std::uint8_t> data_;
};

class TDataFileCursor {
 public:
  explicit TDataFileCursor(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Left() const { return data_.size() - pos_; }
  std::size_t Position() const { return pos_; }
  /// True when `count` records of `size` bytes fit in what is left.
  bool Fits(std::uint64_t count, std::size_t size) const;

  // Each read takes its bytes only when all of them are there; otherwise it returns false and the
  // cursor and the output stay as they were.
  bool U8(std::uint8_t& v);
  bool U16(std::uint16_t& v);
  bool U32(std::uint32_t& v);
  bool I32(std::int32_t& v);
  bool F32(float& v);
  bool F64(double& v);
  bool Skip(std::size_t count);
  /// The next `count` bytes without copying them.
  bool Take(std::size_t count, std::span<const std::uint8_t>& bytes);
  /// The next N bytes as a record image; none when fewer are left.
  template <std::size_t N>
  std::optional<std::span<const std::uint8_t, N>> Fixed() {
    std::span<const std::uint8_t> any;
    if (!Take(N, any)) return std::nullopt;
    return any.template first<N>();
  }
  /// A fixed text field: its bytes up to the first zero.
  bool FixedText(std::size_t width, QString& text);
  bool CountedText(QString& text);
  /// A uint32 count of records of `size` bytes that must all fit in what is left after it.
  bool Count(std::size_t size, std::uint32_t& count);

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};
