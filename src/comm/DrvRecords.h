#pragma once
// The result objects and the message record of the serial drivers. The driver library exists in
// two builds (the meter driver's and the test benches'); each build has its own result objects,
// numbered by its own counter from 0, and its own message type whose status starts as that
// build's eOk. A build is a tag type that supplies the counter and the eOk:
//
//   struct TBuild {
//     static std::int32_t NextErrorNumber();
//     static TDrvErrorOf<TBuild>* Ok();
//   };
//
// Results are compared by identity (pointer == eOk), never by number or name.

#include <QString>
#include <cstdint>
#include <utility>

/// A numbered result object of one build.
template <class Build>
class TDrvErrorOf {
 public:
  /// Takes the next number of the build's counter.
  explicit TDrvErrorOf(const QString& name) : Number(Build::NextErrorNumber()), Name(name) {}
  TDrvErrorOf(const TDrvErrorOf&) = delete;
  TDrvErrorOf& operator=(const TDrvErrorOf&) = delete;

  const std::int32_t Number;
  const QString Name;
};

/// A driver message: a byte buffer with its length and a result. It either owns its buffer or
/// only points at a caller's bytes. It moves but never copies, so an owned buffer always has
/// exactly one owner: the mailbox takes it over on Put and hands it to the taker.
template <class Build>
class TDataOf {
 public:
  using TError = TDrvErrorOf<Build>;

  /// The form a message takes inside the mailbox (a plain record, copied byte for byte).
  struct TRecord {
    bool owner;
    std::uint8_t* buffer;
    std::int32_t length;
    TError* status;
  };

  /// No buffer, length 0.
  TDataOf() noexcept : Status(Build::Ok()) {}
  /// Points at the caller's bytes; never frees them.
  TDataOf(void* buffer, std::int32_t length) noexcept
      : buffer_(static_cast<std::uint8_t*>(buffer)), length_(buffer ? length : 0), Status(Build::Ok()) {}
  /// Owns a new zero-filled buffer of length bytes (none for a length of 0 or less).
  explicit TDataOf(std::int32_t length) : Status(Build::Ok()) {
    if (length <= 0) return;
    buffer_ = new std::uint8_t[std::size_t(length)]();
    length_ = length;
    owner_ = true;
  }
  TDataOf(TDataOf&& other) noexcept
      : owner_(std::exchange(other.owner_, false)),
        buffer_(std::exchange(other.buffer_, nullptr)),
        length_(std::exchange(other.length_, 0)),
        Status(other.Status) {}
  TDataOf& operator=(TDataOf&& other) noexcept {
    if (this != &other) {
      Clear();
      owner_ = std::exchange(other.owner_, false);
      buffer_ = std::exchange(other.buffer_, nullptr);
      length_ = std::exchange(other.length_, 0);
      Status = other.Status;
    }
    return *this;
  }
  TDataOf(const TDataOf&) = delete;
  TDataOf& operator=(const TDataOf&) = delete;
  ~TDataOf() { Clear(); }

  /// Frees the buffer when the message owns it; then no buffer, length 0, not owner.
  void Clear() noexcept {
    if (owner_) delete[] buffer_;
    owner_ = false;
    buffer_ = nullptr;
    length_ = 0;
  }

  bool Owner() const { return owner_; }
  std::uint8_t* Buffer() const { return buffer_; }
  std::int32_t Length() const { return length_; }

  /// Turns the message into a mailbox record; the record now holds any owned buffer and the
  /// message is left empty.
  TRecord Release() noexcept {
    TRecord record{owner_, buffer_, length_, Status};
    owner_ = false;
    buffer_ = nullptr;
    length_ = 0;
    return record;
  }
  /// A message made from a mailbox record; it takes over the record's buffer.
  static TDataOf Adopt(const TRecord& record) noexcept {
    TDataOf data;
    data.owner_ = record.owner;
    data.buffer_ = record.buffer;
    data.length_ = record.length;
    data.Status = record.status;
    return data;
  }

 private:
  bool owner_ = false;
  std::uint8_t* buffer_ = nullptr;
  std::int32_t length_ = 0;

 public:
  /// The message's result; the build's eOk after every constructor.
  TError* Status;
};
