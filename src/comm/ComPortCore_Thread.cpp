// The port thread: its loop, the modem lines, the communication errors, reading, and the
// hand-over of received chunks; and the delivery of chunks on the user-interface thread.
#include <poll.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "comm/ComErrorText.h"
#include "comm/ComPortCore.h"
#include "comm/LineStatus.h"
#include "platform/Clock.h"
#include "platform/MessagePoster.h"

namespace {

// The modem inputs of a line that cannot wait for their change (an adapter that answers their read
// but not the wait) are read this often, and only while the log reports them: nothing else acts on
// them. A line that can wait is woken by the change itself, and a line without them (a
// pseudo-terminal, a converter that answers no modem ioctl) is not woken for them: its thread
// sleeps until bytes come, a send, a drain deadline or a change.
constexpr int modemCheckMs = 100;

bool isLossOfDevice(int error) {
  return error == EIO || error == ENXIO || error == ENODEV;
}

}  // namespace

void TComPortCore::RunPortLoop() {
  TNamedThread& thread = thread_;  // the owner frees the thread only after this returns
  while (!thread.Terminated()) {
    int fd;
    std::uint64_t generation;
    int waitMs;
    std::uint64_t directReads;
    bool direct;
    {
      TPortHold hold(portLock_);
      fd = fd_;
      generation = generation_;
      waitMs = NextWakeMs();
      directReads = directReads_;
      direct = directReceive_;
      portThreadParked_ = direct;
    }
    if (fd < 0) {
      thread.SuspendSelf();
      continue;
    }
    // While the user-interface thread reads the line, this thread watches only its wake and its
    // deadlines; a negative descriptor is left out by poll().
    pollfd waits[2] = {{direct ? -1 : fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int ready = ::poll(waits, 2, waitMs);
    const int pollError = errno;
    TPortHold hold(portLock_);
    // The wake counter is read only when poll() saw it set: a wake for bytes alone would otherwise
    // pay a read that finds nothing before the read that takes the bytes. A wake written after poll()
    // returned stays set and ends the next poll() at once.
    if (ready > 0 && (waits[1].revents & POLLIN)) DrainWake();
    if (fd_ != fd || generation_ != generation) continue;  // closed, stopped or lost meanwhile
    if (ready < 0) {
      if (pollError != EINTR)
        log_.WriteEntry(ComErrorText(std::uint32_t(pollError), QStringLiteral("в WaitCommEvent()")));
      continue;
    }
    // Bytes the user-interface thread reads now, or read while this thread slept, are not this
    // thread's: a read here would find the line empty. Whatever is still there wakes the next poll.
    const bool lineTaken = directReceive_ || directReads_ != directReads;
    HandleWake(lineTaken ? 0 : waits[0].revents);
  }
}

int TComPortCore::NextWakeMs() {
  int modemMs = -1;
  if (ModemLinesPolled()) {
    if (log_.Active())
      modemMs = modemCheckMs;
    else
      modemLinesStale_ = true;
  }
  if (txPending_ && drainWaitMs_ > 0) return modemMs < 0 ? drainWaitMs_ : std::min(drainWaitMs_, modemMs);
  return modemMs;
}

bool TComPortCore::CheckDrained() {
  const int queued = LineStatus().OutputQueueBytes(fd_);
  if (queued <= 0) {
    txPending_ = false;
    drainWaitMs_ = 0;
    log_.WriteEntry(QStringLiteral("Буфер передачи пуст"));
    return true;
  }
  // Wake again when the bytes still queued should have left the line (a purge wakes it earlier).
  const std::int32_t bitsPerByte = 1 + settings_.dataBitsIndex + 5 + (settings_.parityCode != 0 ? 1 : 0) +
                                   (settings_.stopBitsCode != 0 ? 2 : 1);
  const std::int64_t ms = std::int64_t(queued) * bitsPerByte * 1000 / std::max(settings_.baudRate, 1) + 1;
  txPending_ = true;
  drainWaitMs_ = int(std::min<std::int64_t>(ms, std::numeric_limits<int>::max()));
  return false;
}

void TComPortCore::HandleWake(short revents) {
  if (txPending_) CheckDrained();
  WatchModemLines();
  // The counters are read once a wake: errors that came with the bytes read below were counted by
  // the device before poll() returned.
  if (PollLineCounters() & CE_BREAK)
    log_.WriteEntry(QStringLiteral("CommEvent: A break was detected on input"));
  ReportCommErrors();
  bool present = true;
  if (revents & POLLIN) present = ReadChunk();
  if (!present) return;
  if (revents & POLLNVAL)
    LosePort(EBADF);
  else if (revents & (POLLHUP | POLLERR))
    LosePort(EIO);
}

bool TComPortCore::ModemLinesPolled() const {
  return modemLinesAnswer_ && (!modemWatch_ || modemWatch_->CannotWait());
}

void TComPortCore::WatchModemLines() {
  if (!modemLinesAnswer_) return;
  if (!ModemLinesPolled()) {
    if (modemWatch_->TakeChange()) CheckModemStatus();
    return;
  }
  if (!log_.Active()) {
    modemLinesStale_ = true;
    return;
  }
  // Inputs left unread while the log was closed are taken as they stand, as if they had been read
  // all along: the log reports the changes from here on.
  CheckModemStatus(!std::exchange(modemLinesStale_, false));
}

bool TComPortCore::CheckModemStatus(bool report) {
  std::uint32_t status = 0;
  if (!LineStatus().ReadModemStatus(fd_, status)) return false;
  if (status == lastModemStatus_) return true;
  if (report && log_.Active())
    log_.WriteEntry(QString::fromLatin1(status & MS_CTS_ON ? "CTS ON, " : "CTS OFF, ") +
                    QString::fromLatin1(status & MS_DSR_ON ? "DSR ON, " : "DSR OFF, ") +
                    QString::fromLatin1(status & MS_RING_ON ? "RING ON, " : "RING OFF, ") +
                    QString::fromLatin1(status & MS_RLSD_ON ? "RLSD ON" : "RLSD OFF"));
  lastModemStatus_ = status;
  return true;
}

// Reads the line's error counters and keeps the errors they gained for the next report.
// A line whose counters did not answer at the opening has none to read.
std::uint32_t TComPortCore::PollLineCounters() {
  TLineCounters now;
  if (!countersKnown_ || !LineStatus().ReadLineCounters(fd_, now)) return 0;
  const std::uint32_t gained = CommErrorBitsBetween(counters_, now);
  counters_ = now;
  pendingErrors_ |= gained;
  return gained;
}

void TComPortCore::ReportCommErrors() {
  if (pendingErrors_ == 0) return;
  log_.WriteEntry(CommErrorBitsText(pendingErrors_));
  pendingErrors_ = 0;
}

bool TComPortCore::ReadChunk() {
  log_.WriteEntry(QStringLiteral("В буфере появились данные"));
  // Counted from before the device gives the bytes up until they are queued, so that no moment
  // passes at which they are neither in the device nor in the queue.
  chunksInHand_.fetch_add(1, std::memory_order_acq_rel);
  struct TInHand {
    std::atomic<int>& count;
    ~TInHand() { count.fetch_sub(1, std::memory_order_acq_rel); }
  } inHand{chunksInHand_};
  const ssize_t got = ::read(fd_, readBuffer_.data(), readBuffer_.size());
  if (got > 0) {
    const auto count = std::int32_t(got);
    owner_.ChunkRead(count);
    const QString caption =
        QStringLiteral("<-- Принято ") + QString::number(count) + QStringLiteral(" байт :");
    if (MaskReceived())
      log_.WriteDump(caption, readBuffer_.data(), count, {TMaskRange{0, count}});
    else
      log_.WriteDump(caption, readBuffer_.data(), count);
    HandOver(readBuffer_.data(), count);
    return true;
  }
  if (got == 0) {
    // End of file on a terminal: the other side hung up.
    LosePort(EIO);
    return false;
  }
  const int error = errno;
  if (error == EAGAIN || error == EINTR) {
    log_.WriteEntry(QStringLiteral("Считано 0 байт"));
    return true;
  }
  log_.WriteEntry(ComErrorText(std::uint32_t(error), QStringLiteral("при чтении")));
  if (!isLossOfDevice(error)) return true;
  LosePort(error);
  return false;
}

// The device is gone (unplugged, or the far end of a pseudo-terminal closed). The descriptor is
// closed, releasing the device, while the driver stays open: sends answer "not open" and Close
// completes as usual.
void TComPortCore::LosePort(int code) {
  log_.WriteEntry(ComErrorText(std::uint32_t(code), QStringLiteral("в WaitCommEvent()")));
  ReleasePort(false);
}

void TComPortCore::HandOver(const std::uint8_t* bytes, std::int32_t count) {
  if (mailboxMode_) {
    if (!owner_.PutInMailbox(bytes, count)) log_.WriteEntry(QStringLiteral("Переполнение ReadBox!"));
    return;
  }
  {
    std::lock_guard hold(queueLock_);
    packets_.emplace_back(bytes, bytes + count);
  }
  if (directReceive_) return;  // the user-interface thread read it and delivers it next
  if (owner_.HasReceiver())
    window_->Post(messageType_);
  else
    dataEvent_.SetEvent();
}

void TComPortCore::WndProc(QEvent::Type type, quintptr wParam, quintptr lParam) {
  (void)wParam;
  (void)lParam;
  if (type == messageType_) DeliverQueued();
}

void TComPortCore::DeliverQueued() {
  for (;;) {
    TBArray packet;
    {
      std::lock_guard hold(queueLock_);
      if (packets_.empty()) return;
      packet = std::move(packets_.front());
      packets_.pop_front();
    }
    // No lock here: the callback may pump messages, and a nested WndProc then goes on with the
    // later packets in order.
    owner_.Deliver(packet.data(), std::int32_t(packet.size()));
  }
}

void TComPortCore::BeginDirectReceive() {
  if (mailboxMode_ || !owner_.HasReceiver() || QThread::currentThread() != window_->thread()) return;
  TPortHold hold(portLock_);
  if (fd_ < 0 || directReceive_) return;
  // A notifier watches one descriptor: a new opening (the number may be the same) needs a new one.
  if (!lineNotifier_ || notifierGeneration_ != generation_) {
    lineNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(lineNotifier_.get(), &QSocketNotifier::activated, lineNotifier_.get(),
                     [this] { ReadOnWaitingThread(); });
    notifierGeneration_ = generation_;
  } else {
    lineNotifier_->setEnabled(true);
  }
  // The port thread is not woken for this: a wait that no byte ends must cost no wake, and the
  // first chunk that wakes it (beside this thread) parks it until EndDirectReceive.
  directReceive_ = true;
}

void TComPortCore::EndDirectReceive() {
  TPortHold hold(portLock_);
  if (directReceive_) StopDirectReceive();
}

void TComPortCore::StopDirectReceive() {
  Q_ASSERT(lineNotifier_ && QThread::currentThread() == lineNotifier_->thread());
  directReceive_ = false;
  lineNotifier_->setEnabled(false);
  if (portThreadParked_) Wake();
}

void TComPortCore::ReadOnWaitingThread() {
  {
    TPortHold hold(portLock_);
    if (!directReceive_ || fd_ < 0) return;
    ++directReads_;
    ReadChunk();  // a lost port ends the direct reading with it (ReleasePort)
  }
  DeliverQueued();
}

bool TComPortCore::TakeQueuedPacket(TBArray& out) {
  std::lock_guard hold(queueLock_);
  if (packets_.empty()) return false;
  out = std::move(packets_.front());
  packets_.pop_front();
  return true;
}

// The data event is auto-reset and set once per chunk handed over, so one wake may stand for
// several chunks and a chunk taken without a wait leaves its wake behind: the queue is looked at
// first, and only an empty queue is waited for, until the time is up.
int TComPortCore::WaitPacket(TBArray& out, std::int32_t ms) {
  out.clear();
  TBrellEvent* stop = stopEvent_ ? stopEvent_ : &ownStop_;
  const std::int64_t deadline = Clock().SteadyMs() + std::max<std::int32_t>(ms, 0);
  for (;;) {
    if (WaitForAnyEvent({stop}, 0) == 0) return 2;
    if (TakeQueuedPacket(out)) return 0;
    const std::int32_t left =
        ms < 0 ? -1 : std::int32_t(std::max<std::int64_t>(deadline - Clock().SteadyMs(), 0));
    const int which = WaitForAnyEvent({stop, &dataEvent_}, left);
    if (which == 0) return 2;
    if (which != 1) return 1;
    if (TakeQueuedPacket(out)) return 0;
    if (left == 0) return 1;
  }
}

std::size_t TComPortCore::QueuedPackets() const {
  std::lock_guard hold(queueLock_);
  return packets_.size();
}
