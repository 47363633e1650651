#pragma once
// The machinery of one serial port, shared by both builds of the serial driver (the meter
// driver's TComDriver and the test benches' ZVCOM::TComDriver): opening the device a COM number
// maps to, the line settings and time-outs, the port thread's loop, the hand-over of received
// chunks to the user-interface thread or the mailbox, sending, the DTR and RTS outputs, the
// modem lines and the communication errors, and every log entry of all that. Each driver owns
// one core and answers the few questions in which the builds differ (TOwner).
//
// Threads: the port thread runs RunPortLoop; everything else runs on the thread that built the
// driver, except that a bench driver sends from a thread of its own. While a receiver waits for
// an answer, the thread that built the driver reads the line itself (BeginDirectReceive). A line
// whose modem inputs can be waited for has a watch thread that only wakes the port thread.
// Locks: the port lock guards the descriptor and the settings; a send holds it for the whole
// write, the port thread while it handles one wake, never while it sleeps in poll(). The queue
// lock guards the packet queue and is never held while a callback runs. The log has its own
// lock, so entries from the two threads never mix.

#include <QEvent>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "comm/ByteTextUtils.h"
#include "comm/LogFile.h"
#include "comm/ModemLineWatch.h"
#include "comm/NamedThread.h"
#include "comm/SerialLine.h"
#include "comm/SyncObjects.h"

class QSocketNotifier;
class TMessagePoster;

class TComPortCore {
 public:
  /// What the driver around the core decides.
  class TOwner {
   public:
    /// The driver's open flag (TDrv::Active).
    virtual bool DriverActive() const = 0;
    /// The COM number an opening uses now (and the closing names).
    virtual std::int32_t PortNumberToOpen() const = 0;
    /// Mailbox mode: stores a message owning a copy of the bytes; false when the mailbox is full.
    virtual bool PutInMailbox(const std::uint8_t* bytes, std::int32_t count) = 0;
    /// True when a receive callback is set; asked on the port thread.
    virtual bool HasReceiver() const = 0;
    /// Calls the receive callback with one chunk; on the user-interface thread.
    virtual void Deliver(const std::uint8_t* bytes, std::int32_t count) = 0;
    /// On the reading thread, port lock held: a chunk of count bytes was read, before its dump.
    virtual void ChunkRead(std::int32_t count) { (void)count; }
    /// On the sending thread, port lock held: a write completed with all its bytes.
    virtual void WriteCompleted() {}
    /// On the sending thread, no lock held: received chunks that a send discarded undelivered,
    /// oldest first, so that an owner framing a byte stream can tell a message lost bytes.
    virtual void ChunksDropped(const std::deque<TBArray>& chunks) { (void)chunks; }

   protected:
    ~TOwner() = default;
  };

  enum class TSendOutcome { Ok, NotOpen, Error };

  /// thread is the driver's worker, created suspended; log is the driver's log. The registered
  /// message "WM_COMDRV_EVENT_ZovCompany" reaches WndProc on the calling thread.
  TComPortCore(TOwner& owner, LogFile& log, TNamedThread& thread, bool mailboxMode);
  /// The owner has called StopPort and waited for its thread.
  ~TComPortCore();
  TComPortCore(const TComPortCore&) = delete;
  TComPortCore& operator=(const TComPortCore&) = delete;

  // Line settings. Each setter takes the port lock and applies the settings at once when the
  // driver is open (which purges both directions).
  TLineSettings Settings() const;
  /// Stores a new rate and logs "Смена скорости обмена (speed=" + baud + ")"; the same rate does nothing.
  void SetBaudRate(std::int32_t baud);
  void SetDataBits(std::int32_t index);
  void SetStopBits(std::int32_t code);
  void SetParity(std::int32_t code);

  /// Opens the device of PortNumberToOpen(), applies settings and time-outs, logs the modem
  /// lines and resumes the port thread. False (driver stays closed) when the device cannot be
  /// opened or another holds it. Call only while the driver is closed.
  bool Open(std::int32_t readTimeOut, std::int32_t writeTimeOut);
  /// Closes the device and waits until the port thread has suspended itself. Never fails. Call
  /// only while the driver is open (also after the port was lost).
  bool Close();
  /// Tells the port thread to end, closes the device and wakes the thread; the owner then waits
  /// for the thread and frees it. The core no longer touches the thread after this.
  void StopPort();
  /// The port thread's body; returns when the thread is told to terminate.
  void RunPortLoop();

  /// Writes all bytes within the write time-out (constant + multiplier × count). The dump shows
  /// the bytes of the masked ranges as "**". In callback mode, packets not yet delivered are
  /// dropped first: they belong to an earlier request.
  TSendOutcome Send(const void* bytes, std::int32_t count, const std::vector<TMaskRange>& masked);
  /// Raises or drops the output when the driver is open; logs "Изменили DTR : " + "ON"/"OFF" always.
  void SetDtr(bool on);
  void SetRts(bool on);
  /// False without a port; otherwise discards the chosen directions, true when the system did.
  bool Purge(bool receive, bool transmit);
  /// Write: multiplier 100 ms per byte and constant ms; read: the read constant. False without a port.
  bool SetTimeouts(bool write, std::int32_t ms);

  /// Callback mode without a callback: waits up to ms for a packet. 0 a packet was taken into
  /// out, 1 nothing (time ran out, empty queue), 2 the stop event (the supplied one, else the
  /// core's own, which StopPort sets).
  int WaitPacket(TBArray& out, std::int32_t ms);
  void SetStopEvent(TBrellEvent* event) { stopEvent_ = event; }
  /// While set, received chunks are dumped as "**" (answers that carry a secret).
  void SetMaskReceived(bool on) { maskReceived_.store(on, std::memory_order_relaxed); }
  bool MaskReceived() const { return maskReceived_.load(std::memory_order_relaxed); }

  /// The registered message's handler: delivers queued packets oldest first, one callback per
  /// chunk, until the queue is empty; other messages are ignored.
  void WndProc(QEvent::Type type, quintptr wParam, quintptr lParam);

  /// From here until EndDirectReceive the user-interface thread reads the line itself, as bytes
  /// come, while its event loop runs (a receiver waiting for an answer), and the port thread
  /// leaves the line alone. An answer then wakes one thread instead of two in turn: the port
  /// thread's wake and its message to the waiting thread were most of what a short exchange cost
  /// beyond the line. Chunks keep their order with those the port thread queued before, and
  /// every chunk is logged and delivered as the port thread does it. Callback mode with a
  /// receiver, open port and the user-interface thread only; elsewhere it does nothing.
  void BeginDirectReceive();
  void EndDirectReceive();

  /// True while a device is held; false when closed and after the port was lost.
  bool HasPortHandle() const { return fd_.load(std::memory_order_acquire) >= 0; }
  /// Packets waiting for delivery.
  std::size_t QueuedPackets() const;
  /// True while the port thread holds bytes it took from the device and has not queued yet.
  /// With QueuedPackets it tells whether anything received is still on its way to the receiver.
  bool ChunkInHand() const { return chunksInHand_.load(std::memory_order_acquire) > 0; }

 private:
  using TPortHold = std::lock_guard<TCriticalSection>;

  // All with the port lock held.
  bool ApplyComSettings();
  void ApplyTimeouts(std::int32_t readTimeOut, std::int32_t writeTimeOut);
  /// Reads the modem inputs and logs them when they changed (and report is set); false when the
  /// line answers no modem-status read.
  bool CheckModemStatus(bool report = true);
  /// On a wake: reads the modem inputs when they changed or, on a line that cannot wait for them,
  /// while the log reports them.
  void WatchModemLines();
  /// True on a line with modem inputs whose changes are not waited for.
  bool ModemLinesPolled() const;
  std::uint32_t PollLineCounters();
  void ReportCommErrors();
  void HandleWake(short revents);
  bool ReadChunk();  // false when the port is gone
  void HandOver(const std::uint8_t* bytes, std::int32_t count);
  void DeliverQueued();
  void ReadOnWaitingThread();
  void StopDirectReceive();             // port lock held, on the user-interface thread
  bool TakeQueuedPacket(TBArray& out);  // the queue lock is taken inside
  void ReleasePort(bool logFailure);
  void LosePort(int code);
  int NextWakeMs();
  void Wake();
  void DrainWake();
  /// With portLock_ held, after a send: true (and its end logged) when the output queue is empty;
  /// otherwise the send stays pending with a wake for when its bytes should have left.
  bool CheckDrained();
  void TransmitPurged();
  bool SendAll(const std::uint8_t* bytes, std::int32_t count);
  void ApplySetting(std::int32_t TLineSettings::*field, std::int32_t value);

  TOwner& owner_;
  LogFile& log_;
  TNamedThread& thread_;        // the driver frees it after StopPort; not touched from then on
  bool threadStopped_ = false;  // StopPort has run (user-interface thread only)
  const bool mailboxMode_;
  QEvent::Type messageType_;
  std::unique_ptr<TMessagePoster> window_;

  mutable TCriticalSection portLock_;
  std::atomic<int> fd_{-1};
  std::uint64_t generation_ = 0;  // counts openings, so a wake never acts on a replaced descriptor
  int wakeFd_ = -1;               // eventfd that ends the port thread's poll()
  TLineSettings settings_;
  std::uint32_t readIntervalTimeout_ = 0xFFFFFFFFu;
  std::uint32_t readTotalMultiplier_ = 0;
  std::uint32_t readTotalConstant_ = 0;
  std::uint32_t writeTotalMultiplier_ = 10;
  std::uint32_t writeTotalConstant_ = 200;
  std::uint32_t lastModemStatus_ = 0xFFFFFF0Fu;
  bool modemLinesAnswer_ = false;                // the opened line answers modem-status reads
  std::unique_ptr<TModemLineWatch> modemWatch_;  // waits for their changes, where the line can
  bool modemLinesStale_ = false;                 // polled lines went unread while the log was closed
  bool countersKnown_ = false;                   // the opened line answers error-counter reads
  TLineCounters counters_;
  std::uint32_t pendingErrors_ = 0;
  bool txPending_ = false;  // a send finished; "Буфер передачи пуст" once its bytes have left
  int drainWaitMs_ = 0;
  std::vector<std::uint8_t> readBuffer_;  // empty until the first opening
  // The user-interface thread reading the line (BeginDirectReceive); port lock held for all but
  // the notifier, which only the user-interface thread touches.
  bool directReceive_ = false;
  bool portThreadParked_ = false;  // the port thread sleeps without watching the line
  std::uint64_t directReads_ = 0;  // reads made there: a port-thread wake for them finds nothing
  std::unique_ptr<QSocketNotifier> lineNotifier_;
  std::uint64_t notifierGeneration_ = 0;  // the opening it watches

  mutable std::mutex queueLock_;
  std::deque<TBArray> packets_;
  std::atomic<int> chunksInHand_{0};
  TBrellEvent dataEvent_{false, false};
  TBrellEvent ownStop_{true, false};
  TBrellEvent* stopEvent_ = nullptr;
  std::atomic<bool> maskReceived_{false};
};
