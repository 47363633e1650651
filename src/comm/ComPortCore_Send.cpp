// Sending: a non-blocking write that waits for room in the output queue, bounded by the write
// time-out.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "comm/ComErrorText.h"
#include "comm/ComPortCore.h"

TComPortCore::TSendOutcome TComPortCore::Send(const void* bytes, std::int32_t count,
                                              const std::vector<TMaskRange>& masked) {
  if (!mailboxMode_) {
    // Chunks received before a request and not yet delivered belong to an earlier one.
    std::deque<TBArray> dropped;
    {
      std::lock_guard hold(queueLock_);
      dropped.swap(packets_);
    }
    if (!dropped.empty()) owner_.ChunksDropped(dropped);
  }
  if (!owner_.DriverActive() || fd_ < 0) return TSendOutcome::NotOpen;
  TPortHold hold(portLock_);
  if (fd_ < 0) return TSendOutcome::NotOpen;  // lost while waiting for the lock
  count = std::max<std::int32_t>(count, 0);
  log_.WriteDump(QStringLiteral("--> Отправка ") + QString::number(count) + QStringLiteral(" байт :"), bytes,
                 count, masked);
  if (!SendAll(static_cast<const std::uint8_t*>(bytes), count)) return TSendOutcome::Error;
  owner_.WriteCompleted();
  // Bytes a pseudo-terminal or a fast line took at once have left already: only bytes still queued
  // need the port thread to watch them go.
  if (count > 0 && !CheckDrained()) Wake();
  return TSendOutcome::Ok;
}

bool TComPortCore::SendAll(const std::uint8_t* bytes, std::int32_t count) {
  using TSteady = std::chrono::steady_clock;
  // Both parts 0 means no limit, as for the system's write time-outs. This bound is a wait of the
  // kernel, measured on the real clock.
  const std::uint64_t limitMs =
      std::uint64_t(writeTotalConstant_) + std::uint64_t(writeTotalMultiplier_) * count;
  const bool limited = limitMs != 0;
  const TSteady::time_point deadline = TSteady::now() + std::chrono::milliseconds(limitMs);
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t written = ::write(fd_, bytes + done, std::size_t(count - done));
    if (written > 0) {
      done += std::int32_t(written);
      continue;
    }
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN) {
      log_.WriteEntry(ComErrorText(std::uint32_t(error), QStringLiteral("при отправке сообщения")));
      return false;
    }
    int waitMs = -1;
    if (limited) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TSteady::now()).count();
      if (left <= 0) {
        log_.WriteEntry(QStringLiteral("Write timeout"));
        return false;
      }
      waitMs = int(std::min<std::int64_t>(left, 1 << 30));
    }
    pollfd room{fd_, POLLOUT, 0};
    const int ready = ::poll(&room, 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      log_.WriteEntry(LastComErrorText(QStringLiteral("в GetOverlappedResult() (WriteFile)")));
      return false;
    }
    if (ready == 0) {
      log_.WriteEntry(QStringLiteral("Write timeout"));
      return false;
    }
    if (room.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      // The line went away in the middle of the send.
      log_.WriteEntry(ComErrorText(EIO, QStringLiteral("при отправке сообщения")));
      return false;
    }
  }
  return true;
}
