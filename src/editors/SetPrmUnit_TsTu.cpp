// The parameter dialog's write of "Параметры входов/выходов": energy limit, power threshold, TU mode
// with its switch object, TS debounce and inversion, contacts. Every input is checked before the
// session opens; then one write per value that differs from the meter object.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>
#include <cstring>

#include "driver/Drvzovsc.h"
#include "driver/TelecontrolRecords.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/CheckCaptions.h"
#include "platform/FloatSpinEdit.h"
#include "platform/KeptValue.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"

namespace {

const QString DebounceName = QStringLiteral("Параметр дребезг ТС");
const QString StepText = QStringLiteral("Установка порогов");

}  // namespace

void TSetPrmForm::QueryTSTUButtonClick() {
  QueryMeterParameters();
  FillFromMeter();
}

void TSetPrmForm::SaveTSTUButtonClick() {
  if (FMeter == nullptr || FChannels == nullptr || FMeter->NeedsParameterReread()) return;
  SaveTsTuSettings();
  FillFromMeter();
}

/// The energy limit in pulses, the power threshold and the debounce array, all checked.
bool TSetPrmForm::CheckTsTuInputs(double& limitPulses, double& power, std::array<std::uint32_t, 20>& debounce) {
  const TSchZovSc& m = *FMeter;
  // A cleared box means no limit; a ticked one must hold a number (as a double: a 32-bit float would
  // change a limit above about 2^23 pulses on an unchanged write).
  limitPulses = TSchZovSc::NoEnergyLimit;
  if (TKeptValue::Kept(*LimitEdit)) {
    // Neither the box nor the edit was touched: the meter's count, 0 pulses included, goes back.
    limitPulses = static_cast<double>(TKeptValue::Written(*LimitEdit, 0));
  } else if (LimitCheckBox->isChecked()) {
    double kwh = 0;
    if (!TryStrToFloatAnySeparator(LimitEdit->text(), &kwh)) {
      float ignored = 0;
      ParseFloatParam(QStringLiteral("Лимит потребления энергии"), LimitEdit->text(), ignored);
      return false;
    }
    if (kwh != 0) {
      const double ratios = static_cast<double>(m.CurrentRatio.Value) * m.VoltageRatio.Value;
      if (!(ratios > 0)) {
        Prompt().Warn(CheckCaption,
                      QStringLiteral("Лимит потребления энергии нельзя пересчитать в импульсы: коэффициенты "
                                     "трансформации счетчика не больше нуля!"),
                      this);
        return false;
      }
      limitPulses = std::nearbyint(m.DevInfo.GetPulseConstant() * kwh / ratios);
      if (!(limitPulses >= 0 && limitPulses <= 4294967294.0)) {
        Prompt().Warn(CheckCaption, QStringLiteral("Лимит потребления энергии вне допустимого диапазона!"), this);
        return false;
      }
    }
  }
  debounce.fill(0);
  for (int i = 0; i < TsRowCount; ++i) {
    std::int32_t value = 0;
    if (!ParseIntParam(DebounceName, SGcxSpinEdits[static_cast<std::size_t>(i)]->text(), value)) return false;
    debounce[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(value);
  }
  const int n = m.DevInfo.GetTsInputCount();
  const std::uint32_t step = n <= 1 ? 50 : 20;
  const std::uint32_t maximum = n <= 1 ? 500 : 1260;
  std::uint32_t longest = 0;
  for (int i = 0; i < std::min(n, TsRowCount); ++i) {
    const std::uint32_t t = debounce[static_cast<std::size_t>(i)];
    if (t % step != 0) {
      Prompt().Warn(EditCaption, DebounceName + QStringLiteral(" не кратен ") + QString::number(step) +
                                     QStringLiteral(" мс"), this);
      return false;
    }
    if (t > maximum) {
      Prompt().Warn(EditCaption, DebounceName + QStringLiteral(" больше максимума ") + QString::number(maximum) +
                                     QStringLiteral(" мс"), this);
      return false;
    }
    longest = std::max(longest, t);
  }
  for (int i = 0; i < TsRowCount; ++i) {
    const QString text = SGComboBoxes[static_cast<std::size_t>(i)]->currentText().toUpper();
    // The item's text is Cyrillic: compared as Latin-1 bytes it never matched, and every write of
    // the tab cleared the inversion of the inputs.
    if (text == QStringLiteral("ДА") || text == QLatin1String("1")) debounce[static_cast<std::size_t>(i)] |= 0x80000000u;
  }
  if (TypeObTUComboBox->isVisibleTo(Pages[pgTsTu]) && TypeObTUComboBox->currentIndex() == 1 &&
      static_cast<std::uint32_t>(N1TimeSwitchCSE->value() + N1DelayAnswCSE->value() + 100) < longest) {
    Prompt().Warn(EditCaption,
                  QStringLiteral("Максимальное значение времени дребезга ") + QString::number(longest) +
                      QStringLiteral(" должно быть меньше чем сумма времени переключения, ") +
                      QStringLiteral("задержки ответа + 100 мс!"),
                  this);
    return false;
  }
  // A cleared box means no threshold; a ticked one must hold a number.
  power = 0;
  if (const std::optional<float> kept = TKeptValue::KeptFloat(*MaxPowerEdit)) {
    power = *kept;
  } else if (MaxPowerCheckBox->isChecked() && !TryStrToFloatAnySeparator(MaxPowerEdit->text(), &power)) {
    float ignored = 0;
    ParseFloatParam(QStringLiteral("Порог отключения по активной мощности"), MaxPowerEdit->text(), ignored);
    return false;
  }
  return true;
}

void TSetPrmForm::SaveTsTuSettings() {
  if (FMeter->ParamsReadTime == 0 && !QueryMeterParameters()) return;
  if (FMeter->NeedsParameterReread()) return;
  if (TSchZovSc::RequiresAccessLevelForSettings(FMeter) && !FChannels->EnsureAccessLevel(1)) return;
  double limitPulses = 0;
  double power = 0;
  std::array<std::uint32_t, 20> debounce{};
  if (!CheckTsTuInputs(limitPulses, power, debounce)) return;
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка параметров входов"), 4)) return;
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  const bool f7 = m.DevInfo.GetFamily() == 7;
  const bool modeShown = TypeObTUComboBox->isVisibleTo(Pages[pgTsTu]);
  const int mode = TypeObTUComboBox->currentIndex();
  const auto pulses = static_cast<std::uint32_t>(limitPulses);
  if (!f7 && pulses != m.EnergyLimit && driver.WriteEnergyConsumptionLimit(m.Address, pulses, FError) != 0) {
    Fail(FError);
    return;
  }
  Step(StepText);
  if (!f7 && std::fabs(power - m.MaxPowerThreshold) > 1e-7 &&
      driver.WriteMaxPowerThreshold(m.Address, FError, static_cast<float>(power)) != 0) {
    Fail(FError);
    return;
  }
  Step(StepText);
  if (modeShown && mode == 0 && driver.DeleteTuDescriptors(m.Address, FError) != 0) {
    Fail(FError);
    return;
  }
  Step(StepText);
  if (modeShown && mode == 1) {
    TDescriptorTU1 d;
    d.ObjectNumber = static_cast<std::uint8_t>(N1ObCSE->text().toInt());
    d.OutputOn = static_cast<std::uint8_t>(N1TUVklCSE->text().toInt() - 1);
    d.OutputOff = static_cast<std::uint8_t>(N1TUOtklCSE->text().toInt() - 1);
    d.InputVoltage = static_cast<std::uint8_t>(N1TSOPCSE->text().toInt() - 1);
    d.InputOn = static_cast<std::uint8_t>(N1TSVklCSE->text().toInt() - 1);
    d.InputOff = static_cast<std::uint8_t>(N1TSOtklCSE->text().toInt() - 1);
    d.InputProtection = static_cast<std::uint8_t>(N1TSAvarCSE->text().toInt() - 1);
    // In the meter's units of 10 ms.
    const auto tens = [](const QSpinBox* spin) {
      return static_cast<std::uint8_t>(TKeptValue::Written(*spin, spin->value() / 10));
    };
    d.SwitchTime = tens(N1TimeSwitchCSE);
    d.AnswerDelay = tens(N1DelayAnswCSE);
    if ((m.TuDescriptors1.empty() || !(m.TuDescriptors1.front() == d)) &&
        driver.WriteTuDescriptorType1(m.Address, FError, d) != 0) {
      Fail(FError);
      return;
    }
  }
  Step(StepText);
  const int n = m.DevInfo.GetTsInputCount();
  if (!f7 && std::memcmp(debounce.data(), m.TsDebounce.data(), sizeof(std::uint32_t) * debounce.size()) != 0) {
    const int result = n > 1 ? driver.WriteTsDebounceRegisterEx(m.Address, debounce.data(), n, FError)
                             : driver.WriteTsDebounceRegister(m.Address, debounce[0] & 0x7FFFFFFFu, FError);
    if (result != 0) {
      Fail(FError);
      return;
    }
  }
  Step(StepText);
  const int contacts = UseTSTUCheckBox->isChecked() ? 1 : 0;
  if (!f7 && m.TuDescriptorInfo >= 0 && contacts != m.TuDescriptorInfo &&
      driver.WriteContactsFlag(m.Address, static_cast<std::uint8_t>(contacts), FError) != 0) {
    Fail(FError);
    return;
  }
  Step(StepText);
  // The close is a step of its own.
  Step(StepText);
  if (!CloseRun()) return;
  QueryMeterParameters();
}
