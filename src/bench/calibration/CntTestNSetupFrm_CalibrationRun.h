#pragma once
// The calibration run of the bench form: the run's log file and progress window, the bench made
// ready, every bound meter checked, prepared (RS-485 channels, firmware, access level) and
// identified, then the ticked steps, the bench brought back and each meter's written registers
// read back after a reset, a table of the registers and the verdict.
//
// The run is one object so that the phases share its state (progress position, error text, the
// voltage class of the meters) and so that every way out closes and detaches the log file.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/DateTime.h"

class ClsAnyFile;
class TAllChannelsZovSc;
class TCUManage;
class TCntTestNSetupForm;
class TSchZovSc;
struct TRs485ChannelSettings;

namespace calibration {

/// A step operation for checklist items 1..7; true lets the run go on. Empty: the form's own steps.
using TStepOperation = std::function<bool(int item)>;

/// The progress text and the form's operation of a checklist item 1..7.
QString StepProgressText(int item);

/// The record the run wants in a serial channel: no inter-frame delay, protocol 0, the speed's
/// code, 8 data bits without parity and one stop bit, an answer delay of 2000.
TRs485ChannelSettings WantedChannelSettings(std::int32_t baudRate);

/// "%20s": right-aligned in 20 characters, a longer text kept whole.
QString Column20(const QString& text);
/// A written register's value as the check shows it: the float of an LSB register in fixed
/// notation with 10 decimals, any other register as a signed decimal.
QString RegisterValueText(int code, std::uint32_t value);

class TCalibrationRun {
 public:
  TCalibrationRun(TCntTestNSetupForm& form, std::uint32_t mask, TStepOperation steps = {});
  /// Closes the run's log file and detaches it from the form.
  ~TCalibrationRun();
  TCalibrationRun(const TCalibrationRun&) = delete;
  TCalibrationRun& operator=(const TCalibrationRun&) = delete;

  /// The whole run.
  void Run();

  // ---- Phases, public for the tests of their edge cases --------------------------------------
  /// Opens the run's log file under "Настройка/<yyyy mm>/<dd>/"; false after a red line and a box.
  bool OpenLog();
  /// Writes the wanted record into serial channels 1 and 2 where the meter has them and differs;
  /// true when at least one write succeeded. Only a record the meter took is kept in the object.
  bool SetupRs485(TSchZovSc& meter, std::int32_t baudRate);
  /// The ticked steps 1..7 in checklist order, until one returns false (or throws).
  void RunSteps();
  /// The reset, read-back and test-register check of every bound meter; false when the run ended.
  bool CheckMeters();
  /// The register table (unless the meters wrote different numbers of registers) and the verdict.
  void ReportRegisters();

  /// A register read back differently, or a meter that was not reset.
  bool WriteFailure = false;

 private:
  bool Prepare();
  bool PrepareMeter(TSchZovSc& meter, unsigned index);
  bool InformMeter(TSchZovSc& meter, unsigned index);
  bool Reidentify();
  bool BenchAfterSteps();
  bool CheckMeter(TSchZovSc& meter);
  void EndChecks();

  bool OpenMeterChannel(TSchZovSc& meter);
  bool OpenMeterSession(TSchZovSc& meter, const QString& failure, bool boxFirstLine);
  bool CloseMeterSession(TSchZovSc& meter);
  bool CheckIdentity(TSchZovSc& meter, unsigned index, bool boxWhole);
  bool ReadReleaseDate(TSchZovSc& meter);
  void LogIdentity(TSchZovSc& meter);
  void ReadVersion(TSchZovSc& meter);
  void RequestParams(TSchZovSc& meter);

  bool ItemChecked(int item) const { return (mask_ >> item) & 1u; }
  bool FirmwareItemLive() const;
  void ProgressStep(const QString& text, bool newLine = false);
  void ShowProgress(const QString& text);
  void Log(const QString& text, bool newLine = false);
  void LogHeader(TSchZovSc& meter);
  /// EndProgress, a red line with `text` and a box with `box` (`text` when empty).
  void Fail(const QString& text, const QString& box = QString());
  void Box(const QString& text);
  bool Delay(int ms);
  static QString Header(const TSchZovSc& meter);
  static QString MeterPlace(const TSchZovSc& meter);
  unsigned MeterCount() const;
  TSchZovSc* Meter(unsigned index) const;

  TCntTestNSetupForm& form_;
  TAllChannelsZovSc* channels_;
  TCUManage* bench_;
  std::uint32_t mask_;
  TStepOperation steps_;
  std::unique_ptr<ClsAnyFile> log_;
  TDateTime start_ = 0;
  bool withoutBench_ = false;
  bool highVoltage_ = true;
  int familyBefore_ = 0;
  bool onlyClock_ = true;
  int maximum_ = 0;
  int position_ = 0;
  QString text_;
  QString error_;
};

/// The run for the items of `mask` (bit k: checklist item k); item 0 is also looked at on its box.
void RunCalibration(TCntTestNSetupForm& form, std::uint32_t mask, TStepOperation steps = {});

}  // namespace calibration
