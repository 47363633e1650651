// The properties panel's display settings: read them into the display dialog, and write back only
// what the user changed, then read them again.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSpinBox>
#include <algorithm>
#include <functional>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "panels/AuotMenuUnit.h"
#include "panels/PanelExchange.h"
#include "panels/PropSchUnit.h"
#include "platform/KeptValue.h"
#include "platform/Prompt.h"

bool TPropSchForm::QueryDisplaySettings() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return false;
  bool readFailed = false;
  TMeterExchange exchange{QueryWaitCaption, DataExchangeStepText, 3,
                          [&](TSchZovSc& meter, QString& error, TStepReporter& steps) {
                            readFailed = !meter.ReadDisplaySettings(error, &steps);
                            return !readFailed;
                          }};
  QString error;
  const bool done = RunMeterExchange(*channels, exchange, error);
  if (readFailed && !IsCancelledText(error))
    Prompt().Warn(QStringLiteral("Запрос порогов счетчика"), error, this);
  return done;
}

void TPropSchForm::SetAuotMenuButtonClick() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter) || AuotMenuForm == nullptr) return;
  TAuotMenuForm& form = *AuotMenuForm;
  // The dialog opens with the last values read, or the defaults, whatever this read gives.
  QueryDisplaySettings();
  ShowMeterProperties();
  if (channels->CurrentMeter != meter) return;

  // Nothing is kept from an earlier opening; a field filled from the read below keeps the meter's
  // value until the user changes it.
  for (QSpinBox* spin : {form.PeriodAuotMenuCSpinEdit, form.TimeoutAuotMenuCSpinEdit, form.PodsvetCSEdit})
    TKeptValue::Release(*spin);
  form.PodsvetLabel->setEnabled(false);
  form.PodsvetCSEdit->setEnabled(false);
  form.PodsvetCSEdit->setValue(0);
  form.ViewEnergyComboBox->setCurrentIndex(-1);
  form.ViewEnergyComboBox->setEnabled(false);
  form.ViewEnergyLabel->setEnabled(false);
  form.EnergyBySumCheckBox->setChecked(false);
  form.EnergyBySumCheckBox->setEnabled(false);
  const bool fromRead = meter->DisplayReadTime > 0.01;
  if (fromRead) {
    TKeptValue::Fill(*form.PeriodAuotMenuCSpinEdit, meter->DisplayScrollPeriod, meter->DisplayScrollPeriod);
    TKeptValue::Fill(*form.TimeoutAuotMenuCSpinEdit, meter->DisplayReturnTime, meter->DisplayReturnTime);
    if (meter->BacklightTime >= 0) {
      form.PodsvetLabel->setEnabled(true);
      form.PodsvetCSEdit->setEnabled(true);
      TKeptValue::Fill(*form.PodsvetCSEdit, meter->BacklightTime, meter->BacklightTime);
    }
    if (meter->EnergyModulusFlag >= 0) {
      form.EnergyBySumCheckBox->setEnabled(true);
      form.EnergyBySumCheckBox->setChecked(meter->EnergyModulusFlag != 0);
    }
    if (meter->EnergyModulusMode >= 0) {
      form.ViewEnergyComboBox->setEnabled(true);
      form.ViewEnergyLabel->setEnabled(true);
      // Index 7 has no entry: the list shows no selection and the byte keeps it (below).
      form.ViewEnergyComboBox->setCurrentIndex(
          meter->EnergyModulusMode < form.ViewEnergyComboBox->count() ? meter->EnergyModulusMode : -1);
    }
    form.paramsMask = meter->DisplayMask;
  } else {
    form.PeriodAuotMenuCSpinEdit->setValue(10);
    form.TimeoutAuotMenuCSpinEdit->setValue(15);
    form.paramsMask.fill(0);
  }
  form.SetChannels(channels);
  if (form.ShowModal() != TAuotMenuForm::mrOk) return;
  if (TSchZovSc::RequiresAccessLevelForSettings(meter) && !channels->EnsureAccessLevel(1)) return;
  ShowMeterProperties();

  const auto written = [](const QSpinBox* spin) { return TKeptValue::Written(*spin, spin->value()); };
  const long long period = written(form.PeriodAuotMenuCSpinEdit);
  const long long returnTime = written(form.TimeoutAuotMenuCSpinEdit);
  const long long backlight = written(form.PodsvetCSEdit);
  const auto oldEnergy =
      static_cast<std::uint8_t>((meter->EnergyModulusFlag >= 0 ? meter->EnergyModulusFlag & 0xFF : 0) |
                                (meter->EnergyModulusMode >= 0 ? 2 * meter->EnergyModulusMode : 0));
  std::uint8_t newEnergy = 0;
  if (form.EnergyBySumCheckBox->isEnabled() && form.EnergyBySumCheckBox->isChecked()) newEnergy |= 1;
  if (form.ViewEnergyComboBox->isEnabled()) {
    const int index = form.ViewEnergyComboBox->currentIndex();
    newEnergy = static_cast<std::uint8_t>(newEnergy | 2 * (index >= 0 ? index : meter->EnergyModulusMode));
  }
  const std::array<std::uint8_t, 5> mask = form.paramsMask;

  SetCommandsBusy(true);
  const auto idle = qScopeGuard([this] { SetCommandsBusy(false); });
  if (!OpenCommandSession(*channels, *meter)) return;
  TDrvZOVSC* driver = meter->Driver;
  const std::uint8_t address = meter->Address;
  QString message;
  int writes = 0;
  // Each changed setting in turn; the first failure ends the road with the session left open.
  const auto write = [&](bool changed, const std::function<int()>& send) {
    if (!changed) return true;
    ++writes;
    if (send() == 0) return true;
    Prompt().Warn(DataExchangeStepText, message, this);
    return false;
  };
  if (!write(period != meter->DisplayScrollPeriod,
             [&] {
               return driver->WriteAutoScrollPeriod(address, static_cast<std::uint8_t>(period), message);
             }) ||
      !write(returnTime != meter->DisplayReturnTime,
             [&] {
               return driver->WriteAutoScrollReturnTime(address, static_cast<std::uint32_t>(returnTime),
                                                        message);
             }) ||
      !write(mask != meter->DisplayMask,
             [&] { return driver->WriteDisplayedParamsMask(address, mask, message); }) ||
      !write(form.PodsvetCSEdit->isEnabled() && backlight != meter->BacklightTime,
             [&] {
               return driver->WriteBacklightTime(address, static_cast<std::uint32_t>(backlight), message);
             }) ||
      !write(newEnergy != oldEnergy,
             [&] { return driver->WriteEnergyModulusDisplayMask(address, newEnergy, message); }))
    return;
  if (meter->CloseSession(message, true) != 0) return;
  // The meter object holds only what was read: the new values come from the meter.
  if (writes > 0) QueryDisplaySettings();
}
