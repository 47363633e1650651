// The configuration editor: TS inputs, TU output and switch object (fill, write). The debounce
// times and the switch object's timing are checked together before the debounce goes out; the
// energy limit is converted with the ratios the meter holds at that moment.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

#include "driver/Drvzovsc.h"
#include "driver/TelecontrolRecords.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/CheckCaptions.h"

namespace {

constexpr std::uint32_t InversionBit = 0x80000000u;
constexpr int TsInputRows = 4;

QString Numbered(const char* stem, int i, bool profile) {
  return QString::fromLatin1(stem) + QString::number(i) + (profile ? QStringLiteral("_Cfg") : QString());
}

bool FloatsDiffer(double a, double b) {
  return std::fabs(static_cast<float>(a) - static_cast<float>(b)) > kFloatTolerance;
}

/// The switch object's rows after the object number, in descriptor order; each travels as its
/// number minus 1.
const char* const TuNumberRows[] = {"FNumberOnObj1TU",  "FNumberOffObj1TU",  "FNumberOppUObj1TS",
                                    "FNumberOnObj1TS", "FNumberOffObj1TS", "FNumberProtectObj1TS"};

}  // namespace

void TFrmParams::FillTsTuRows() {
  const TSchZovSc& m = *FMeter;
  const std::int32_t use = m.TuDescriptorInfo;
  const int n = m.DevInfo.GetTsInputCount();
  const int outputs = m.DevInfo.GetTuOutputCount();
  SetRowEditable(Row(QStringLiteral("FUsingTSTU_Cfg")), use >= 0);
  SetRowValue(QStringLiteral("FUsingTSTU"), use != 0);
  if (use < 0) SetRowValue(QStringLiteral("FUsingTSTU_Cfg"), true);

  SetRowValue(QStringLiteral("FChatterTS1"), static_cast<qint64>(m.TsDebounce[0] & ~InversionBit));
  SetRowPairApplicable(QStringLiteral("FInversionTS1"), use >= 0);
  if (use >= 0) SetRowValue(QStringLiteral("FInversionTS1"), (m.TsDebounce[0] & InversionBit) != 0);
  for (int k = 2; k <= TsInputRows; ++k) {
    SetRowPairApplicable(Numbered("vgcTS", k, false), n >= k);
    if (n < k) continue;
    const std::uint32_t word = m.TsDebounce[static_cast<std::size_t>(k - 1)];
    SetRowValue(Numbered("FChatterTS", k, false), static_cast<qint64>(word & ~InversionBit));
    SetRowValue(Numbered("FInversionTS", k, false), (word & InversionBit) != 0);
  }

  SetRowPairApplicable(QStringLiteral("vgcOutputTU"), outputs <= 1);
  if (outputs <= 1) {
    // "No limit" fills as a ticked limit of 0 kWh, the write's own form of it: the pulse value
    // converted to kWh would travel to other meters as a finite limit.
    const bool unlimited = m.EnergyLimit == TSchZovSc::NoEnergyLimit;
    SetRowValue(QStringLiteral("FUseLimitEnergyTU"), m.EnergyLimit != 0);
    SetRowValue(QStringLiteral("FLimitEnergyTU"),
                unlimited ? 0.0 : static_cast<double>(static_cast<float>(m.PulsesToValue(m.EnergyLimit, false))));
    SetRowValue(QStringLiteral("FUseThresholdActivePowerTU"), m.MaxPowerThreshold != 0.0);
    SetRowValue(QStringLiteral("FThresholdActivePowerTU"), m.MaxPowerThreshold);
  }

  SetRowPairApplicable(QStringLiteral("FTypeObjTU"), outputs != 0);
  if (outputs == 0) return;
  const bool breaker = !m.TuDescriptors1.empty();
  SetRowValue(QStringLiteral("FTypeObjTU"), breaker ? 1 : 0);
  if (!breaker) return;
  const std::array<std::uint8_t, TDescriptorTU1::Size> d = m.TuDescriptors1.front().Encode();
  SetRowValue(QStringLiteral("FNumberObj1TU"), int(d[0]));
  SetRowValue(QStringLiteral("FNumberObj1TU_Cfg"), int(d[0]));
  for (std::size_t i = 0; i < std::size(TuNumberRows); ++i)
    SetRowValue(QString::fromLatin1(TuNumberRows[i]), int(d[i + 1]) + 1);
  SetRowValue(QStringLiteral("FTimeSwitchObj1TU"), int(d[7]) * 10);
  SetRowValue(QStringLiteral("FDelayAnswerObj1TU"), int(d[8]) * 10);
}

bool TFrmParams::WriteTsTuBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  const int family = m.DevInfo.GetFamily();
  const int n = m.DevInfo.GetTsInputCount();
  const int outputs = m.DevInfo.GetTuOutputCount();
  const auto profile = [this](const QString& name) { return GetRowValue(name + QStringLiteral("_Cfg")); };
  const auto shown = [this](const char* name) {
    const TCfgPair& pair = Model->Pair(Row(QString::fromLatin1(name) + QStringLiteral("_Cfg")).Pair);
    return pair.Visible && pair.Mark != 2;
  };
  BlockProgress(run, QStringLiteral("Запись выходов ТС ТУ"), QStringLiteral("Запись выходов ТС ТУ"), 6);
  // The TU mode chooses between the switch object's descriptor and deleting every descriptor: a
  // text that names neither is refused before anything goes out.
  const TCfgRow modeRow = Row(QStringLiteral("FTypeObjTU_Cfg"));
  std::optional<int> mode = GetRowValue(modeRow).toInt();
  if (outputs != 0 && shown("FTypeObjTU")) mode = ListCode(modeRow, 1);
  if (!mode) return false;

  if (family != 7 && m.TuDescriptorInfo >= 0) {
    const int wanted = profile(QStringLiteral("FUsingTSTU")).toBool() ? 1 : 0;
    if (!SendStep(run, wanted != m.TuDescriptorInfo, QStringLiteral("Использование входов/выходов ТС ТУ"), [&] {
          return driver.WriteContactsFlag(run.Target, static_cast<std::uint8_t>(wanted), run.Error);
        }))
      return false;
  }

  // Debounce: the step and the largest value follow the number of inputs.
  const std::uint32_t step = n < 2 ? 50 : 20;
  const std::uint32_t maximum = n < 2 ? 12750 : 1260;
  std::array<std::uint32_t, TSchZovSc::TsDebounceCount> words{};
  std::uint32_t longest = 0;
  for (int i = 1; i <= std::min(n, TsInputRows); ++i) {
    const TCfgRow row = Row(Numbered("FChatterTS", i, true));
    bool number = false;
    const qlonglong typed = GetRowValue(row).toLongLong(&number);
    if (!number) {
      ValidationStop(QStringLiteral("Недопустимое значение: ") + Model->Pair(row.Pair).Caption[cfgProfile]);
      return false;
    }
    // A negative value is taken as the unsigned number it would be, which is far above the maximum.
    const std::uint64_t v = typed < 0 ? std::uint64_t(std::uint32_t(typed)) : std::uint64_t(typed);
    const QString name = QStringLiteral("Параметр дребезг ТС") + QString::number(i);
    if (v % step != 0) {
      ValidationStop(name + QStringLiteral(" не кратен ") + QString::number(step) + QLatin1Char('.'), EditCaption);
      return false;
    }
    if (v > maximum) {
      ValidationStop(name + QStringLiteral(" больше максимума ") + QString::number(maximum) + QLatin1Char('.'),
                     EditCaption);
      return false;
    }
    longest = std::max(longest, static_cast<std::uint32_t>(v));
    std::uint32_t word = static_cast<std::uint32_t>(v);
    if (n >= 2 && profile(Numbered("FInversionTS", i, false)).toBool()) word |= InversionBit;
    words[static_cast<std::size_t>(i - 1)] = word;
  }

  // The switch object is checked against the debounce before the debounce goes out: a stop must
  // not leave debounce times in the meter that the object's timing forbids.
  const bool breaker = outputs != 0 && *mode == 1;
  if (breaker) {
    if (!CheckFits(Row(QStringLiteral("FTimeSwitchObj1TU_Cfg")), 0, 2559) ||
        !CheckFits(Row(QStringLiteral("FDelayAnswerObj1TU_Cfg")), 0, 2559))
      return false;
    const int sum = profile(QStringLiteral("FTimeSwitchObj1TU")).toInt() +
                    profile(QStringLiteral("FDelayAnswerObj1TU")).toInt() + 100;
    if (static_cast<std::int64_t>(sum) < static_cast<std::int64_t>(longest)) {
      ValidationStop(QStringLiteral("Максимальное значение времени дребезга ") + QString::number(longest) +
                         QStringLiteral(" должно быть меньше чем сумма времени переключения, ") +
                         QStringLiteral("задержки ответа + 100 мс!"),
                     EditCaption);
      return false;
    }
  }

  if (!SendStep(run, family != 7 && words != m.TsDebounce, QStringLiteral("Дребезг ТС"), [&] {
        return n >= 2 ? driver.WriteTsDebounceRegisterEx(run.Target, words.data(), n, run.Error)
                      : driver.WriteTsDebounceRegister(run.Target, words[0], run.Error);
      }))
    return false;

  if (shown("vgcOutputTU") && outputs <= 1 && family != 7) {
    const double limit = profile(QStringLiteral("FLimitEnergyTU")).toDouble();
    if (profile(QStringLiteral("FUseLimitEnergyTU")).toBool() &&
        FloatsDiffer(limit, GetRowValue(QStringLiteral("FLimitEnergyTU")).toDouble())) {
      if (!CheckFits(Row(QStringLiteral("FLimitEnergyTU_Cfg")), 0, FLT_MAX)) return false;
      std::uint32_t pulses = TSchZovSc::NoEnergyLimit;
      if (std::fabs(static_cast<float>(limit)) > kFloatTolerance) {
        // The ratios the meter holds now: those this write has just set, else those last read.
        const double ratios = static_cast<double>(run.WrittenCurrentRatio.value_or(m.CurrentRatio.Value)) *
                              static_cast<double>(run.WrittenVoltageRatio.value_or(m.VoltageRatio.Value));
        if (!(ratios > 0)) {
          ValidationStop(QStringLiteral("Лимит потребления энергии нельзя пересчитать в импульсы: коэффициенты "
                                        "трансформации счетчика не больше нуля!"));
          return false;
        }
        const double counted = std::nearbyint(m.DevInfo.GetPulseConstant() * limit / ratios);
        if (!(counted >= 0 && counted < TSchZovSc::NoEnergyLimit)) {
          ValidationStop(QStringLiteral("Лимит потребления энергии вне допустимого диапазона!"));
          return false;
        }
        pulses = static_cast<std::uint32_t>(counted);
      }
      if (!SendStep(run, true, QStringLiteral("Лимит потребления энергии"),
                    [&] { return driver.WriteEnergyConsumptionLimit(run.Target, pulses, run.Error); }))
        return false;
    }
    const double threshold = profile(QStringLiteral("FThresholdActivePowerTU")).toDouble();
    if (profile(QStringLiteral("FUseThresholdActivePowerTU")).toBool() &&
        FloatsDiffer(threshold, GetRowValue(QStringLiteral("FThresholdActivePowerTU")).toDouble())) {
      if (!CheckFits(Row(QStringLiteral("FThresholdActivePowerTU_Cfg")), 0, FLT_MAX)) return false;
      if (!SendStep(run, true, QStringLiteral("Порог отключения по активной мощности"), [&] {
            return driver.WriteMaxPowerThreshold(run.Target, run.Error, static_cast<float>(threshold));
          }))
        return false;
    }
  }

  if (!shown("FTypeObjTU")) return true;
  // Marked by the outputs alone: a meter with outputs and no descriptor yet must still get one.
  SetRowPairApplicable(QStringLiteral("FTypeObjTU"), outputs != 0);
  if (outputs == 0) return true;
  const int meterMode = GetRowValue(QStringLiteral("FTypeObjTU")).toInt();
  if (!breaker)
    return SendStep(run, meterMode != 0, QStringLiteral("Удаление описателей ТУ"),
                    [&] { return driver.DeleteTuDescriptors(run.Target, run.Error); });
  if (!CheckFits(Row(QStringLiteral("FNumberObj1TU_Cfg")), 0, 255)) return false;
  for (const char* name : TuNumberRows)
    if (!CheckFits(Row(QString::fromLatin1(name) + QStringLiteral("_Cfg")), 1, 256)) return false;
  std::array<std::uint8_t, TDescriptorTU1::Size> bytes{};
  bytes[0] = static_cast<std::uint8_t>(profile(QStringLiteral("FNumberObj1TU")).toInt());
  for (std::size_t i = 0; i < std::size(TuNumberRows); ++i)
    bytes[i + 1] = static_cast<std::uint8_t>(profile(QString::fromLatin1(TuNumberRows[i])).toInt() - 1);
  bytes[7] = static_cast<std::uint8_t>(profile(QStringLiteral("FTimeSwitchObj1TU")).toInt() / 10);
  bytes[8] = static_cast<std::uint8_t>(profile(QStringLiteral("FDelayAnswerObj1TU")).toInt() / 10);
  const TDescriptorTU1 descriptor = TDescriptorTU1::Decode(bytes.data());
  const bool differs =
      meterMode != 1 || m.TuDescriptors1.empty() || !(m.TuDescriptors1.front() == descriptor);
  return SendStep(run, differs, QStringLiteral("Описатель ТУ объект 1"),
                  [&] { return driver.WriteTuDescriptorType1(run.Target, run.Error, descriptor); });
}
