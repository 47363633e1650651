#pragma once
// The pseudo-terminal of an emulator's line, opened the same way by every emulator: both ends raw,
// so that every byte value passes both ways before the program sets its own; neither end inherited
// by the programs the tests start, or a closed line would never look closed; the master end
// non-blocking. Standard C++ and POSIX only: the emulator programs build without the test support.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zovemu {

/// Opens the pair into `master` and `slave` and names the slave's device in `path`; throws
/// std::runtime_error when the system has no pair to give.
inline void OpenRawPty(int& master, int& slave, std::string& path) {
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  for (int fd : {slave, master}) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) continue;
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
  }
  char name[256];
  if (::ptsname_r(master, name, sizeof name) == 0) path = name;
}

/// The bytes waiting to be read at `fd`, either end of a pair. What one end writes reaches the
/// other end's count through a kernel worker, which a loaded machine may hold back for a while; a
/// poll of the end first makes the kernel finish that hand-over, so that no written byte is ever
/// missing from both counts (a line would look quiet with an answer still on its way).
inline int PtyBytesWaiting(int fd) {
  pollfd end{fd, POLLIN, 0};
  ::poll(&end, 1, 0);
  int waiting = 0;
  ::ioctl(fd, FIONREAD, &waiting);
  return waiting;
}

}  // namespace zovemu
