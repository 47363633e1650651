#pragma once
// The serial-port driver of the meter driver: one serial port (RS485, optical, a CAN converter's
// or a modem's), opened by its COM number. It sends bytes, switches DTR and RTS, and hands every
// chunk it receives to the user-interface thread: in callback mode to OnReceive (or, without a
// callback, to WaitPacket), in mailbox mode to Receive. It writes what it does into its log:
// opening and closing, settings, modem lines, communication errors and a dump of every chunk
// sent and received (secrets masked as "**").

#include <cstdint>
#include <functional>
#include <vector>

#include "comm/Cmondrv.h"
#include "comm/ComPortCore.h"
#include "comm/ReceiveEvent.h"

class TComDriver : public TDrv, private TComPortCore::TOwner {
 public:
  /// mailboxMode false: callback mode (one mailbox slot); true: chunks go to the mailbox (1024
  /// slots). Log "Comm.txt", COM 1, GSM-data COM 1, 9600 Bd, 8 data bits, one stop bit, no parity,
  /// write time-out 200 ms, read time-out 0; the port thread "Thread_TComDriver", suspended.
  explicit TComDriver(bool mailboxMode);
  /// Stops the port thread, frees what the mailbox still holds and logs "Драйвер порта закрыт".
  ~TComDriver() override;

  /// Called on the user-interface thread with each received chunk, in read order.
  TReceiveEvent<TComDriver> OnReceive;

  // Port choice; each is stored only while the driver is closed.
  void SetPortNumber(std::int32_t number);
  void SetGsmDataPortNumber(std::int32_t number);
  void SetUseGsmDataPort(bool use);
  std::int32_t PortNumber() const { return portNumber_; }
  std::int32_t GsmDataPortNumber() const { return gsmDataPortNumber_; }
  bool UseGsmDataPort() const { return useGsmDataPort_; }
  /// The GSM-data COM number when its flag is set, otherwise main.
  std::int32_t GetOpenPortNumber(std::int32_t main) const;

  // Line settings: applied at once while open (which purges both directions).
  void SetBaudRate(std::int32_t baud);
  /// 0..3 for 5..8 data bits.
  void SetDataBits(std::int32_t index);
  /// 0 one, 1 one and a half, 2 two stop bits.
  void SetStopBits(std::int32_t code);
  /// 0 none, 1 odd, 2 even, 3 mark, 4 space.
  void SetParity(std::int32_t code);
  std::int32_t BaudRate() const { return core_.Settings().baudRate; }
  TLineSettings LineSettings() const { return core_.Settings(); }

  bool Open() override;
  bool Close() override;
  /// The port thread's loop.
  void Execute() override;
  /// In the slot of StopThread: ends the port thread (closing the port) and frees it.
  void StopThread() override { Stop(); }
  void Stop();
  bool SetTimeouts(bool write, std::int32_t ms) override;

  /// eOk, eNotOpen (closed, or the port was lost) or eError (failed or short write); never
  /// eTimeOut. The dump shows the bytes of the masked ranges as "**".
  EDrvError* Send(const void* bytes, std::int32_t count, const std::vector<TMaskRange>& masked = {});
  void SetDtr(bool on) {
    if (OnLineControl && Active()) OnLineControl(TModemOutput::Dtr, on);
    core_.SetDtr(on);
  }
  void SetRts(bool on) {
    if (OnLineControl && Active()) OnLineControl(TModemOutput::Rts, on);
    core_.SetRts(on);
  }
  /// Test seam: told of every DTR and RTS change asked of the open port, in order (a
  /// pseudo-terminal has no modem lines that would show them).
  std::function<void(TModemOutput line, bool on)> OnLineControl;
  bool Purge(bool receive, bool transmit) { return core_.Purge(receive, transmit); }
  /// 0 a packet was taken, 1 nothing within ms, 2 the stop event (see SetStopEvent).
  int WaitPacket(TBArray& out, std::int32_t ms) { return core_.WaitPacket(out, ms); }
  /// The event WaitPacket also waits on; without one it waits on this driver's own stop.
  void SetStopEvent(TBrellEvent* event) { core_.SetStopEvent(event); }
  /// While set, received chunks are dumped as "**" (answers that carry keys or passwords).
  void SetMaskReceived(bool on) { core_.SetMaskReceived(on); }
  /// While a receiver waits for an answer: the waiting thread reads the line itself (see
  /// TComPortCore::BeginDirectReceive).
  void BeginDirectReceive() { core_.BeginDirectReceive(); }
  void EndDirectReceive() { core_.EndDirectReceive(); }
  /// The hidden window's procedure.
  void WndProc(QEvent::Type type, quintptr wParam, quintptr lParam) { core_.WndProc(type, wParam, lParam); }

  /// False while closed and after the port was lost (the open flag then stays set).
  bool HasPortHandle() const { return core_.HasPortHandle(); }
  std::size_t QueuedPackets() const { return core_.QueuedPackets(); }
  bool ChunkInHand() const { return core_.ChunkInHand(); }

 private:
  bool DriverActive() const override { return Active(); }
  std::int32_t PortNumberToOpen() const override { return GetOpenPortNumber(portNumber_); }
  bool PutInMailbox(const std::uint8_t* bytes, std::int32_t count) override {
    return PutCopyInMailbox(bytes, count);
  }
  bool HasReceiver() const override { return bool(OnReceive); }
  void Deliver(const std::uint8_t* bytes, std::int32_t count) override { OnReceive(this, bytes, count); }

  std::int32_t portNumber_ = 1;
  std::int32_t gsmDataPortNumber_ = 1;
  bool useGsmDataPort_ = false;
  TComPortCore core_;
};
