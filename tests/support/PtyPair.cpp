#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zovtest {
namespace {

using TSteady = std::chrono::steady_clock;

int msLeft(TSteady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TSteady::now()).count();
  return left > 0 ? int(left) : 0;
}

void makeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return;
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
}

// Programs the tests start must not inherit either end, or a hang-up would never be seen.
void closeOnExec(int fd) {
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

}  // namespace

TPtyPair::TPtyPair() {
  if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
  closeOnExec(master_);
  closeOnExec(slave_);
  makeRaw(slave_);
  makeRaw(master_);
  char name[256];
  if (::ptsname_r(master_, name, sizeof name) == 0) slavePath_ = QString::fromLocal8Bit(name);
}

TPtyPair::~TPtyPair() {
  HangUp();
  if (slave_ >= 0) ::close(slave_);
}

bool TPtyPair::Write(const QByteArray& bytes) {
  return master_ >= 0 && WriteTo(master_, bytes);
}

QByteArray TPtyPair::Read(int count, int timeoutMs) {
  return master_ >= 0 ? ReadFrom(master_, count, timeoutMs) : QByteArray();
}

void TPtyPair::HangUp() {
  if (master_ < 0) return;
  ::close(master_);
  master_ = -1;
}

bool TPtyPair::WriteTo(int fd, const QByteArray& bytes, int timeoutMs) {
  const auto deadline = TSteady::now() + std::chrono::milliseconds(timeoutMs);
  qsizetype done = 0;
  while (done < bytes.size()) {
    pollfd entry{fd, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, msLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

QByteArray TPtyPair::ReadFrom(int fd, int count, int timeoutMs) {
  QByteArray result;
  const auto deadline = TSteady::now() + std::chrono::milliseconds(timeoutMs);
  while (result.size() < count) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, msLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (!(entry.revents & POLLIN)) break;  // hang-up or error with nothing left to read
    char buffer[4096];
    const std::size_t want = std::min<std::size_t>(sizeof buffer, std::size_t(count - result.size()));
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    result.append(buffer, got);
  }
  return result;
}

}  // namespace zovtest
