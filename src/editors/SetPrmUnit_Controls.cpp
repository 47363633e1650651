// The parameter dialog's control routines of the main and TS/TU tabs: check boxes that enable their
// fields, serial protocols that preset and lock the character format, the stop-bit item that follows
// the data bits.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"

namespace {

/// One row of the serial protocol table: the preset format and whether the user may change it.
struct TProtocolPreset {
  int Parity;
  bool Editable;
  int Interval;
};

// "DLMS/SLIP", "МЭК 101", "Прозрачный", "ModBus RTU": always 8 data bits and 1 stop bit.
constexpr TProtocolPreset SerialPresets[] = {{0, false, 0}, {2, false, 0}, {0, true, 100}, {0, true, 100}};

}  // namespace

void TSetPrmForm::ApplyChannelProtocol(TChannelGroup& group) {
  const int index = group.Proto->currentIndex();
  if (index < 0 || index >= static_cast<int>(std::size(SerialPresets))) return;
  const TProtocolPreset& preset = SerialPresets[index];
  // The protocol presets the format for the user: the lists' own values go out from now on.
  FormatLists(group).Release();
  setprm_tabs::Select(group.InfoBit, 3);
  setprm_tabs::Select(group.StopBit, 0);
  setprm_tabs::Select(group.Even, preset.Parity);
  group.Delay->setValue(preset.Interval);
  for (QWidget* w : std::initializer_list<QWidget*>{group.InfoBit, group.StopBit, group.Even, group.Delay,
                                                    group.InfoBitLabel, group.StopBitLabel, group.EvenLabel,
                                                    group.DelayLabel})
    w->setEnabled(preset.Editable);
  ApplyStopBitRule(group);
}

setprm_tabs::TFormatLists TSetPrmForm::FormatLists(const TChannelGroup& group) {
  return {group.InfoBit, group.StopBit, group.Even};
}

setprm_tabs::TFormatLists TSetPrmForm::GsmFormatLists() const {
  return {cbCountInfoBitGSM, cbCountStopBitGSM, cbEvenGSM};
}

void TSetPrmForm::ApplyStopBitRule(TChannelGroup& group) {
  const int kept = group.StopBit->currentIndex();
  group.StopBit->setItemText(1, group.InfoBit->currentIndex() == 0 ? QStringLiteral("1.5") : QStringLiteral("2"));
  setprm_tabs::Select(group.StopBit, kept);
}

void TSetPrmForm::cbProtoCh1Change() {
  ApplyChannelProtocol(Channels[0]);
}

void TSetPrmForm::cbProtoCh2Change() {
  ApplyChannelProtocol(Channels[1]);
}

void TSetPrmForm::cbCountInfoBitCh1Change() {
  ApplyStopBitRule(Channels[0]);
}

void TSetPrmForm::cbCountInfoBitCh2Change() {
  ApplyStopBitRule(Channels[1]);
}

void TSetPrmForm::UseGroupAdrCheckBoxClick() {
  GroupAdrCSEdit->setEnabled(UseGroupAdrCheckBox->isChecked());
}

void TSetPrmForm::LimitCheckBoxClick() {
  LimitEdit->setEnabled(LimitCheckBox->isChecked());
}

void TSetPrmForm::MaxPowerCheckBoxClick() {
  MaxPowerEdit->setEnabled(MaxPowerCheckBox->isChecked());
}

void TSetPrmForm::LimitEActCheckBoxClick() {
  LimitEActEdit->setEnabled(LimitEActCheckBox->isChecked());
}

void TSetPrmForm::LimitPActCheckBoxClick() {
  LimitPActEdit->setEnabled(LimitPActCheckBox->isChecked());
}

void TSetPrmForm::LimitPReactCheckBoxClick() {
  LimitPReactEdit->setEnabled(LimitPReactCheckBox->isChecked());
}

void TSetPrmForm::LimitEReactCheckBoxClick() {
  LimitEReactEdit->setEnabled(LimitEReactCheckBox->isChecked());
}

void TSetPrmForm::TypeObTUComboBoxChange() {
  const int index = TypeObTUComboBox->currentIndex();
  TUOb1GroupBox->setVisible(index == 1);
  TUOb2GroupBox->setVisible(index == 2);
}
