#pragma once
// The common base of the bench drivers (ЦУ6804М, ЦУ7009, OMICRON): the meters bound to the bench
// for a run, the reset-pending flag, and the wait facility with which a driver pauses on the
// user-interface thread while the interface stays alive and the user can cancel.
//
// The channel list keeps one object of each bench driver and knows them only through this base:
// the model cannot see the bench folder, so the program installs a factory at start-up that makes
// the real drivers. Until then MakeBenchDevice gives an object that refuses every operation.
//
// Every driver also gets its text log, one serial-port driver and a sender thread; each derived
// driver names its log, sets up its port and decides whether it uses the sender.
//
// Every member is used on the user-interface thread only (the sender's write and the port's
// reader run on their own threads).

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "comm/LogFile.h"
#include "comm/SendDrv.h"
#include "comm/Zvcomm.h"

class TPumpingWait;

namespace timer_proc {
class TTimerJob;
}

class TCUManage {
 public:
  /// How a wait ended.
  enum class TWaitEnd {
    Condition,    // the awaited condition held
    TimedOut,     // the wait's time ran out (for Delay: the normal end)
    Cancelled,    // CancelWait ended it
    Interrupted,  // its loop was ended from outside, neither cancelled nor answered
  };

  TCUManage();
  virtual ~TCUManage();
  TCUManage(const TCUManage&) = delete;
  TCUManage& operator=(const TCUManage&) = delete;

  /// The meter objects bound to the bench for a run, in the order of the bench form's list. Not
  /// owned, and the base never reads them.
  std::vector<void*> BoundMeters;
  /// The driver's text log ("Log\CUManage.txt" until the derived driver names it); closed until
  /// the bench form opens it for a run.
  LogFile Log{QStringLiteral("Log\\CUManage.txt")};
  /// The driver's serial port; received bytes reach its callback on the user-interface thread.
  ZVCOM::TComDriver Com{false};
  /// Writes a text to a port on its worker thread.
  TSendDrv Sender;
  /// True after construction; the drivers that need a full reset on their first activation set it
  /// in Prepare and clear it once the bench is on line.
  bool ResetPending = true;

  // The operations through which the bench form, the calibration and the verification drive any
  // bench. Each returns true when done; on false `error` holds the reason in the driver's words.

  /// Brings the bench on line before a run.
  virtual bool Activate(QString& error) = 0;
  /// Takes the bench off line.
  virtual bool Deactivate(QString& error) = 0;
  /// Full reset of the bench.
  virtual bool Reset(QString& error) = 0;
  /// The lighter reset used between tests.
  virtual bool SoftReset(QString& error) = 0;
  /// The first call of a run, before Activate.
  virtual bool Prepare(QString& error) = 0;

  /// Waits `ms` milliseconds on the user-interface thread while its events are handled: TimedOut
  /// when the time ran out, Cancelled when CancelWait ended the wait, Interrupted when its loop was
  /// ended from outside. A time of 0 or less returns TimedOut at once and touches no flag (nobody
  /// asks for one; a zero-period timer could never end it).
  TWaitEnd Pause(int ms);
  /// Pause: true when the time ran out, false when the wait ended early.
  bool Delay(int ms);
  /// Delay; on false `error` says why (EarlyEndText).
  bool DelayOrCancel(int ms, QString& error);
  /// Why a wait ended early: "Операция отменена пользователем" for a cancel, the interrupted
  /// wait's text (TPumpingWait::InterruptedText) for a loop ended from outside.
  static QString EarlyEndText(TWaitEnd end);
  /// Ends every wait running now with false. With no wait running it has no lasting effect: a
  /// wait started later runs its full time.
  void CancelWait();

  /// True while any wait of this driver runs.
  bool IsBusy() const { return !waits_.empty(); }
  /// True while any wait of this driver is in progress.
  bool IsWaiting() const { return !waits_.empty(); }

  /// Test kinds 0..19 (the bench test list and the four power-error kinds): true when the kind
  /// measures active energy; false for any other kind.
  static bool IsActiveKind(unsigned kind);
  /// True when the kind is of the forward energy direction; false for any kind above 19.
  static bool IsForwardKind(unsigned kind);

 protected:
  /// The wait every driver wait goes through: arms a timer job of `ms` milliseconds, then handles
  /// events until `condition` holds (when given), its own timer fires or CancelWait is called. A
  /// driver whose awaited state changes (a receive handler) calls WakeWait so that the condition
  /// is looked at again. A wait started from an event handled inside a running wait has its own
  /// time and condition: it neither cuts the outer wait short nor is cut short by it, and a
  /// cancel ends both. With `ms` 0 or less only the condition is looked at, once. A wait whose loop
  /// was ended from outside is Interrupted, and the driver's log says so.
  TWaitEnd WaitFor(int ms, const std::function<bool()>& condition = {});
  /// Asks every running wait to look at its condition and the flags again.
  void WakeWait();
  /// The callback of a wait's timer job: that wait's time ran out.
  void OnWaitTimer(timer_proc::TTimerJob& job);

 private:
  struct TRunningWait {
    TPumpingWait* wait;
    const timer_proc::TTimerJob* job;
    bool timedOut = false;
    bool cancelled = false;
  };
  std::vector<TRunningWait*> waits_;  // the running waits, innermost last
};

/// The three bench device objects the channel list holds.
enum class TBenchKind { CU6804M, CU7009, Omikron };

using TBenchFactory = std::function<std::unique_ptr<TCUManage>(TBenchKind)>;

/// Installs the factory that makes the bench drivers; an empty one restores the built-in factory,
/// whose objects refuse every operation with "Драйвер этой установки ещё не подключён к программе".
void SetBenchFactory(TBenchFactory factory);
/// A bench device object of the given kind from the factory in force; never null (a factory that
/// gives nothing is answered with the refusing object).
std::unique_ptr<TCUManage> MakeBenchDevice(TBenchKind kind);
