#pragma once
// The far end of a serial line on a pseudo-terminal for a front end that stands between the configurator and
// the emulated meters (a CAN converter, a modem): the front end reads the bytes the program sends, answers in
// its own words, and has the meters' answer plans carried out with their timing.
//
// Unlike the meters' own pty line, this one holds no handle to the slave side, so it sees the program close
// the port (a modem hangs up, a converter forgets half-received lines) and then waits for the next open
// without spinning (inotify on the device path). POSIX only, no Qt.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/MeterEmulatorTransport.h"

namespace zovemu {

class TEmuFrontEndPty : public TEmuThread {
 public:
  /// What the line reports, always on its own thread.
  struct THandler {
    virtual ~THandler() = default;
    /// Bytes the program wrote to the port.
    virtual void OnLineBytes(const std::uint8_t* bytes, std::size_t size) = 0;
    /// The program closed its last descriptor of the port. Pending answers are already forgotten.
    virtual void OnLineClosed() {}
    /// An answer plan step asked to drop the connection (after its bytes went out).
    virtual void OnPlanDrop() {}
  };

  /// Opens the pseudo-terminal; throws std::runtime_error when the system gives none.
  explicit TEmuFrontEndPty(THandler& handler);
  /// Stops the thread and closes the line.
  ~TEmuFrontEndPty() override;

  /// The device path the program opens ("/dev/pts/N").
  const std::string& Path() const { return path_; }

  /// Starts serving the line; the owner calls it once its handler is ready for calls.
  void Start() { StartThread(); }
  /// Ends the thread; nothing is reported afterwards. An owner whose handler dies before this object must
  /// call it first.
  void Stop() { StopThread(); }

  /// From any thread: runs `job` on the line's thread as soon as it is free.
  void Post(std::function<void()> job);

  // The calls below are for the line's thread only (handler calls, posted jobs, timers).

  /// Sends bytes to the program now, after what is already waiting to go. Dropped while the port is closed.
  void Write(const std::uint8_t* bytes, std::size_t size);
  void Write(const TEmuBytes& bytes) { Write(bytes.data(), bytes.size()); }
  void Write(const std::string& text) {
    Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  /// Runs `job` after `delayMs`; jobs due at the same time run in the order they were set.
  void After(int delayMs, std::function<void()> job);
  /// Forgets every job set with After.
  void CancelTimers();
  /// Carries out an answer plan of the meters, after the plans given before it.
  void Answer(std::vector<TEmuAction> plan);
  /// Forgets the answers not sent yet.
  void CancelAnswers();
  /// Whether the program has the port open right now.
  bool IsOpen() const { return open_; }

 private:
  void Run() override;
  void serveOpen();
  void waitForOpen();
  void runDueTimers();
  void runPosted();
  void sendDueAnswers();
  void flushOutput();
  void closed();
  int pollTimeout() const;
  bool masterHungUp() const;

  THandler& handler_;
  int master_ = -1;
  int notify_ = -1;  // inotify on the slave path: the port was opened again
  std::string path_;
  bool open_ = false;
  TEmuBytes output_;
  std::multimap<TEmuClock::time_point, std::function<void()>> timers_;
  TEmuOutQueue answers_;

  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace zovemu
