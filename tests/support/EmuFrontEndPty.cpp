#include "support/EmuFrontEndPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zovemu {
namespace {

// Without inotify the line looks for the next open this often; only while the port is closed.
constexpr int ReopenCheckMs = 20;

void drain(int fd) {
  char buffer[512];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

TEmuFrontEndPty::TEmuFrontEndPty(THandler& handler) : handler_(handler) {
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
  char name[256] = {};
  ::ptsname_r(master_, name, sizeof name);
  path_ = name;
  // Raw before the slave closes: the settings stay with the pair, so every byte value passes both ways
  // even before the program sets its own.
  termios settings{};
  if (::tcgetattr(slave, &settings) == 0) {
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
  }
  // Nobody holds the slave side: the master then reports a hang-up whenever the program has closed it.
  ::close(slave);
  ::fcntl(master_, F_SETFD, ::fcntl(master_, F_GETFD) | FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify_ >= 0 && ::inotify_add_watch(notify_, path_.c_str(), IN_OPEN) < 0) {
    ::close(notify_);
    notify_ = -1;
  }
}

TEmuFrontEndPty::~TEmuFrontEndPty() {
  StopThread();
  if (notify_ >= 0) ::close(notify_);
  ::close(master_);
}

void TEmuFrontEndPty::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(job));
  }
  wake_.Signal();
}

void TEmuFrontEndPty::Write(const std::uint8_t* bytes, std::size_t size) {
  if (!open_ || size == 0) return;
  output_.insert(output_.end(), bytes, bytes + size);
  flushOutput();
}

void TEmuFrontEndPty::After(int delayMs, std::function<void()> job) {
  timers_.emplace(TEmuClock::now() + std::chrono::milliseconds(std::max(delayMs, 0)), std::move(job));
}

void TEmuFrontEndPty::CancelTimers() {
  timers_.clear();
}

void TEmuFrontEndPty::Answer(std::vector<TEmuAction> plan) {
  if (plan.empty()) return;
  answers_.Add(std::move(plan), TEmuClock::now());
  sendDueAnswers();
}

void TEmuFrontEndPty::CancelAnswers() {
  answers_.Clear();
}

void TEmuFrontEndPty::Run() {
  while (!Stopping()) {
    runPosted();
    if (Stopping()) break;
    runDueTimers();
    sendDueAnswers();
    if (open_)
      serveOpen();
    else
      waitForOpen();
  }
}

void TEmuFrontEndPty::serveOpen() {
  pollfd entries[2] = {{wake_.Fd(), POLLIN, 0},
                       {master_, short(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0}};
  if (::poll(entries, 2, pollTimeout()) <= 0) return;
  const short events = entries[1].revents;
  if (events & POLLIN) {
    std::uint8_t buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0)
      handler_.OnLineBytes(buffer, std::size_t(got));
    else if (got == 0 || (errno != EAGAIN && errno != EINTR))
      closed();  // EIO: the last slave closed
  } else if (events & (POLLHUP | POLLERR)) {
    closed();
  }
  if (open_ && (events & POLLOUT)) flushOutput();
}

void TEmuFrontEndPty::waitForOpen() {
  // Forget old open events first, then look: an open after this look leaves a new event.
  if (notify_ >= 0) drain(notify_);
  if (!masterHungUp()) {
    open_ = true;
    return;
  }
  pollfd entries[2] = {{wake_.Fd(), POLLIN, 0}, {notify_, POLLIN, 0}};
  int timeout = pollTimeout();
  if (notify_ < 0) timeout = EmuPollTimeout(timeout, ReopenCheckMs);
  ::poll(entries, notify_ >= 0 ? 2 : 1, timeout);
}

bool TEmuFrontEndPty::masterHungUp() const {
  pollfd entry{master_, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP) && !(entry.revents & POLLIN);
}

void TEmuFrontEndPty::runDueTimers() {
  while (!timers_.empty() && timers_.begin()->first <= TEmuClock::now()) {
    auto job = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    job();
  }
}

void TEmuFrontEndPty::runPosted() {
  wake_.Clear();
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(posted_);
  }
  for (auto& job : jobs) job();
}

void TEmuFrontEndPty::sendDueAnswers() {
  while (auto step = answers_.TakeDue(TEmuClock::now())) {
    Write(step->bytes);
    answers_.Sent(TEmuClock::now());
    if (step->drop) handler_.OnPlanDrop();
  }
}

void TEmuFrontEndPty::flushOutput() {
  while (!output_.empty()) {
    const ssize_t written = ::write(master_, output_.data(), output_.size());
    if (written > 0) {
      output_.erase(output_.begin(), output_.begin() + written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    return;  // full for now (POLLOUT brings us back) or closed (the read side notices)
  }
}

void TEmuFrontEndPty::closed() {
  open_ = false;
  output_.clear();
  answers_.Clear();
  handler_.OnLineClosed();
}

int TEmuFrontEndPty::pollTimeout() const {
  const auto now = TEmuClock::now();
  int timeout = answers_.MsUntilDue(now);
  if (!timers_.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(timers_.begin()->first - now).count();
    timeout = EmuPollTimeout(timeout, left > 0 ? int(left) : 0);
  }
  return timeout;
}

}  // namespace zovemu
