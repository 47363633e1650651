// The parameter dialog's fill: every control shows what the meter object holds, and the tabs,
// groups and ranges fit the meter's model. It reads nothing from the meter.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

#include "driver/ConnRecords.h"
#include "driver/TelecontrolRecords.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/FloatSpinEdit.h"
#include "platform/KeptValue.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"

using setprm_tabs::Select;

namespace {

/// The energy limit is kept in pulses; "no limit" is all ones.

/// Selects `index` without running the list's change handler; an index outside the list selects nothing.

/// Pulses as kWh: pulses x KI x KU / pulse constant; false when the pulse constant is unknown.
bool PulsesToValue(const TSchZovSc& m, std::uint32_t pulses, double& value) {
  const int constant = m.DevInfo.GetPulseConstant();
  if (constant <= 0) return false;
  value = static_cast<double>(pulses) * m.CurrentRatio.Value * m.VoltageRatio.Value / constant;
  return std::isfinite(value);
}

}  // namespace

void TSetPrmForm::FillFromMeter() {
  if (FMeter == nullptr) return;
  const TSchZovSc& m = *FMeter;
  const int family = m.DevInfo.GetFamily();
  for (TFloatSpinEdit* edit : {N1TUOtklCSE, N1TUVklCSE, N1TSOPCSE, N1TSVklCSE, N1TSOtklCSE, N1TSAvarCSE})
    edit->setMaxLength(1);
  FillFamilyAndVersion(family);
  FillThresholdRanges();
  if (m.ParamsReadTime == 0)
    FillMainUnread();
  else
    FillMainRead(family);
  FillGroupAddressAndScheme();
  FillLossAndThresholds(family);
  FillPlcTab();
  FillZigBeeTab();
  FillRelayTabs();
  FillCommunicationTabs();
  FillSwitchObjects();
  FillIecTab();
  FillModbusTables();
}

void TSetPrmForm::FillFamilyAndVersion(int family) {
  const bool f7 = family == 7;
  Channels[0].Proto->setVisible(!f7);
  Channels[0].ProtoLabel->setVisible(!f7);
  IntTechEdit->setEnabled(!f7);
  lbIntTech->setEnabled(!f7);
  IntZakrSeansEdit->setEnabled(f7);
  lbIntZakrSeans->setEnabled(f7);
}

void TSetPrmForm::FillThresholdRanges() {
  const double u = FMeter->ParamsReadTime != 0 ? FMeter->DevInfo.GetNominalVoltage() : 0;
  const bool high = u > 57;
  for (std::size_t k = 0; k < 6; ++k) ThresholdEdits[k]->SetRange(0, high ? 500 : 150);
  for (std::size_t k = 12; k < 16; ++k) ThresholdEdits[k]->SetRange(-10, 10);
  EditUNulBegin->SetRange(0, high ? 1500 : 450);
  EditUNullEnd->SetRange(0, high ? 1500 : 450);
  EditPorogBegin->SetRange(1, 2);
  EditPorogEnd->SetRange(1, 2);
}

void TSetPrmForm::FillMainUnread() {
  const TSchZovSc& m = *FMeter;
  TKeptValue::Release(*AdrSchCSpinEdit);
  AdrSchCSpinEdit->setValue(1);
  GroupUchPoterOsn->setVisible(false);
  if (m.LossUnsupported != 1 && m.DevInfo.GetFamily() != 7) CheckBoxKoeefPoter->setChecked(false);
  SaveMainParamButton->setEnabled(false);
  SaveTSTUButton->setEnabled(false);
  for (QLineEdit* edit :
       std::initializer_list<QLineEdit*>{NameTUEdit, KIEdit, KUEdit, IntCommerchEdit, IntTechEdit,
                                         IntZakrSeansEdit, LimitEdit, MaxPowerEdit}) {
    TKeptValue::Release(*edit);
    edit->clear();
  }
  LimitEdit->setText(QStringLiteral("0"));
  MaxPowerEdit->setText(QStringLiteral("0"));
  for (int i = 0; i < TsRowCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    SGLabels[k]->setEnabled(false);
    SGcxSpinEdits[k]->setEnabled(false);
    SGComboBoxes[k]->setEnabled(false);
    SGcxSpinEdits[k]->clear();
  }
  LimitCheckBox->setChecked(false);
  MaxPowerCheckBox->setChecked(false);
  LimitCheckBoxClick();
  MaxPowerCheckBoxClick();
  std::array<bool, PageCount> shown{};
  shown[pgMainParam] = shown[pgLimits] = shown[pgTsTu] = true;
  shown[pgIec101] = m.ChannelParamsAnswered != 0;
  ShowPages(shown);
}

void TSetPrmForm::FillMainRead(int family) {
  const TSchZovSc& m = *FMeter;
  SaveMainParamButton->setEnabled(true);
  SaveTSTUButton->setEnabled(true);
  NameTUEdit->setText(m.PointName);
  // The edits show seven digits; the meter's values go back as they are until the user types.
  TKeptValue::FillFloat(*KIEdit, m.CurrentRatio.Value, FloatToStrF(m.CurrentRatio.Value, ffGeneral, 7, 2));
  TKeptValue::FillFloat(*KUEdit, m.VoltageRatio.Value, FloatToStrF(m.VoltageRatio.Value, ffGeneral, 7, 2));
  const auto whole = [](QLineEdit* edit, int value, const QString& shown) {
    TKeptValue::FillFloat(*edit, static_cast<float>(value), shown);
  };
  whole(IntCommerchEdit, m.CommercialSliceInterval, QString::number(m.CommercialSliceInterval));
  whole(IntTechEdit, m.TechnicalSliceInterval,
        family == 7 ? QStringLiteral("0") : QString::number(m.TechnicalSliceInterval));
  whole(IntZakrSeansEdit, m.SessionTimeout, QString::number(m.SessionTimeout));

  // "No limit" and a limit of 0 pulses show as a cleared box; the box and the edit keep the meter's
  // count until the user changes either.
  const bool limited = m.EnergyLimit != 0 && m.EnergyLimit != TSchZovSc::NoEnergyLimit;
  LimitCheckBox->setChecked(limited);
  MaxPowerCheckBox->setChecked(m.MaxPowerThreshold != 0);
  LimitCheckBoxClick();
  MaxPowerCheckBoxClick();
  double kwh = 0;
  QString limit;
  if (m.EnergyLimit == TSchZovSc::NoEnergyLimit)
    limit = QStringLiteral("0");
  else if (PulsesToValue(m, m.EnergyLimit, kwh))
    limit = FloatToStr(kwh);
  TKeptValue::Fill(*LimitEdit, m.EnergyLimit, limit, m.EnergyLimit == 0 ? QStringLiteral("0") : QString());
  TKeptValue::FillFloat(*MaxPowerEdit, static_cast<float>(m.MaxPowerThreshold),
                         FloatToStr(m.MaxPowerThreshold));

  FillTsInputs();
  const bool extended = m.HasChannelParams != 0;
  setprm_tabs::FillSpeed(Channels[0].Speed, m.Channel1SpeedIndex);
  FillChannel(Channels[0], m.Channel1Settings, extended);
  gbCAN->setVisible(m.HasCan != 0);
  if (m.HasCan != 0) setprm_tabs::FillSpeed(cbSpeedCAN, m.Channel2SpeedIndex);
  Channels[0].Box->setVisible(m.HasRs485 != 0);
  Channels[1].Box->setVisible(m.HasTwoRs485 != 0);
  if (m.HasTwoRs485 != 0) {
    setprm_tabs::FillSpeed(Channels[1].Speed, m.Channel2SpeedIndex);
    FillChannel(Channels[1], m.Channel2Settings, extended);
  }

  std::array<bool, PageCount> shown{};
  shown[pgMainParam] = true;
  shown[pgPlc] = shown[pgRoutPlc] = m.HasPlc != 0;
  shown[pgGsm] = m.HasGsm != 0;
  shown[pgLimits] = m.HasThresholds != 0;
  shown[pgEthernet] = m.HasEthernet != 0;
  shown[pgZigBee] = shown[pgRoutZigBee] = m.HasZigBee != 0;
  shown[pgRoutRs485] = m.HasRs485NotFamily0 != 0;
  shown[pgTsTu] = m.HasTsTu != 0;
  shown[pgTransferInitiative] = m.HasJournalInitiative != 0;
  shown[pgModbusRtu] = m.HasModbusTs != 0 || m.HasModbusTu != 0;
  shown[pgLcd] = m.HasDisplayWithRatios != 0;
  shown[pgIec101] = m.ChannelParamsAnswered != 0;
  ShowPages(shown);
  TKeptValue::Fill(*AdrSchCSpinEdit, m.MeterAddressRead, m.MeterAddressRead);
  GroupUchPoterOsn->setVisible(false);
  // The meter object keeps no asymmetry-loss flag, so the (hidden) box stays cleared.
  if (m.LossUnsupported != 1 && family != 7) CheckBoxKoeefPoter->setChecked(false);
}

void TSetPrmForm::FillTsInputs() {
  const TSchZovSc& m = *FMeter;
  const int n = m.DevInfo.GetTsInputCount();
  const bool few = n <= 1;
  for (int i = 0; i < TsRowCount; ++i) {
    TFloatSpinEdit* edit = SGcxSpinEdits[static_cast<std::size_t>(i)];
    edit->SetRange(i == 0 && few ? 50 : 0, few ? 500 : 1260);
  }
  for (int i = 0; i < TsRowCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    for (QWidget* w : std::initializer_list<QWidget*>{SGLabels[k], SGUnitLabels[k], SGcxSpinEdits[k], SGComboBoxes[k]})
      w->setVisible(false);
    SGComboBoxes[k]->setEnabled(false);
  }
  const bool t = m.DevInfo.GetTuOutputCount() > 1;
  // Row i: shown, inversion list enabled, values set.
  const auto row = [&](int i, bool inversionEnabled, bool values) {
    const auto k = static_cast<std::size_t>(i);
    for (QWidget* w : std::initializer_list<QWidget*>{SGLabels[k], SGUnitLabels[k], SGcxSpinEdits[k], SGComboBoxes[k]})
      w->setVisible(true);
    SGLabels[k]->setEnabled(true);
    SGcxSpinEdits[k]->setEnabled(true);
    SGComboBoxes[k]->setEnabled(inversionEnabled);
    const std::uint32_t word = m.TsDebounce[k];
    if (values) {
      SGcxSpinEdits[k]->setText(QString::number(word & 0x7FFFFFFFu));
      Select(SGComboBoxes[k], (word & 0x80000000u) != 0 ? 0 : 1);
    }
  };
  if (n == 4) {
    row(3, true, t);
    row(2, true, t);
    row(1, true, true);
    row(0, true, true);
  } else if (n == 2) {
    row(1, true, true);
    row(0, true, true);
  } else if (n == 1) {
    row(0, t, false);
    SGcxSpinEdits[0]->setText(QString::number(m.TsDebounce[0] & 0x7FFFFFFFu));
    if (t) Select(SGComboBoxes[0], (m.TsDebounce[0] & 0x80000000u) != 0 ? 0 : 1);
  }
}

void TSetPrmForm::FillChannel(TChannelGroup& group, const TRs485ChannelSettings& settings, bool extended) {
  group.ProtoLabel->setEnabled(extended);
  group.Proto->setEnabled(extended);
  group.DelayAnswer->setVisible(extended);
  group.DelayAnswerLabel->setVisible(extended);
  if (!extended) {
    for (QSpinBox* spin : {group.Delay, group.DelayAnswer}) TKeptValue::Release(*spin);
    Select(group.Proto, 0);
    TKeptValue::Release(*group.Proto);
    ApplyChannelProtocol(group);
    return;
  }
  TKeptValue::Fill(*group.Proto, settings.Protocol, settings.Protocol);
  ApplyChannelProtocol(group);
  FormatLists(group).Fill(settings.Format);
  TKeptValue::Fill(*group.Delay, settings.Delay, settings.Delay);
  TKeptValue::Fill(*group.DelayAnswer, settings.DelayAnswer, settings.DelayAnswer / 100.0);
  ApplyStopBitRule(group);
}

void TSetPrmForm::FillGroupAddressAndScheme() {
  const TSchZovSc& m = *FMeter;
  if (m.GroupAddress.ReadTime == 0) {
    GroupAdrCSEdit->setEnabled(false);
    UseGroupAdrCheckBox->setChecked(false);
    UseGroupAdrCheckBox->setEnabled(false);
  } else {
    UseGroupAdrCheckBox->setEnabled(true);
    const std::uint8_t g = m.GroupAddress.Value;
    const bool used = g != 0 && g != 255;
    UseGroupAdrCheckBox->setChecked(used);
    GroupAdrCSEdit->setValue(used ? g : 1);
    GroupAdrCSEdit->setEnabled(used);
  }
  if (m.ParamsReadTime != 0) PageControl1->setTabVisible(pgRoutRs485, m.HasRs485NotFamily0 != 0);
  const bool scheme = m.ConnectionSchemeReadTime != 0;
  lbTypeShema->setEnabled(scheme);
  TypeShemaComboBox->setEnabled(scheme);
  if (scheme)
    TKeptValue::Fill(*TypeShemaComboBox, m.ConnectionScheme, static_cast<int>(m.ConnectionScheme));
  else
    TKeptValue::Release(*TypeShemaComboBox);
}

void TSetPrmForm::FillLossAndThresholds(int family) {
  const TSchZovSc& m = *FMeter;
  const bool loss = m.LossUnsupported != 1 && family != 7;
  for (QWidget* w : std::initializer_list<QWidget*>{EditINullEnd, EditINullBegin, EditUNullEnd, EditUNulBegin,
                                                    EditPorogBegin, EditPorogEnd, LossThresholdLabels[0],
                                                    LossThresholdLabels[1], LossThresholdLabels[2]})
    w->setVisible(loss);
  if (loss) {
    const std::array<std::pair<TFloatSpinEdit*, TFloatSpinEdit*>, 3> pairs{
        {{EditINullEnd, EditINullBegin}, {EditUNullEnd, EditUNulBegin}, {EditPorogEnd, EditPorogBegin}}};
    for (std::size_t g = 0; g < pairs.size(); ++g) {
      const int digits = g == 2 ? 5 : 2;
      const auto fill = [digits](QLineEdit* edit, double value) {
        TKeptValue::FillFloat(*edit, static_cast<float>(value), FloatToStrF(value, ffGeneral, 7, digits));
      };
      fill(pairs[g].first, m.LossThresholds[g].RangeEnd);
      fill(pairs[g].second, m.LossThresholds[g].RangeBegin);
    }
  }
  const bool read = m.ThresholdsReadTime != 0;
  SaveLimitsButton->setEnabled(read);
  for (std::size_t k = 0; k < ThresholdEdits.size(); ++k) {
    if (read) {
      TKeptValue::FillFloat(*ThresholdEdits[k], m.Thresholds[k],
                             FloatToStrF(m.Thresholds[k], ffGeneral, 7, 10));
    } else {
      TKeptValue::Release(*ThresholdEdits[k]);
      ThresholdEdits[k]->setText(QStringLiteral("0"));
    }
  }
}

void TSetPrmForm::FillSwitchObjects() {
  const TSchZovSc& m = *FMeter;
  if (!m.TuDescriptors1.empty()) {
    const TDescriptorTU1& d = m.TuDescriptors1.front();
    N1ObCSE->setText(QString::number(d.ObjectNumber));
    N1TUVklCSE->setText(QString::number(d.OutputOn + 1));
    N1TUOtklCSE->setText(QString::number(d.OutputOff + 1));
    N1TSOPCSE->setText(QString::number(d.InputVoltage + 1));
    N1TSVklCSE->setText(QString::number(d.InputOn + 1));
    N1TSOtklCSE->setText(QString::number(d.InputOff + 1));
    N1TSAvarCSE->setText(QString::number(d.InputProtection + 1));
    TKeptValue::Fill(*N1TimeSwitchCSE, d.SwitchTime, d.SwitchTime * 10);
    TKeptValue::Fill(*N1DelayAnswCSE, d.AnswerDelay, d.AnswerDelay * 10);
  } else {
    N1ObCSE->setText(QStringLiteral("1"));
    N1TUVklCSE->setText(QStringLiteral("1"));
    N1TUOtklCSE->setText(QStringLiteral("2"));
    N1TSOPCSE->setText(QStringLiteral("1"));
    N1TSVklCSE->setText(QStringLiteral("2"));
    N1TSOtklCSE->setText(QStringLiteral("3"));
    N1TSAvarCSE->setText(QStringLiteral("4"));
    for (QSpinBox* spin : {N1TimeSwitchCSE, N1DelayAnswCSE}) TKeptValue::Release(*spin);
    N1TimeSwitchCSE->setValue(200);
  }
  const auto trimmed = [](double v) { return FloatToTrimmedText(3, v); };
  if (!m.TuDescriptors2.empty()) {
    const TDescriptorTU2& d = m.TuDescriptors2.front();
    N2ObCSE->setValue(d.ObjectNumber);
    N2TUVklCSE->setValue(d.OutputOn + 1);
    LimitEActCheckBox->setChecked((d.LimitFlags & 4) != 0);
    LimitEReactCheckBox->setChecked((d.LimitFlags & 8) != 0);
    LimitPActCheckBox->setChecked((d.LimitFlags & 1) != 0);
    LimitPReactCheckBox->setChecked((d.LimitFlags & 2) != 0);
    TimeRepVklCSE->setValue(d.ReconnectDelay * 10);
    TimeNoContrlCSE->setValue(d.ControlOffTime * 10);
    TimeLookParamCSE->setValue(static_cast<int>(std::min<std::uint64_t>(std::uint64_t{d.AnalysisTime} * 10, 2147483647)));
    CountRepVklCSE->setValue(d.ReconnectAttempts);
    LimitPActEdit->setText(trimmed(d.ActivePowerLimit));
    LimitPReactEdit->setText(trimmed(d.ReactivePowerLimit));
    LimitEActEdit->setText(trimmed(static_cast<std::uint32_t>(d.ActiveEnergyLimit)));
    LimitEReactEdit->setText(trimmed(static_cast<std::uint32_t>(d.ReactiveEnergyLimit)));
  } else {
    N2ObCSE->setValue(1);
    N2TUVklCSE->setValue(1);
    for (QCheckBox* box : {LimitEActCheckBox, LimitEReactCheckBox, LimitPActCheckBox, LimitPReactCheckBox})
      box->setChecked(true);
    LimitEActEdit->setText(QStringLiteral("100"));
    LimitEReactEdit->setText(QStringLiteral("100"));
    LimitPActEdit->setText(QStringLiteral("300"));
    LimitPReactEdit->setText(QStringLiteral("300"));
    TimeRepVklCSE->setValue(1000);
    TimeNoContrlCSE->setValue(500);
    TimeLookParamCSE->setValue(300000);
    CountRepVklCSE->setValue(3);
  }
  LimitEActCheckBoxClick();
  LimitEReactCheckBoxClick();
  LimitPActCheckBoxClick();
  LimitPReactCheckBoxClick();
  UseTSTUCheckBox->setEnabled(m.TuDescriptorInfo >= 0);
  UseTSTUCheckBox->setChecked(m.TuDescriptorInfo != 0);
  const bool t = m.DevInfo.GetTuOutputCount() > 1;
  Select(TypeObTUComboBox, m.TuDescriptors1.empty() ? 0 : 1);
  TypeObTUComboBox->setVisible(t);
  lbTypeObTU->setVisible(t);
  TUOb1GroupBox->setVisible(t && !m.TuDescriptors1.empty());
  TUOb2GroupBox->setVisible(t && !m.TuDescriptors2.empty());
}
