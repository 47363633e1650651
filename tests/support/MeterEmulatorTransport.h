#pragma once
// Carrying the emulated meters' requests and answers over real byte streams, each transport on its own
// thread: a pseudo-terminal (RS485 / optical port lines), a TCP listener (Ethernet channels, where the
// configurator connects) and GPRS peers (the meter connects to the configurator's listening port). POSIX
// only.
//
// The building blocks (TEmuWake, TEmuOutQueue, TEmuSlipStream) are public so that other front ends (a modem
// bridging to the meters) can run the same answer plans over their own descriptors.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/MeterEmulator.h"

namespace zovemu {

/// An eventfd that wakes a thread blocked in poll().
class TEmuWake {
 public:
  TEmuWake();
  ~TEmuWake();
  TEmuWake(const TEmuWake&) = delete;
  TEmuWake& operator=(const TEmuWake&) = delete;
  int Fd() const { return fd_; }
  void Signal();
  void Clear();

 private:
  int fd_ = -1;
};

/// Answer plans waiting to go out on one connection, in order. A plan's first step is due its delay after
/// the request arrived (or when the step before it was sent, if later); every later step its delay after
/// the step before it was sent.
class TEmuOutQueue {
 public:
  void Add(std::vector<TEmuAction> plan, TEmuClock::time_point arrival);
  /// Milliseconds until the next step is due (0 = now), -1 when nothing waits or a step is being sent.
  int MsUntilDue(TEmuClock::time_point now) const;
  /// The same to the clock's precision: how long until the next step is due (zero = now), or nothing.
  std::optional<TEmuClock::duration> UntilDue(TEmuClock::time_point now) const;
  /// Takes the next step when it is due and nothing is being sent.
  std::optional<TEmuAction> TakeDue(TEmuClock::time_point now);
  /// The step taken last has been sent completely at `now`.
  void Sent(TEmuClock::time_point now);
  void Clear();

 private:
  struct TStep {
    TEmuAction action;
    bool first = false;
    TEmuClock::time_point earliest;  // first steps only
  };
  std::deque<TStep> steps_;
  bool sending_ = false;
  TEmuClock::time_point lastSent_{};
};

/// One SLIP byte stream over a non-blocking descriptor: reads requests, hands them to the emulator, and
/// writes the answer plans with their timing. Not thread-safe: it belongs to one transport thread.
class TEmuSlipStream {
 public:
  TEmuSlipStream(TMeterEmulator& emulator, int fd, int connection);
  int Fd() const { return fd_; }
  int Connection() const { return connection_; }
  /// poll() events this stream waits for now (POLLIN, plus POLLOUT while bytes are waiting to be written).
  short Events() const;
  /// Milliseconds until the stream needs a call of Step without any event; -1 = none.
  int TimeoutMs() const;
  /// The same to the clock's precision, for a line paced to the microsecond (ppoll); nothing = none.
  std::optional<TEmuClock::duration> Timeout() const;
  /// Handles what poll() reported (0 for a time-out); false when the stream should be closed
  /// (end of file, an error, or a plan step asked to drop the connection).
  bool Step(short revents);
  /// Feeds bytes as if read from the line (a front end that reads the descriptor itself).
  void Feed(const std::uint8_t* bytes, std::size_t size);

 private:
  bool ReadAvailable();
  bool WritePending();

  TMeterEmulator& emulator_;
  int fd_;
  int connection_;
  bool socket_ = false;
  TEmuSlipReader reader_;
  TEmuOutQueue queue_;
  TEmuBytes out_;
  std::size_t outDone_ = 0;
  bool writing_ = false;
  bool dropAfter_ = false;
};

/// The shorter of two poll() time-outs, where -1 means none.
int EmuPollTimeout(int a, int b);

/// A thread that polls its descriptors and stops cleanly through a TEmuWake.
class TEmuThread {
 public:
  virtual ~TEmuThread() = default;

 protected:
  void StartThread();
  /// Signals the wake descriptor and joins; derived destructors call it before their members go.
  void StopThread();
  bool Stopping() const { return stop_.load(); }
  virtual void Run() = 0;
  TEmuWake wake_;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/// The meters behind a pseudo-terminal. The emulator keeps the master side and its own handle to the slave
/// side, so the code under test may open, close and reopen the slave path as often as it likes. Answers sent
/// while the slave is closed wait in the line and are read after the next opening, unless it flushes.
class TEmuPtyLine : public TEmuThread {
 public:
  explicit TEmuPtyLine(TMeterEmulator& emulator);
  ~TEmuPtyLine() override;
  /// The device path the code under test opens ("/dev/pts/N").
  const std::string& SlavePath() const { return slavePath_; }
  int Connection() const { return connection_; }
  /// True when nothing is in transit on the line: no request byte unread by the meters, no answer
  /// being made, paced or unread by the code under test. A test clock may then move on.
  bool Quiet() const;

 private:
  void Run() override;
  TMeterEmulator& emulator_;
  int master_ = -1;
  int slave_ = -1;
  int connection_ = 0;
  std::string slavePath_;
  // The line thread sleeps with nothing to write and no paced step due.
  std::atomic<bool> asleep_{false};
  // When it last went to sleep (steady clock, real time), in nanoseconds since its epoch.
};

/// The meters behind a TCP port that the configurator connects to (Ethernet channel). Each accepted
/// connection is a separate line with its own connection id.
class TEmuTcpListener : public TEmuThread {
 public:
  /// Port 0 picks a free port; see Port(). Throws std::runtime_error when the port cannot be opened.
  TEmuTcpListener(TMeterEmulator& emulator, std::uint16_t port = 0,
                  const std::string& bindAddress = "127.0.0.1");
  ~TEmuTcpListener() override;
  std::uint16_t Port() const { return port_; }
  std::size_t Connections() const;
  /// Waits until exactly `count` connections are open; false when `limit` passed first.
  bool WaitConnections(std::size_t count, std::chrono::milliseconds limit) const;
  /// Closes every open connection (the configurator sees the peer go).
  void DropAll();

 private:
  void Run() override;
  void SetCount(std::size_t count);
  TMeterEmulator& emulator_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::size_t count_ = 0;
  std::atomic<bool> dropAll_{false};
};

/// A GPRS meter: it connects to the configurator's listening port, by command or when woken by a call.
/// It starts disconnected. Each connection gets a new connection id.
class TEmuGprsPeer : public TEmuThread {
 public:
  TEmuGprsPeer(TMeterEmulator& emulator, std::string host, std::uint16_t port);
  ~TEmuGprsPeer() override;
  /// Connects when not connected. A refused connect is tried again every `retryMs` until `attempts` were
  /// made.
  void Connect();
  /// Closes the connection (the configurator sees the meter go); the peer then waits for Connect or WakeUp.
  void Drop();
  /// The wake-up call: the same as Connect (a connected peer stays connected). Safe from any thread.
  void WakeUp();
  void SetRetry(int attempts, int retryMs);
  /// When set, a connection the configurator closes is made again (after the retry pause), as a meter that
  /// keeps its GPRS session up does. Drop() still leaves the peer disconnected.
  void SetStayConnected(bool stay);
  bool IsConnected() const;
  /// The id of the current connection, 0 when not connected.
  int Connection() const;
  /// How many connections were established so far.
  int ConnectCount() const;
  /// Waits until the peer is (or is not) connected; false when `limit` passed first.
  bool WaitConnected(bool connected, std::chrono::milliseconds limit) const;
  /// Waits until at least `count` connections were established in all; false when `limit` passed first.
  bool WaitConnectCount(int count, std::chrono::milliseconds limit) const;

 private:
  enum class ECommand { None, Connect, Drop };
  void Run() override;
  void Command(ECommand command);
  bool TryConnect(int& fd);
  void SetConnected(int connection);
  TMeterEmulator& emulator_;
  const std::string host_;
  const std::uint16_t port_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<ECommand> commands_;
  int connection_ = 0;
  int connectCount_ = 0;
  int attempts_ = 50;
  int retryMs_ = 100;
  bool stayConnected_ = false;
};

}  // namespace zovemu
