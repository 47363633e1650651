// Current values of the meter object: the 26 instantaneous values, the symmetrical components, the
// loss coefficient, the FLASH protection flag and the texts the panels and reports show for them;
// and how the meter watches and shows them: measurement and loss thresholds, display settings.

#include <bit>
#include <cstdint>

#include "driver/CurrentValues.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/CatalogueDescriptors.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"

using meter_steps::Say;
using meter_steps::Step;

namespace {

constexpr int FirstSymmetricalParameter = 29;
/// Family-0 meters before this minor version know only the one-value request.
constexpr int AllValuesRequestMinor = 10;
/// Elements of the by-mask buffer: parameters 1..37, of which 27 and 28 do not exist.
constexpr int MaskBufferCount = 37;
constexpr std::uint32_t MissingFloatBits = 0xFFFFFFFFu;
/// Class 9 objects 6..23 hold the 18 thresholds.
constexpr int FirstThresholdObject = 6;
constexpr int LossThresholdGroups = 3;
/// The driver's result when the user cancels a request.
constexpr int CancelledCode = 17;

const QString AllValuesCaption = QStringLiteral("Запрос мгновенных данных:");

QString RequestCaption(const TParamInf& row) {
  return QStringLiteral("Запрос : ") + ParamCaptionWithPhase(row);
}

QString DoubleText(double value, int decimals) {
  return IsMissingValue(value) ? QStringLiteral("----") : FloatToFixed(value, decimals);
}

}  // namespace

bool TSchZovSc::ReadInstantValues(QString& error, TStepReporter* steps) {
  if (!ReadParametersFirst(error, steps)) return false;
  double values[InstantValueCount] = {};
  if (DevInfo.GetFamily() == 0 && FirmwareMinor < AllValuesRequestMinor) {
    for (int n = 1; n <= InstantValueCount; ++n) {
      Say(steps, RequestCaption(InstantValueDescs[std::size_t(n - 1)]));
      if (Driver->ReadCurrentValue(Address, n, error, values[n - 1]) != 0) return false;
      Step(steps, 1);
    }
  } else {
    Say(steps, AllValuesCaption);
    if (Driver->ReadAllCurrentValues(Address, error, values) != 0) return false;
    Step(steps, InstantValueCount);
  }
  InstantReadTime = Clock().Now();
  std::copy(std::begin(values), std::end(values), InstantValues.begin());
  return true;
}

bool TSchZovSc::ReadInstantValuesByMask(const std::vector<std::uint8_t>& mask, QString& error,
                                        TStepReporter* steps) {
  if (mask.empty()) return true;
  double values[MaskBufferCount];
  std::fill(std::begin(values), std::end(values), MissingValueMarker());
  Say(steps, AllValuesCaption);
  if (Driver->ReadCurrentValuesByMask(Address, mask.data(), static_cast<int>(mask.size()), error, values) !=
      0)
    return false;
  Step(steps, 4 * static_cast<int>(mask.size()));
  InstantReadTime = Clock().Now();
  std::copy(values, values + InstantValueCount, InstantValues.begin());
  const int firstSymmetrical = FirstSymmetricalParameter - 1;
  std::copy(values + firstSymmetrical, values + firstSymmetrical + SymmetricalValueCount,
            SymmetricalValues.begin());
  return true;
}

bool TSchZovSc::ProbeSymmetricalComponents() {
  double scratch = 0;
  QString ignored;
  HasSymmetricalValues = Driver->ReadCurrentValue(Address, FirstSymmetricalParameter, ignored, scratch) == 0;
  return HasSymmetricalValues != 0;
}

bool TSchZovSc::ProbeLossCoefficient() {
  QString ignored;
  HasLossCoefficient = Driver->ReadLossProfileState(Address, ignored) == 0;
  return HasLossCoefficient != 0;
}

bool TSchZovSc::ReadSymmetricalComponents(QString& error, TStepReporter* steps) {
  if (!ReadParametersFirst(error, steps)) return false;
  std::array<double, SymmetricalValueCount> values{};
  const int family = DevInfo.GetFamily();
  if (family == 2 || family == 7) {
    for (int k = 0; k < SymmetricalValueCount; ++k) {
      Say(steps, RequestCaption(SymmetricalComponentDescs[std::size_t(k)]));
      if (Driver->ReadCurrentValue(Address, FirstSymmetricalParameter + k, error, values[std::size_t(k)]) !=
          0)
        return false;
      Step(steps, 1);
    }
  }
  InstantReadTime = Clock().Now();
  SymmetricalValues = values;
  return true;
}

bool TSchZovSc::ReadLossCoefficient(QString& error, TStepReporter* steps) {
  const int family = DevInfo.GetFamily();
  if (family == 2 || family == 7) {
    Say(steps, RequestCaption(LossCoefficientDesc[0]));
    if (Driver->ReadLossProfileState(Address, error) != 0) return false;
    Step(steps, 1);
  }
  // Families 0 and 1 have no request of their own: the probe has just left the value in the driver.
  InstantReadTime = Clock().Now();
  LossCoefficient = Driver->LossProfile.LossCoefficient;
  return true;
}

int TSchZovSc::ReadFlashUnprotectedFlag(bool& unprotected, QString& error) {
  int flag = 0;
  const int result = Driver->ReadFlashUnprotectedFlag(Address, error, flag);
  // A failed read says nothing about the protection: the stored flag and the caller's stay as they were.
  if (result == 0) {
    unprotected = flag != 0;
    FlashUnprotected = unprotected ? 1 : 0;
  }
  return result;
}

QString TSchZovSc::FormatInstantValue(int n, int decimals) const {
  if (n < 1 || n > InstantValueCount) return QStringLiteral("----");
  return DoubleText(InstantValues[std::size_t(n - 1)], decimals);
}

QString TSchZovSc::FormatSymmetricalValue(int index, int decimals) const {
  if (index < 0 || index >= SymmetricalValueCount) return QStringLiteral("----");
  return DoubleText(SymmetricalValues[std::size_t(index)], decimals);
}

QString FormatInstantFloat(const TSchZovSc& meter, int index, int decimals) {
  // The single-precision block holds the loss coefficient only.
  if (index != 0) return QStringLiteral("----");
  const float value = meter.LossCoefficient;
  if (std::bit_cast<std::uint32_t>(value) == MissingFloatBits) return QStringLiteral("----");
  return FloatToFixed(static_cast<double>(value), decimals);
}

bool TSchZovSc::IsInstantValueMissing(int n) const {
  if (InstantReadTime == 0 || n < 1 || n > InstantValueCount) return true;
  return IsMissingValue(InstantValues[std::size_t(n - 1)]);
}

bool TSchZovSc::ReadThresholds(QString& error, TStepReporter* steps) {
  const int family = DevInfo.GetFamily();
  std::array<float, ThresholdCount> thresholds{};  // family 7 keeps none: stored as zeros
  if (family != 7) {
    for (int k = 0; k < ThresholdCount; ++k) {
      Say(steps, QStringLiteral("Запрос порога"));
      if (Driver->ReadThreshold(Address, FirstThresholdObject + k, error, thresholds[std::size_t(k)]) != 0)
        return false;
      Step(steps, 1);
    }
  }

  // The loss part never fails the read, except on the user's cancel; a group that is not answered
  // keeps the values it had.
  std::array<TLossThresholdRange, LossThresholdGroups> loss = LossThresholds;
  std::uint8_t lossUnsupported = LossUnsupported;
  QString lossText;
  const int support = Driver->CheckLossProfileSupport(Address, lossText);
  if (support == CancelledCode) {
    error = lossText;
    return false;
  }
  if (support == 0) {
    bool anyFailed = false;
    for (int group = 1; group <= LossThresholdGroups; ++group) {
      Say(steps, QStringLiteral("Запрос порога потерь"));
      double rangeEnd = 0;
      double rangeBegin = 0;
      const int result = Driver->ReadLossProfileThresholds(Address, lossText, rangeEnd, rangeBegin, group);
      if (result == CancelledCode) {
        error = lossText;
        return false;
      }
      Step(steps, 1);
      if (result == 0)
        loss[std::size_t(group - 1)] = {rangeEnd, rangeBegin};
      else
        anyFailed = true;
    }
    lossUnsupported = anyFailed ? 1 : 0;
  }

  Thresholds = thresholds;
  LossThresholds = loss;
  LossUnsupported = lossUnsupported;
  ThresholdsReadTime = Clock().Now();
  return true;
}

bool TSchZovSc::ReadDisplaySettings(QString& error, TStepReporter* steps) {
  if (!ReadParametersFirst(error, steps)) return false;
  const int family = DevInfo.GetFamily();
  // Family 7 has none of these settings: its block is stored as zeros.
  std::array<std::uint8_t, 5> mask{};
  std::uint8_t period = 0;
  std::uint32_t returnTime = 0;
  if (family != 7) {
    Say(steps, QStringLiteral("Запрос маски параметров выводимых на дисплей счетчика"));
    if (Driver->ReadDisplayedParamsMask(Address, error, mask) != 0) return false;
    Step(steps, 1);
    Say(steps, QStringLiteral("Запрос периода смены параметров выводимых на дисплей счетчика"));
    if (Driver->ReadAutoScrollPeriod(Address, error, period) != 0) return false;
    Step(steps, 1);
    Say(steps, QStringLiteral("Запрос времени возврата в режим листания параметров"));
    if (Driver->ReadAutoScrollReturnTime(Address, error, returnTime) != 0) return false;
    Step(steps, 1);
  }
  if (family == 1 || family == 2) {
    Say(steps, QStringLiteral("Запрос времени подстветки индикатора"));
    std::uint32_t backlight = 0;
    if (Driver->ReadBacklightTime(Address, error, backlight) != 0) return false;
    BacklightTime = static_cast<std::int32_t>(backlight);
  }

  EnergyModulusFlag = -1;
  EnergyModulusMode = -1;
  bool modulusKnown = false;
  bool modeKnown = false;
  switch (family) {
    case 0:
      modeKnown = FirmwareMinor >= 15;
      break;
    case 1:
      modulusKnown = FirmwareMinor >= 14;
      modeKnown = FirmwareMinor >= 15;
      break;
    case 2:
    case 7:
      modulusKnown = modeKnown = true;
      break;
    default:
      break;
  }
  if ((modulusKnown || modeKnown) && family != 7) {
    Say(steps, QStringLiteral("Запрос маски отображения энергии"));
    std::uint8_t energyMask = 0;
    if (Driver->ReadEnergyModulusDisplayMask(Address, error, energyMask) != 0) return false;
    if (modulusKnown) EnergyModulusFlag = energyMask & 1;
    if (modeKnown) EnergyModulusMode = (energyMask >> 1) & 7;
  }

  DisplayMask = mask;
  DisplayScrollPeriod = period;
  DisplayReturnTime = returnTime;
  DisplayReadTime = Clock().Now();
  return true;
}
