// The configuration editor: filter, show-only-differences, comparing, copying from the meter,
// expanding, and the rows that follow other rows.

#include <QCheckBox>
#include <QTreeView>
#include <array>
#include <cmath>

#include "editors/FrmCounterParams.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/CheckComboBox.h"
#include "shell/Progressunit.h"

namespace {

bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

/// Variant equality as the profile and the meter grid hold their values: numbers by value
/// (a number and its text alike), everything else by text; an empty value equals only an empty one.
bool VariantsEqual(const QVariant& a, const QVariant& b) {
  const bool aEmpty = !a.isValid() || a.isNull();
  const bool bEmpty = !b.isValid() || b.isNull();
  if (aEmpty || bEmpty) return aEmpty == bEmpty;
  if (IsNumber(a) || IsNumber(b)) {
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB) return x == y;
  }
  return a.toString() == b.toString();
}

}  // namespace

bool TFrmParams::FilterShows(int top) const {
  bool any = false;
  for (int i = 1; i < FilterParams->ItemCount(); ++i) any = any || FilterParams->Checked(i);
  return !any || FilterParams->Checked(top + 1);
}

void TFrmParams::FilterParamsPropertiesEditValueChanged(QObject* /*sender*/) {
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
  ShowOnlyDiff->setChecked(false);
  const auto& tops = Model->TopCategories();
  bool all = true;
  bool none = true;
  for (std::size_t j = 0; j < tops.size(); ++j) {
    const bool checked = FilterParams->Checked(static_cast<int>(j) + 1);
    all = all && checked;
    none = none && !checked;
    ShowRowTree({tops[j], cfgProfile}, FilterShows(static_cast<int>(j)));
  }
  FilterParams->SetChecked(0, all || none);
  if (VGParamsConfig->currentIndex().isValid()) VGParamsConfig->scrollTo(VGParamsConfig->currentIndex());
}

void TFrmParams::ResetFilter() {
  ShowOnlyDiff->setChecked(false);
  for (int i = 0; i < FilterParams->ItemCount(); ++i) FilterParams->SetChecked(i, false);
  FilterParamsPropertiesEditValueChanged(this);
}

void TFrmParams::RestoreFilter() {
  for (int i = 0; i < FilterParams->ItemCount() && i < static_cast<int>(FFilterStates.size()); ++i)
    if (FFilterStates[static_cast<std::size_t>(i)]) FilterParams->SetChecked(i, true);
}

bool TFrmParams::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (!(modifiers & Qt::ControlModifier) || key < Qt::Key_0 || key > Qt::Key_9) return false;
  const int digit = key - Qt::Key_0;
  for (int i = 0; i < FilterParams->ItemCount(); ++i) {
    if (digit == 0)
      FilterParams->SetChecked(i, false);
    else if (modifiers & Qt::ShiftModifier) {
      if (i == digit - 1) FilterParams->SetChecked(i, !FilterParams->Checked(i));
    } else {
      FilterParams->SetChecked(i, i == digit - 1);
    }
  }
  FilterParamsPropertiesEditValueChanged(this);
  return true;
}

void TFrmParams::actShowOnlyDiffExecute(QObject* sender) {
  SetAllExpanded(true);
  if (ShowOnlyDiff->isChecked())
    ShowOnlyDifferences();
  else
    FilterParamsPropertiesEditValueChanged(sender);
}

void TFrmParams::ShowOnlyDifferences() {
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
  for (int p = 0; p < Model->PairCount(); ++p) {
    const TCfgPair& pair = Model->Pair(p);
    if (!pair.IsEditor() || pair.Kind == TCfgKind::Buttons || pair.Mark == 2) continue;
    bool differs = RowsDiffer({p, cfgProfile}, {p, cfgMeter});
    if (!differs && !pair.Children.empty())
      for (int below : Model->Descendants(p)) {
        const TCfgPair& child = Model->Pair(below);
        if (!child.IsEditor() || child.Kind == TCfgKind::Buttons) continue;
        if (RowsDiffer({below, cfgMeter}, {below, cfgProfile})) {
          differs = true;
          break;
        }
      }
    Model->SetVisible(p, differs);
  }
}

bool TFrmParams::RowHeld(TCfgRow profileRow) const {
  const TCfgPair& pair = Model->Pair(profileRow.Pair);
  const QVariant& meter = pair.Value[cfgMeter];
  return pair.Held && meter.isValid() && !meter.isNull() && !RowsDiffer(profileRow, Twin(profileRow));
}

bool TFrmParams::RowsDiffer(TCfgRow a, TCfgRow b) const {
  const TCfgPair& pair = Model->Pair(a.Pair);
  switch (pair.Kind) {
    case TCfgKind::CheckList:
      return CheckItemsDiffer(a, b);
    case TCfgKind::Buttons:
    case TCfgKind::Category:
      return false;
    default:
      break;
  }
  if (pair.Type == TCfgType::Float) {
    const double x = Model->Value(a).toDouble();
    const double y = Model->Value(b).toDouble();
    return std::fabs(x - y) > static_cast<double>(kFloatTolerance);
  }
  // A check box is its state, whichever value stands for it (true, -1 or 1 from a profile).
  if (pair.Kind == TCfgKind::CheckBox) return CfgIsChecked(Model->Value(a)) != CfgIsChecked(Model->Value(b));
  if (pair.Kind == TCfgKind::Text)
    return GetRowValue(a).toString().compare(GetRowValue(b).toString(), Qt::CaseInsensitive) != 0;
  return !VariantsEqual(Model->Value(a), Model->Value(b));
}

void TFrmParams::actCompareExecute(QObject* /*sender*/) {
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
}

void TFrmParams::BeginOwnProgress(bool stayOnTop, const QString& caption, const QString& text, int steps) {
  if (FChannels == nullptr) return;
  FChannels->SetProgressOwner(AsProgressOwner(this), stayOnTop ? fsStayOnTop : fsNormal);
  FChannels->BeginProgress(caption, text, steps);
}

void TFrmParams::BeginReadProgress() {
  BeginOwnProgress(false, QStringLiteral("Подождите идёт опрос счетчика"),
                   QStringLiteral("Открытие сеанса обмена"), 50);
}

void TFrmParams::actCopyConfigToFileExecute(QObject* sender) {
  ShowOnlyDiff->setChecked(false);
  actShowOnlyDiffExecute(sender);
  TRedrawLockerBase lock(VGParamsConfig, *Model);
  const auto& tops = Model->TopCategories();
  BeginOwnProgress(true, QStringLiteral("Копирование параметров из счетчика..."),
                   QStringLiteral("Копирование"), static_cast<int>(tops.size()) + 1);
  for (int top : tops) {
    if (FChannels != nullptr) FChannels->StepProgress(Model->Pair(top).Caption[cfgProfile]);
    if (!Model->Pair(top).Visible || Model->Pair(top).Mark == 2) continue;
    for (int p : Model->Descendants(top)) {
      const TCfgPair& pair = Model->Pair(p);
      if (!pair.Visible || pair.Mark == 2 || !pair.IsEditor()) continue;
      Model->SetValue({p, cfgProfile}, pair.Value[cfgMeter]);
      Model->SetHeld(p, true);
    }
  }
  if (FChannels != nullptr) FChannels->StepProgress(QStringLiteral("Обновление параметров"));
  SyncDependentRows();
  SyncCheckBoxRows();
  if (FChannels != nullptr) FChannels->EndProgress();
}

void TFrmParams::SetAllExpanded(bool expanded) {
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  TRedrawLockerBase lockMeter(VGParamsCounter, *Model);
  for (int p = 0; p < Model->PairCount(); ++p)
    if (!Model->Pair(p).Children.empty() && Model->Pair(p).Mark != 2) Model->SetExpanded(p, expanded);
  VGParamsConfig->scrollToTop();
  VGParamsCounter->scrollToTop();
}

void TFrmParams::ShowAllRows() {
  TRedrawLockerBase lockProfile(VGParamsConfig, *Model);
  for (int p = 0; p < Model->PairCount(); ++p) {
    Model->SetVisible(p, true);
    Model->SetMark(p, 0);
  }
}

void TFrmParams::SyncDependentRows() {
  // Editability and visibility only: a read, a copy or a load keeps the format it brings.
  for (const char* name : {"FProtoRS485_1_Cfg", "FProtoRS485_2_Cfg"}) {
    const TCfgRow row = Row(QString::fromLatin1(name));
    if (Model->Pair(row.Pair).Visible && Model->Pair(row.Pair).Mark != 2) SyncChannelFormatRows(row);
  }
  const TCfgRow tu = Row(QStringLiteral("FTypeObjTU_Cfg"));
  if (Model->Pair(tu.Pair).Visible && Model->Pair(tu.Pair).Mark != 2)
    FTypeObjTU_CfgEditPropertiesEditValueChanged();
  if (FReadAll || FMeter == nullptr) return;
  const bool newer = FMeter->IsDeviceTestVersionFrom4_77();
  for (const char* name :
       {"FProtPort1Ethernet", "FProtPort2Ethernet", "FtimeoutGPRS", "FTCPServer", "FGSMTCPServerEnable",
        "FGSMTCPServerPort", "FGSMTCPServerPortProtocol", "FTUImpulses", "FShortTUImpulse", "FLongTUImpulse",
        "FPeriodofTransferCh1", "FPeriodofTransferCh2", "FPeriodSendSMS", "FtimeoutSMS"})
    Model->SetVisible(Row(QString::fromLatin1(name)).Pair, newer);
}

void TFrmParams::SyncCheckBoxRows() {
  for (const TCfgRow& row : FAutoCheckRows)
    if (Model->Pair(row.Pair).Mark != 2 && Model->Pair(row.Pair).Visible) ApplyCheckBoxToChildren(row);
}

void TFrmParams::ApplyCheckBoxToChildren(TCfgRow row) {
  const TCfgPair& owner = Model->Pair(row.Pair);
  if (owner.Children.empty()) return;
  const bool checked = CfgIsChecked(owner.Value[row.Side]);
  std::vector<TCfgRow> boxes;
  for (int p : Model->Descendants(row.Pair)) {
    const TCfgPair& pair = Model->Pair(p);
    if (!pair.Visible || pair.Mark == 2 || !pair.IsEditor()) continue;
    SetRowEditable({p, row.Side}, checked);
    if (pair.Kind == TCfgKind::CheckBox && !pair.Children.empty()) boxes.push_back({p, row.Side});
  }
  if (checked)
    for (const TCfgRow& box : boxes) ApplyCheckBoxToChildren(box);
}

namespace {

/// The four rows after a channel's protocol row: data bits, parity, stop bits, inter-frame interval.
std::array<TCfgRow, 4> ChannelFormatRows(TCfgRow protocolRow) {
  const int p = protocolRow.Pair;
  return {TCfgRow{p + 1, protocolRow.Side}, TCfgRow{p + 2, protocolRow.Side},
          TCfgRow{p + 3, protocolRow.Side}, TCfgRow{p + 4, protocolRow.Side}};
}

}  // namespace

void TFrmParams::ApplyChannelProtocol(TCfgRow protocolRow) {
  const int index = GetRowValue(protocolRow).toInt();
  const auto [bits, parity, stops, delay] = ChannelFormatRows(protocolRow);
  SetRowValue(bits, 3);
  SetRowValue(parity, index == 1 ? 2 : 0);
  SetRowValue(stops, 0);
  SetRowValue(delay, index == 2 ? 100 : 0);
  // The preset is the user's choice: these rows write what they show from now on.
  for (const TCfgRow& row : {bits, parity, stops, delay}) Model->SetHeld(row.Pair, false);
  SyncChannelFormatRows(protocolRow);
}

void TFrmParams::SyncChannelFormatRows(TCfgRow protocolRow) {
  const bool transparent = GetRowValue(protocolRow).toInt() == 2;
  for (const TCfgRow& row : ChannelFormatRows(protocolRow)) SetRowEditable(row, transparent);
}

void TFrmParams::FTypeObjTU_CfgEditPropertiesEditValueChanged() {
  const bool breaker = GetRowValue(QStringLiteral("FTypeObjTU_Cfg")).toInt() == 1;
  for (const TCfgRow& row : FTuObjectRows) SetRowEditable(row, breaker);
}

void TFrmParams::FProtoGSM_CfgEditPropertiesEditValueChanged(QObject* /*sender*/) {
  SetRowEditable(Row(QStringLiteral("FDelayGSM_Cfg")),
                 GetRowValue(QStringLiteral("FProtoGSM_Cfg")).toInt() == 2);
}

void TFrmParams::SelectAllCheckComboBox_Sender(TCfgRow buttonRow, int buttonIndex) {
  if (!buttonRow.Valid() || buttonRow.Side != cfgProfile) return;  // the meter grid's labels act on nothing
  const TCfgRow list{Model->Pair(buttonRow.Pair).Parent, buttonRow.Side};
  TRedrawLockerBase lock(VGParamsConfig, *Model);
  for (int i = 0; i < GetCheckItemCount(list); ++i) SetCheckItem(list, i, buttonIndex == 0);
  Model->SetHeld(list.Pair, false);
}

void TFrmParams::FNamePoint_CfgEditPropertiesEditValueChanged(QObject* /*sender*/) {
  if (!ShowOnlyDiff->isChecked()) return;
  const TCfgRow row = Row(QStringLiteral("FNamePoint_Cfg"));
  // Hidden only: a mark would keep the name out of every later save and copy.
  if (!RowsDiffer(row, Twin(row))) Model->SetVisible(row.Pair, false);
}

void TFrmParams::SMSPKEControlsVisible(bool visible) {
  for (int n = 44; n <= 53; ++n)
    SetRowPairApplicable(QStringLiteral("FFTransferInitiativeJournal%1").arg(n), visible);
}

void TFrmParams::FillGsmRows() {
  if (FMeter == nullptr) return;
  const TSchZovSc& m = *FMeter;
  SetRowPairApplicable(QStringLiteral("vgcGSM"), m.HasGsm != 0);
  if (m.HasGsm == 0) return;
  if (m.IsDeviceTestVersionFrom4_77()) {
    const TTcpServerSettings& server = m.TcpServerSettings.Value;
    SetRowValue(QStringLiteral("FGSMTCPServerEnable"), server.Enabled == 1);
    SetRowValue(QStringLiteral("FGSMTCPServerPort"), QString::number(server.Port));
    SetRowValue(QStringLiteral("FGSMTCPServerPortProtocol"), int(server.Protocol));
    SetRowValue(QStringLiteral("FtimeoutGPRS"), int(m.GsmGprsTimeout));
    SetRowValue(QStringLiteral("FtimeoutSMS"), int(m.GsmSmsTimeout));
  }
  const TParamsGSM& gsm = m.GsmParams;
  SetRowValue(QStringLiteral("FActiveGSM"), gsm.GsmSettings.Enabled());
  ApplyCheckBoxToChildren(Row(QStringLiteral("FActiveGSM_Cfg")));
  SetRowValue(QStringLiteral("FTypeChGSM"), int(gsm.ChannelType));
  SetRowValue(QStringLiteral("FModeDialGSM"), int(gsm.ConnectionType));
  SetRowValue(QStringLiteral("FLoginGPRS"), gsm.InternetLogin);
  SetRowValue(QStringLiteral("FPasswordGPRS"), gsm.InternetPassword);
  SetRowValue(QStringLiteral("FAPNGPRS"), gsm.Apn);
  SetRowValue(QStringLiteral("FIPAddressGSM"), gsm.ServerAddress);
  SetRowValue(QStringLiteral("FIPPortGSM"), static_cast<qint64>(gsm.ServerPort));
  SetRowValue(QStringLiteral("FPhoneNumberCSD"), gsm.CsdPhone);
  SetRowValue(QStringLiteral("FDayResetGSM"), int(gsm.ResetTimeout.Days));
  SetRowValue(QStringLiteral("FHourResetGSM"), int(gsm.ResetTimeout.Hours));
  SetRowValue(QStringLiteral("FMinuteResetGSM"), int(gsm.ResetTimeout.Minutes));
  SetRowValue(QStringLiteral("FSecondResetGSM"), int(gsm.ResetTimeout.Seconds));
  for (int i = 0; i < TPhoneBook::Count; ++i)
    SetRowValue(QStringLiteral("FPhoneNumber%1GSM").arg(i + 1), gsm.PhoneBook.Phones[i]);
  SetRowValue(QStringLiteral("FTimeOutDataGSM"), static_cast<qint64>(gsm.GsmSettings.Timeout));
  SetRowPairApplicable(QStringLiteral("vgcChannelGSM"), m.HasChannelParams != 0);
  if (m.HasChannelParams == 0) return;
  const TGsmChannelSettings& channel = m.GsmChannelSettings;
  SetRowValue(QStringLiteral("FSpeedGSM"), int(channel.Speed));
  SetRowValue(QStringLiteral("FProtoGSM"), int(channel.Protocol));
  SetRowValue(QStringLiteral("FCountInfoBitGSM"), channel.Format & 0x03);
  SetRowValue(QStringLiteral("FParityGSM"), (channel.Format >> 3) & 0x07);
  SetRowValue(QStringLiteral("FCountStopBitGSM"), (channel.Format >> 2) & 0x01);
  SetRowValue(QStringLiteral("FDelayGSM"), int(channel.Delay));
}
