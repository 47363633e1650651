#pragma once
// The serial-port driver of the test benches (ZVCOM::TComDriver): the meter driver's serial
// driver (comm/Comdriver.h) with a speed index instead of a baud rate, always 8 data bits, one
// stop bit and no parity, one COM number, no WaitPacket, a virtual Send that the bench drivers
// call from their sender threads, and a warning in the log when an answer comes back suspiciously
// soon (under 3 ms) after the last complete write.

#include <atomic>
#include <cstdint>
#include <functional>

#include "comm/ComPortCore.h"
#include "comm/ReceiveEvent.h"
#include "comm/Zvcmondrv.h"

namespace ZVCOM {

/// The speed table's index of the baud rate; 6 (9600 Bd) for a rate not in the table.
std::int32_t BaudToSpeedIndex(std::int32_t baud);
/// The speed table's baud rate at index; 0 for an index outside 0..12.
std::int32_t SpeedIndexToBaud(std::int32_t index);

class TComDriver : public TDrv, private TComPortCore::TOwner {
 public:
  /// As the meter driver's serial driver, with speed index 6 and last-write tick 0.
  explicit TComDriver(bool mailboxMode);
  ~TComDriver() override;

  TReceiveEvent<TComDriver> OnReceive;
  /// Optional: told, on the sending thread, of each received chunk that a send discarded before it
  /// was delivered to OnReceive (oldest first).
  std::function<void(const std::uint8_t* bytes, std::int32_t count)> OnDropped;

  /// Stored only while the driver is closed.
  void SetPortNumber(std::int32_t number);
  std::int32_t PortNumber() const { return portNumber_; }
  /// Takes an index 0..12 of the speed table; an index outside it is refused (nothing stored or
  /// applied). A new index is applied at once while open and logged as
  /// "Смена скорости обмена (speed=" + baud + ")".
  void SetSpeedIndex(std::int32_t index);
  std::int32_t SpeedIndex() const { return speedIndex_; }

  bool Open() override;
  bool Close() override;
  void Execute() override;
  void StopThread() override { Stop(); }
  void Stop();
  bool SetTimeouts(bool write, std::int32_t ms) override;
  /// Sends the message's bytes; callable from any one thread besides the user-interface thread.
  EDrvError* Send(TData& message) override;

  void SetDtr(bool on) { core_.SetDtr(on); }
  void SetRts(bool on) { core_.SetRts(on); }
  bool Purge(bool receive, bool transmit) { return core_.Purge(receive, transmit); }
  void WndProc(QEvent::Type type, quintptr wParam, quintptr lParam) { core_.WndProc(type, wParam, lParam); }
  bool HasPortHandle() const { return core_.HasPortHandle(); }
  /// Bytes taken from the device and not yet queued for OnReceive; the queued chunks.
  bool ChunkInHand() const { return core_.ChunkInHand(); }
  std::size_t QueuedPackets() const { return core_.QueuedPackets(); }

  /// The system tick (milliseconds, 32 bits) at the last write that sent all its bytes; 0 before.
  std::uint32_t LastWriteTick() const { return lastWriteTick_.load(std::memory_order_acquire); }

 private:
  bool DriverActive() const override { return Active(); }
  std::int32_t PortNumberToOpen() const override { return portNumber_; }
  bool PutInMailbox(const std::uint8_t* bytes, std::int32_t count) override {
    return PutCopyInMailbox(bytes, count);
  }
  bool HasReceiver() const override { return bool(OnReceive); }
  void Deliver(const std::uint8_t* bytes, std::int32_t count) override { OnReceive(this, bytes, count); }
  void ChunkRead(std::int32_t count) override;
  void WriteCompleted() override;
  void ChunksDropped(const std::deque<TBArray>& chunks) override;

  std::int32_t portNumber_ = 1;
  std::int32_t speedIndex_ = 6;
  std::atomic<std::uint32_t> lastWriteTick_{0};
  TComPortCore core_;
};

}  // namespace ZVCOM
