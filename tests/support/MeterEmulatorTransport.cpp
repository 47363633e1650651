#include "support/MeterEmulatorTransport.h"
#include "support/EmuThreads.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zovemu {

TEmuWake::TEmuWake() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error(std::string("eventfd failed: ") + std::strerror(errno));
}

TEmuWake::~TEmuWake() {
  ::close(fd_);
}

void TEmuWake::Signal() {
  const std::uint64_t one = 1;
  // A full counter already wakes the reader, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void TEmuWake::Clear() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(fd_, &count, sizeof count);
}

void TEmuOutQueue::Add(std::vector<TEmuAction> plan, TEmuClock::time_point arrival) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    TStep step{std::move(plan[i]), i == 0, {}};
    step.earliest = arrival + step.action.delay;
    steps_.push_back(std::move(step));
  }
}

namespace {

TEmuClock::time_point dueTime(const auto& step, TEmuClock::time_point lastSent) {
  if (step.first) return std::max(step.earliest, lastSent);
  return lastSent + step.action.delay;
}

}  // namespace

std::optional<TEmuClock::duration> TEmuOutQueue::UntilDue(TEmuClock::time_point now) const {
  if (sending_ || steps_.empty()) return std::nullopt;
  return std::max(TEmuClock::duration::zero(), dueTime(steps_.front(), lastSent_) - now);
}

int TEmuOutQueue::MsUntilDue(TEmuClock::time_point now) const {
  const std::optional<TEmuClock::duration> left = UntilDue(now);
  // Rounded up, so that poll() never wakes a moment early and spins.
  return left ? int(std::chrono::ceil<std::chrono::milliseconds>(*left).count()) : -1;
}

std::optional<TEmuAction> TEmuOutQueue::TakeDue(TEmuClock::time_point now) {
  if (sending_ || steps_.empty() || dueTime(steps_.front(), lastSent_) > now) return std::nullopt;
  TEmuAction action = std::move(steps_.front().action);
  steps_.pop_front();
  sending_ = true;
  return action;
}

void TEmuOutQueue::Sent(TEmuClock::time_point now) {
  sending_ = false;
  lastSent_ = now;
}

void TEmuOutQueue::Clear() {
  steps_.clear();
  sending_ = false;
}

TEmuSlipStream::TEmuSlipStream(TMeterEmulator& emulator, int fd, int connection)
    : emulator_(emulator), fd_(fd), connection_(connection) {
  struct stat info {};
  socket_ = ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

short TEmuSlipStream::Events() const {
  return short(POLLIN | (writing_ ? POLLOUT : 0));
}

int TEmuSlipStream::TimeoutMs() const {
  return writing_ ? -1 : queue_.MsUntilDue(TEmuClock::now());
}

std::optional<TEmuClock::duration> TEmuSlipStream::Timeout() const {
  if (writing_) return std::nullopt;
  return queue_.UntilDue(TEmuClock::now());
}

bool TEmuSlipStream::Step(short revents) {
  if (revents & POLLIN) {
    if (!ReadAvailable()) return false;
  } else if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
    return false;
  }
  for (;;) {
    if (!writing_) {
      std::optional<TEmuAction> action = queue_.TakeDue(TEmuClock::now());
      if (!action) return true;
      out_ = std::move(action->bytes);
      outDone_ = 0;
      dropAfter_ = action->drop;
      writing_ = true;
    }
    if (!WritePending()) return false;
    if (writing_) return true;  // the line is full; poll() says when it takes more
    queue_.Sent(TEmuClock::now());
    if (dropAfter_) return false;
  }
}

void TEmuSlipStream::Feed(const std::uint8_t* bytes, std::size_t size) {
  for (const TEmuBytes& frame : reader_.Feed(bytes, size)) {
    const TEmuClock::time_point arrival = TEmuClock::now();
    TEmuBytes payload;
    if (EmuSlipDecode(frame, payload))
      queue_.Add(emulator_.Handle(payload, connection_, frame), arrival);
    else
      emulator_.RecordUnreadable(frame, connection_, "bad SLIP frame");
  }
}

bool TEmuSlipStream::ReadAvailable() {
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      Feed(buffer, std::size_t(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

bool TEmuSlipStream::WritePending() {
  while (outDone_ < out_.size()) {
    const std::size_t left = out_.size() - outDone_;
    // send() with MSG_NOSIGNAL: a peer that went away must end the connection, not the whole process.
    const ssize_t written = socket_ ? ::send(fd_, out_.data() + outDone_, left, MSG_NOSIGNAL)
                                    : ::write(fd_, out_.data() + outDone_, left);
    if (written > 0) {
      outDone_ += std::size_t(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
  writing_ = false;
  return true;
}

void TEmuThread::StartThread() {
  thread_ = EmuThread([this] { Run(); });
}

void TEmuThread::StopThread() {
  stop_ = true;
  wake_.Signal();
  if (thread_.joinable()) thread_.join();
}

int EmuPollTimeout(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace zovemu
