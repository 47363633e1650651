#pragma once
// One emulated meter line for the tests above the driver: a fresh program folder (so the logs of
// the test are its own), a timer scheduler, the meter emulator behind a pseudo-terminal or a
// loopback TCP port, and a meter driver opened on the matching channel.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/TimerProc.h"
#include "support/MeterEmulator.h"
#include "support/TestEnvironment.h"

class TDrvZOVSC;

namespace zovemu {
class TEmuPtyLine;
class TEmuTcpListener;
}  // namespace zovemu

namespace zovtest {

enum class TDriverLineKind { Pty, Tcp };

struct TDriverLineSetup {
  TDriverLineKind kind = TDriverLineKind::Pty;
  /// The emulated meters; the first is the one Meter() reads and changes.
  std::vector<std::uint8_t> addresses{1};
  /// The COM number the pseudo-terminal is reached under.
  int com = 211;
  /// Generous, so that an answer that does not come ends a test with a code rather than a hang.
  int timeout = 3000;
  int attempts = 1;
  int logLevel = 0;
};

class TDriverMeterLine {
 public:
  explicit TDriverMeterLine(const TDriverLineSetup& setup);
  ~TDriverMeterLine();
  TDriverMeterLine(const TDriverMeterLine&) = delete;
  TDriverMeterLine& operator=(const TDriverMeterLine&) = delete;

  TDrvZOVSC& Drv() { return *drv_; }
  zovemu::TMeterEmulator& Emu() { return emu_; }
  const zovemu::TMeterEmulator& Emu() const { return emu_; }

  /// The first meter's state now, and a change to it.
  zovemu::TEmuMeterState Meter() const;
  void Meter(const std::function<void(zovemu::TEmuMeterState&)>& change);

  /// (class, object, operation) of every request received, oldest first.
  std::vector<zovemu::TEmuKey> RequestKeys() const;

  /// True when nothing is in transit on a pseudo-terminal line (a test clock may move on); a TCP
  /// line has no such look and is never quiet.
  bool Quiet() const;

  /// The program folder of the test (the logs go to its "Log" folder).
  QString HomePath() const { return home_.Path(); }

  /// Closes and frees the driver, then the line; the logs are complete afterwards.
  void Close();

 private:
  TFreshHome home_;
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_;
  const std::uint8_t address_;
  zovemu::TMeterEmulator emu_;
  std::unique_ptr<zovemu::TEmuPtyLine> pty_;
  std::unique_ptr<zovemu::TEmuTcpListener> tcp_;
  std::unique_ptr<TDrvZOVSC> drv_;
};

}  // namespace zovtest
