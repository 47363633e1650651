#pragma once
// A ring of fixed-size records through which a port's reader thread hands received data to the
// thread that reads the driver. Producers Put, consumers WaitGet; records come out in the order
// they went in. Records are copied byte for byte.

#include <cstdint>
#include <memory>
#include <mutex>

#include "comm/SyncObjects.h"

class TMailBox {
 public:
  /// A mailbox for slotCount records of recordSize bytes. In blocking mode Put waits for a free
  /// slot; otherwise a Put into a full mailbox fails at once.
  TMailBox(std::int32_t recordSize, std::int32_t slotCount, bool blocking);
  TMailBox(const TMailBox&) = delete;
  TMailBox& operator=(const TMailBox&) = delete;

  /// Copies one record in; false when the mailbox is full (nothing stored).
  bool Put(const void* record);
  /// Copies the oldest record out without waiting; false when the mailbox is empty.
  bool Get(void* record);
  /// Waits up to milliseconds (negative: no limit) for a record and takes it: wrSignaled with the
  /// record, wrTimeout when the time ran out, wrFailed when the wait failed or found nothing.
  std::uint8_t WaitGet(void* record, std::int32_t milliseconds);

  std::int32_t RecordSize() const { return recordSize_; }

 private:
  std::uint8_t* Advance(std::uint8_t* position) const;

  std::unique_ptr<std::uint8_t[]> ring_;  // (slot count + 1) records: one room always stays empty
  std::uint8_t* end_;
  std::uint8_t* write_;
  std::uint8_t* read_;
  std::int32_t recordSize_;
  bool blocking_;
  std::mutex guard_;  // the positions and the copying of one record
  TSemaphore items_;  // records waiting to be read
  TSemaphore free_;   // free slots; used only in blocking mode
};
