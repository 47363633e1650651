#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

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

bool TEmuPtyLine::Quiet() const {
  // The counts look past the kernel's hand-over between the two ends (PtyBytesWaiting); a request
  // the thread has taken and not yet handled keeps it awake, which the test clock sees for itself.
  return asleep_.load() && PtyBytesWaiting(master_) == 0 && PtyBytesWaiting(slave_) == 0;
}

void TEmuPtyLine::Run() {
  TEmuSlipStream stream(emulator_, master_, connection_);
  while (!Stopping()) {
    pollfd entries[2] = {{wake_.Fd(), POLLIN, 0}, {master_, stream.Events(), 0}};
    // ppoll, not poll: a paced answer is a run of steps each due a little after the one before, and
    // a time-out rounded up to the millisecond would add up to a millisecond to every step.
    const std::optional<TEmuClock::duration> timeout = stream.Timeout();
    timespec wait{};
    if (timeout) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*timeout).count();
      wait.tv_sec = time_t(ns / 1000000000);
      wait.tv_nsec = long(ns % 1000000000);
    }
    // Set before the sleep and cleared before anything read is handled: a request that arrives
    // is unread in the line until then.
    asleep_ = !timeout && !(entries[1].events & POLLOUT);
    const int ready = ::ppoll(entries, 2, timeout ? &wait : nullptr, nullptr);
    asleep_ = false;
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
