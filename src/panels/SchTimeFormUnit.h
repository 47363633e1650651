#pragma once
// The meter time panel: the computer's and the meter's clocks ticking once a second, the meter's
// zone and summer-time settings as last read, and the query that reads them. The meter clock shown
// runs on from the last measured difference; the one-second job only redraws, it never talks to
// the meter.

#include <QString>

#include "comm/TimerProc.h"
#include "shell/MeterTimePanel.h"
#include "shell/ScrollWindow.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TAllChannelsZovSc;
class TDrvZOVSC;
class TSchZovSc;

/// The index into TimeZoneNames of the computer's standard zone at `now` (local days): the whole
/// hours east of UTC, truncated toward zero, plus 12. Outside 0..24 for zones beyond +-12 hours.
int ComputePcZoneIndex(TDateTime now);

class TSchTimeForm : public TScrollWindow, public TMeterTimePanel {
  Q_OBJECT

 public:
  explicit TSchTimeForm(QWidget* parent = nullptr);
  ~TSchTimeForm() override;

  int PcZoneIndex = 12;
  timer_proc::TTimerJob ClockJob;

  QLabel *TimeCompLabel, *TimeSchLabel, *LastReadTimeLabel, *DaySpringLabel, *DayWinterLabel, *DSTDeviation,
      *TZLabel, *ChangeSezonEnLabel, *TekSezonLabel;
  QPlainTextEdit* Memo1;
  QComboBox* TZComboBox;
  QPushButton *QTimeButton, *SetTimeButton, *CorrTimeButton, *Button1, *SetUserPrmButton, *SetTimeParButton;

  /// The default settings' note, the full redraw, then the one-second job.
  void FormShow(QObject* sender) override;
  /// Stops the one-second job.
  void FormHide(QObject* sender) override;
  /// The tree moved to another meter while the panel stays shown: the full redraw.
  void CurrentObjectChanged() override;
  /// Redraws the two clock lines.
  void OnClockTimer(timer_proc::TTimerJob& job);
  /// Redraws every read-out from the selected meter's object; no exchange.
  void ShowTimeData() override;
  /// Reads the clock and the time settings in one session under the progress window, then
  /// redraws; true only when everything went through and the session closed.
  bool QueryTimeData();
  void QTimeButtonClick();

  // Setting and correcting the meter clock; each takes the selected meter, its channel's driver
  // and the channel list once at its start and works on them to its end.
  void SetTimeButtonClick();
  void CorrTimeButtonClick();
  void Button1Click();
  void SetTimeParButtonClick();
  void SetUserPrmButtonClick();
  /// The clock setting of SetTimeButtonClick without its question and with a progress step per
  /// exchange, for the verification run (registered as its hook while the panel exists).
  void SetTimeInPoverka();
  /// The immediate correction without its question, its redraw and its success box.
  void CorrTime();

 private:
  class TClockRun;
  /// Steps 6 to 11 of the clock setting: the season settings read back and rewritten, the clock
  /// set, the family pause, the final query. `positions`: step the progress bar 2..11.
  void WriteBackSeasonAndSetClock(TClockRun& run, bool positions);
  /// The two corrections: `delayed` picks the millisecond one; `quiet` is CorrTime's form.
  void RunCorrection(const QString& question, bool delayed, bool quiet);
  /// Writes what the time parameters dialog left after OK; false when a step stopped.
  void WriteDialogChoice(TClockRun& run);
  /// While a handler exchanges (nested: a handler's own query does not enable them early).
  void HoldExchangeButtons();
  void ReleaseExchangeButtons();
  int ExchangeDepth = 0;

  TSchZovSc* Meter() const;
  /// The two clock lines; true when the meter time is shown.
  bool ShowClocks(const TSchZovSc* meter);
  void BuildControls();
};

extern TSchTimeForm* SchTimeForm;
