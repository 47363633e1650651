#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "support/EmuRawPty.h"
#include "support/MeterEmulatorTransport.h"

namespace zovemu {

TEmuPtyLine::TEmuPtyLine(TMeterEmulator& emulator) : emulator_(emulator) {
  OpenRawPty(master_, slave_, slavePath_);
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
