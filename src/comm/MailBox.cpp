#include "comm/MailBox.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t ringBytes(std::int32_t recordSize, std::int32_t slotCount) {
  return std::size_t(std::max(recordSize, 0)) * (std::size_t(std::max(slotCount, 0)) + 1);
}

}  // namespace

TMailBox::TMailBox(std::int32_t recordSize, std::int32_t slotCount, bool blocking)
    : ring_(new std::uint8_t[std::max<std::size_t>(ringBytes(recordSize, slotCount), 1)]),
      end_(ring_.get() + ringBytes(recordSize, slotCount)),
      write_(ring_.get()),
      read_(ring_.get()),
      recordSize_(std::max(recordSize, 0)),
      blocking_(blocking),
      items_(0, slotCount + 1),
      free_(slotCount, slotCount) {}

std::uint8_t* TMailBox::Advance(std::uint8_t* position) const {
  std::uint8_t* next = position + recordSize_;
  return next >= end_ ? ring_.get() : next;
}

bool TMailBox::Put(const void* record) {
  if (blocking_) free_.Wait(INFINITE);
  std::lock_guard lock(guard_);
  std::uint8_t* next = Advance(write_);
  if (next == read_) return false;
  std::memcpy(write_, record, std::size_t(recordSize_));
  write_ = next;
  items_.Release(1);
  return true;
}

bool TMailBox::Get(void* record) {
  bool taken = false;
  {
    std::lock_guard lock(guard_);
    if (write_ != read_) {
      std::memcpy(record, read_, std::size_t(recordSize_));
      read_ = Advance(read_);
      taken = true;
    }
  }
  if (blocking_ && taken) free_.Release(1);
  return taken;
}

std::uint8_t TMailBox::WaitGet(void* record, std::int32_t milliseconds) {
  const std::uint8_t result = items_.Wait(milliseconds);
  if (result != wrSignaled) return result;
  return Get(record) ? wrSignaled : wrFailed;
}
