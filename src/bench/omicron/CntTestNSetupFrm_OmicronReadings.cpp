// What the meters on the bench measure, read for the checks of a scripted verification and for the
// mains-frequency check of the voltage test.
#include <algorithm>

#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/MeterSelection.h"
#include "driver/DriverCatalogueTexts.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace {

const QString CancelText = QStringLiteral("Операция отменена пользователем!");
const QString FrequencyCaption = QStringLiteral("Частота сети (Гц)");
const QString ActivePowerCaption = QStringLiteral("Мгновенная активная мощность (Вт)");
const QString ReactivePowerCaption = QStringLiteral("Мгновенная реактивная мощность (вар)");
const QString ApparentPowerCaption = QStringLiteral("Полная мощность (ВА)");
const QString VoltageCaption = QStringLiteral("Среднеквадратическое значение напряжения (В)");
const QString CurrentCaption = QStringLiteral("Среднеквадратическое значение тока (А)");
const QString TemperatureCaption = QStringLiteral("Температура внутри счетчика (°C)");
/// Family whose powers are read on the secondary side of the transformers.
constexpr int TransformerFamily = 7;
/// The scan over the instantaneous values goes no further than parameter 25.
constexpr int LastScannedParameter = 25;

/// Decimals of instantaneous value `parameter` in the readings: the currents 4, parameter 25 none,
/// all others 3.
int ReadingDecimals(int parameter) {
  if (parameter >= 17 && parameter <= 19) return 4;
  if (parameter == 25) return 0;
  return 3;
}

/// A failed meter exchange: -2 for the operator's cancel, -1 for anything else.
double FailedReading(const QString& error, bool& cancelled) {
  cancelled = error.contains(CancelText);
  return cancelled ? -2.0 : -1.0;
}

/// Where one reading goes: the entry of a readings field and its validity flag.
template <std::size_t N>
struct TReadingSlots {
  std::array<double, N>& values;
  std::array<bool, N>& valid;
  std::size_t next = 0;
  /// Stores into the next entry; false when every entry is taken (the meter lists more values than
  /// the readings have room for: the rest are not stored).
  bool Put(double value, bool delivered) {
    if (next >= N) return false;
    values[next] = value;
    valid[next] = delivered;
    ++next;
    return true;
  }
};

}  // namespace

int TCntTestNSetupForm::ReadMetersCurrentData(unsigned first) {
  AddLog(QStringLiteral("Запрос данных со счетчиков."), false, clWindowText);
  TCUManage* bench = ActiveBench();
  const std::size_t count = bench != nullptr ? bench->BoundMeters.size() : 0;
  // Outside a run the readings may not have been made for the bound meters yet.
  const auto room = [count](auto& list) {
    if (list.size() < count) list.resize(count);
  };
  room(MeterPowerReadings);
  room(MeterApparentPowerReadings);
  room(MeterVoltageReadings);
  room(MeterCurrentReadings);
  room(MeterFrequencyReadings);
  room(MeterTotalPowerReadings);
  room(MeterReadingsValid);
  // The meters this reading did not reach keep the values of the reading before, which no check may
  // take for this point's.
  const auto unreached = [this, count](std::size_t from) {
    for (std::size_t q = from; q < count; ++q) MeterReadingsValid[q] = {};
  };

  for (std::size_t q = first; q < count; ++q) {
    AddLog(q < MeterCaptions.size() ? MeterCaptions[q] : QString(), false, clWindowText);
    TSchZovSc* meter = GetBoundMeter(static_cast<unsigned>(q));
    if (meter != nullptr && GetChannels() != nullptr) verification::MakeMeterCurrent(*GetChannels(), meter);
    QString error;
    if (meter == nullptr || meter->OpenSession(error, true) != 0 || !meter->ReadInstantValues(error, nullptr) ||
        (meter->ProbeSymmetricalComponents() && !meter->ReadSymmetricalComponents(error, nullptr)) ||
        (meter->ProbeLossCoefficient() && !meter->ReadLossCoefficient(error, nullptr))) {
      unreached(q);
      bool cancelled = false;
      const double result = FailedReading(error, cancelled);
      if (cancelled) RunCancelled = true;
      return static_cast<int>(result);
    }
    if (meter->CloseSession(error, true) != 0) {
      unreached(q);
      return -1;
    }

    TMeterReadingsValid valid;
    std::array<double, 6> read{};  // P1, P2, P3, Q1, Q2, Q3 as the meter lists them
    TReadingSlots<6> powers{read, valid.Power};
    TReadingSlots<4> apparent{MeterApparentPowerReadings[q], valid.ApparentPower};
    TReadingSlots<3> voltages{MeterVoltageReadings[q], valid.Voltage};
    TReadingSlots<3> currents{MeterCurrentReadings[q], valid.Current};
    TReadingSlots<2> totals{MeterTotalPowerReadings[q], valid.TotalPower};
    // The powers of a transformer meter are those on the primary side.
    const bool transformer = meter->DevInfo.GetFamily() == TransformerFamily;
    const auto primary = [&](double value) {
      return transformer ? value * double(meter->CurrentRatio.Value) * double(meter->VoltageRatio.Value) : value;
    };
    for (int r = 1; r <= LastScannedParameter; ++r) {
      const QString& caption = InstantValueDescs[std::size_t(r - 1)].Name;
      if (caption == TemperatureCaption) break;
      const QString text = meter->FormatInstantValue(r, ReadingDecimals(r));
      double value = 0.0;
      // A value the meter did not deliver ("----") is stored as 0 and flagged.
      const bool delivered = TryStrToFloat(text, value);
      if (!delivered) value = 0.0;
      const bool power = caption == ActivePowerCaption || caption == ReactivePowerCaption;
      if (caption == ApparentPowerCaption) {
        const bool total = apparent.next == 3;
        if (apparent.Put(primary(value), delivered))
          AddLog((total ? QStringLiteral("Полная суммарная мощность: ") : QStringLiteral("Полная мощность: ")) + text,
                 false, clWindowText);
      } else if (r % 4 != 0 || caption == VoltageCaption || caption == CurrentCaption ||
                 caption == FrequencyCaption) {
        if (power) {
          powers.Put(primary(value), delivered);
          AddLog((caption == ActivePowerCaption ? QStringLiteral("Мгновенная активная мощность: ")
                                                : QStringLiteral("Мгновенная реактивная мощность: ")) +
                     text,
                 false, clWindowText);
        } else if (caption == VoltageCaption) {
          voltages.Put(value, delivered);
          AddLog(QStringLiteral("Среднеквадратическое значение напряжения: ") + text, false, clWindowText);
        } else if (caption == CurrentCaption) {
          currents.Put(value, delivered);
          AddLog(QStringLiteral("Среднеквадратическое значение тока: ") + text, false, clWindowText);
        } else if (caption == FrequencyCaption) {
          MeterFrequencyReadings[q] = value;
          valid.Frequency = delivered;
          AddLog(QStringLiteral("Частота сети: ") + text, false, clWindowText);
        }
      } else if (power) {
        const bool active = totals.next == 0;
        if (totals.Put(primary(value), delivered))
          AddLog((active ? QStringLiteral("Суммарная мгновенная активная мощность: ")
                         : QStringLiteral("Суммарная мгновенная реактивная мощность: ")) +
                     text,
                 false, clWindowText);
      }
    }
    // -0.000 would print with its sign in the protocol; then the meter's order P1, P2, P3, Q1, Q2, Q3
    // becomes P1, Q1, P2, Q2, P3, Q3.
    for (double& value : read)
      if (value == 0.0) value = 0.0;
    std::array<bool, 6> delivered = valid.Power;
    for (std::size_t phase = 0; phase < 3; ++phase) {
      MeterPowerReadings[q][2 * phase] = read[phase];
      MeterPowerReadings[q][2 * phase + 1] = read[phase + 3];
      valid.Power[2 * phase] = delivered[phase];
      valid.Power[2 * phase + 1] = delivered[phase + 3];
    }
    MeterReadingsValid[q] = valid;
  }
  return 0;
}

double TCntTestNSetupForm::ReadMeterFrequency(unsigned index) {
  AddLog(QStringLiteral("Запрос частоты со счетчика."), false, clWindowText);
  TSchZovSc* meter = GetBoundMeter(index);
  if (meter == nullptr) return -1.0;
  // The progress window's Cancel stops the current channel's exchange: this meter's.
  if (GetChannels() != nullptr) verification::MakeMeterCurrent(*GetChannels(), meter);

  QString error;
  bool cancelled = false;
  // The session stays open: the caller goes on talking to the meter.
  if (meter->OpenSession(error, true) != 0 || !meter->ReadInstantValues(error, nullptr) ||
      (meter->ProbeSymmetricalComponents() && !meter->ReadSymmetricalComponents(error, nullptr))) {
    const double result = FailedReading(error, cancelled);
    if (cancelled) RunCancelled = true;
    return result;
  }

  for (int parameter = 1; parameter <= LastScannedParameter; ++parameter) {
    if (InstantValueDescs[std::size_t(parameter - 1)].Name != FrequencyCaption) continue;
    double value = 0.0;
    // A value the meter did not deliver reads "----": no frequency to compare with.
    if (!TryStrToFloat(meter->FormatInstantValue(parameter, ReadingDecimals(parameter)), value)) return -1.0;
    return static_cast<float>(value);
  }
  return -1.0;
}
