#pragma once
// The machinery the full and the reduced parameter read share: one run of a read (its failure
// rule, its label and bar, the values it gathers and stores together at the end) and the steps
// both reads send. The full read shows a box for a failed step and goes on unless the failure is
// fatal; the reduced read ends at the first failure without a box.

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "model/Schzovsc.h"
#include "platform/DateTime.h"

class TStepReporter;

namespace params_read {

/// The values the read gathers while it runs and stores together when it comes to its end. A step
/// that did not run for the family, or failed without ending the read, leaves its zero here.
struct TWorkingValues {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint8_t address = 0;
  QString pointName;
  std::uint16_t commercialInterval = 0;
  std::uint16_t technicalInterval = 0;
  std::uint8_t lastAccessLevel = 0;
  TDateTime lastAccessTime = 0;
  std::uint32_t runTime = 0;
  TDateTime productionDate = 0;
  std::uint8_t tsState = 0;
  std::uint32_t energyLimit = 0;
  float maxPowerThreshold = 0;
  std::array<std::uint32_t, TSchZovSc::TsDebounceCount> debounce{};
  QString md5;
  double lossInterval = 0;
  std::uint32_t lossCount = 0;
};

enum class TReadKind {
  Full,   ///< boxes, the error flag, only fatal failures end the read
  Group,  ///< no boxes, the first failure ends the read
};

/// The text of a meter object that no channel has taken: it has no line to talk on.
inline const QString NoChannelText = TBaseSchZovSc::ChannelMissingText();

/// Family-0 software from which the meter keeps its verification date.
inline constexpr std::uint8_t VerificationDateMinor = 16;
/// Family-2 software from which the meter gives its software check sum.
inline constexpr std::uint8_t ChecksumMajor = 3;

/// The smallest date of the date type, 0100-01-01: a verification date the meter did not give.
inline constexpr TDateTime SmallestDate = -657434.0;

/// The production date of a family-7 meter from its factory number (characters 7..8 the two-digit
/// year, 9..10 the week from 2018 on or else the month). A year at or above `yearLimit` gives the
/// year only, with the date 2000-01-01. False (date 2000-01-01) when the characters do not form a
/// date; `yearOnly` and `year` are then left as they were.
bool ProductionDateFromFactoryNumber(const QString& number, int yearLimit, TDateTime& date,
                                     std::uint8_t& yearOnly, std::int32_t& year);

/// Sets the capability flags that the identity decides: the words of its feature list and the
/// modifications Q and T.
void SetIdentityFlags(TSchZovSc& meter);

/// A probe whose answer sets a capability flag.
struct TProbeFlag {
  int (*probe)(TSchZovSc&);
  TSchZovSc::TFlagMember flag;
};
/// The capability probes in the order the parameter read sends them, the display probe last.
std::span<const TProbeFlag> CapabilityProbes();

/// One run of a parameter read. Each step returns false when the read must end now; the error
/// text then holds why.
class TParamsRun {
 public:
  TParamsRun(TSchZovSc& meter, QString& error, TStepReporter* steps, TReadKind kind);

  int Family() const { return meter_.DevInfo.GetFamily(); }
  bool IsFull() const { return kind_ == TReadKind::Full; }
  bool ErrorFlag() const { return errorFlag_; }
  TWorkingValues& Values() { return values_; }
  TSchZovSc& Meter() { return meter_; }
  TDrvZOVSC& Drv() { return drv_; }
  QString& Error() { return error_; }
  TStepReporter* Steps() { return steps_; }

  void Caption(const QString& text);
  void Advance(int n = 1);
  void GrowMaximum(int n);

  /// A step's result. Full read: a failure shows its box with the error text, sets the error flag
  /// and ends the read only when IsFatalReadResult says so. Reduced read: any failure ends it.
  bool Check(int result, const QString& boxCaption);
  /// The same for a failed step that reports no code: only its text can make it fatal.
  bool CheckUncoded(const QString& boxCaption);
  /// A step whose result does not matter: the read goes on unless the user cancelled it (the
  /// step's text then becomes the read's error text).
  bool IgnoreUnlessCancelled(int result, const QString& text);
  /// Ends the read with the read's own message.
  bool Stop(const QString& text);
  /// One plain step: the caption goes on the label, `request()` gives the driver's result, which is
  /// checked (Check, with the caption as the box caption), and the bar moves on when the read goes on.
  template <class Request>
  bool Ask(const QString& caption, Request&& request) {
    Caption(caption);
    if (!Check(request(), caption)) return false;
    Advance();
    return true;
  }

  // Steps both reads have, in the order they run.
  bool ReadIdentity();
  bool ReadAddress();
  bool ReadVersion();
  bool ReadRatios();
  bool ReadPointName();
  bool ReadCommercialInterval();
  bool ReadTechnicalInterval(bool run);
  bool ReadSessionTimeout();
  /// The level and time of the previous connection; a level the meter cannot have had ends the read.
  bool ReadPreviousAccess();
  bool ReadRunTime();
  bool ReadProductionDate();
  bool ReadVerificationMode();
  /// The flags of the identity's feature list and of the probes.
  bool SetCapabilityFlags();
  /// The pending intervals are taken as the ones in force until the meter is asked for them.
  void TakeIntervalsInForce();
  bool ReadGroupAddress();
  bool ReadConnectionScheme(bool run);
  bool ReadChecksum(bool run);
  /// Stores the gathered values in the meter object.
  void StoreValues();
  bool ReadChannelSettings();

 private:
  bool ReadChannelsByParameters();
  bool ReadChannelsBySpeedCodes();

  TSchZovSc& meter_;
  TDrvZOVSC& drv_;
  QString& error_;
  TStepReporter* steps_;
  const TReadKind kind_;
  bool errorFlag_ = false;
  TWorkingValues values_;
};

}  // namespace params_read

/// The probes with the driver's result code, so that a read running them can tell the user's cancel
/// from a function the meter lacks. A probe that sends nothing gives NotProbed when it answers false.
namespace params_probe {
inline constexpr int NotProbed = -1;
int ChannelParameters(TSchZovSc& meter);
int DisplayWithRatios(TSchZovSc& meter);
int JournalInitiative(TSchZovSc& meter);
int TsModule(TSchZovSc& meter);
int TuModule(TSchZovSc& meter);
int EthernetInitiative(TSchZovSc& meter);
int GsmInitiative(TSchZovSc& meter);
int GsmSignalLevel(TSchZovSc& meter);
}  // namespace params_probe
