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

 private:
  TSchZovSc* Meter() const;
  /// The two clock lines; true when the meter time is shown.
  bool ShowClocks(const TSchZovSc* meter);
  /// The query and the five clock buttons together.
  void EnableExchangeButtons(bool enabled);
  void BuildControls();
};

extern TSchTimeForm* SchTimeForm;
