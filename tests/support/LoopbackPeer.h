#pragma once
// Plain loopback TCP ends that a test drives by hand, for what the emulators do not do: a peer that
// resets its connection (the other side's next write fails at once), and the question whether
// anybody listens on a port. POSIX only.

#include <chrono>
#include <cstdint>

namespace zovtest {

/// A loopback port nobody listens on right now.
std::uint16_t LoopbackFreePort();
/// True when a connect to the loopback port is refused (nobody listens).
bool LoopbackRefused(std::uint16_t port);
/// A connected descriptor to the loopback port, -1 when the connect fails.
int LoopbackConnect(std::uint16_t port);

/// A listener on a free loopback port.
class TLoopbackListener {
 public:
  TLoopbackListener();
  ~TLoopbackListener();
  TLoopbackListener(const TLoopbackListener&) = delete;
  TLoopbackListener& operator=(const TLoopbackListener&) = delete;
  std::uint16_t Port() const { return port_; }
  /// The next connection, waited for up to `limit`; -1 when none came. The caller closes it.
  int Accept(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

/// Closes `fd` with a reset (SO_LINGER 0) and waits until this process's end of the same loopback
/// connection has taken the reset in, without running any event loop: a socket class on that end
/// still believes it is connected, and its next write is the first to learn otherwise. False when
/// that end is not in this process or did not see the reset within `limit`.
bool ResetAndAwait(int fd, std::chrono::milliseconds limit);

}  // namespace zovtest
