#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/MeterEmulatorTransport.h"

namespace zovemu {
namespace {

void makeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return;
  ::cfmakeraw(&settings);
  ::tcsetattr(fd, TCSANOW, &settings);
}

}  // namespace

TEmuPtyLine::TEmuPtyLine(TMeterEmulator& emulator) : emulator_(emulator) {
  if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
  // Programs started by the tests must not inherit either end, or a closed line would never look closed.
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  makeRaw(slave_);
  makeRaw(master_);
  char name[256];
  if (::ptsname_r(master_, name, sizeof name) == 0) slavePath_ = name;
  connection_ = emulator_.NewConnectionId();
  StartThread();
}

TEmuPtyLine::~TEmuPtyLine() {
  StopThread();
  ::close(master_);
  ::close(slave_);
}

void TEmuPtyLine::Run() {
  TEmuSlipStream stream(emulator_, master_, connection_);
  while (!Stopping()) {
    pollfd entries[2] = {{wake_.Fd(), POLLIN, 0}, {master_, stream.Events(), 0}};
    const int ready = ::poll(entries, 2, stream.TimeoutMs());
    if (ready < 0 && errno != EINTR) return;
    if (entries[0].revents) wake_.Clear();
    short revents = ready > 0 ? entries[1].revents : 0;
    if ((revents & POLLHUP) && !(revents & POLLIN)) {
      // Nobody holds the slave side (it should not happen, since this object keeps a handle to it): wait for
      // the next opening without spinning, then poll again.
      pollfd wake{wake_.Fd(), POLLIN, 0};
      ::poll(&wake, 1, 20);
      revents = 0;
    }
    // A plan step asking for a drop means nothing on a serial line: the line stays.
    stream.Step(short(revents & ~POLLHUP));
  }
}

}  // namespace zovemu
