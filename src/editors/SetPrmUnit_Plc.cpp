// The parameter dialog's tab "Канал PLC": the power-line modem's use, its role in the network, the
// station count, the data time-out in whole hours and the network key; its query, its write, its
// defaults and its buttons. The key edit masks the key; nothing here logs it.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/KeyText.h"
#include "editors/ProcessFormHelper.h"
#include "editors/SetPrmButtons.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptValue.h"
#include "platform/NamedWidgets.h"
#include "platform/SecretEdit.h"

namespace {

/// Seconds of the time-out list's items "Отключён", "12" .. "18" (hours).
constexpr std::uint16_t PlcTimeouts[] = {0, 43200, 46800, 50400, 54000, 57600, 61200, 64800};
/// What a list without a selection writes: "12".
constexpr int DefaultTimeoutIndex = 1;

}  // namespace

void TSetPrmForm::BuildPlcTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  gbPLC = Named(new QGroupBox(QStringLiteral("Параметры канала PLC "), page), "gbPLC");
  auto* form = new QFormLayout(gbPLC);
  CbPLCEne = Named(new QCheckBox(QStringLiteral("Задействовать"), gbPLC), "CbPLCEne");
  form->addRow(CbPLCEne);
  EdPLCStai = NamedSpin(gbPLC, "EdPLCStai", 10, 65535, 10);
  EdPLCNetKey = NewSecretEdit(QStringLiteral("EdPLCNetKey"), gbPLC);
  EdPLCNetKey->setInputMask(QStringLiteral(">HHHH.HHHH.HHHH.HHHH"));
  EdPLCNetKey->setText(KeyToText(std::array<std::uint8_t, TPlcSettings::KeySize>{}));
  EdPLCTU = Named(new QComboBox(gbPLC), "EdPLCTU");
  EdPLCTU->addItems({QStringLiteral("Удаленная станция"), QStringLiteral("Базовая станция")});
  TaPLCCSpinCB = Named(new QComboBox(gbPLC), "TaPLCCSpinCB");
  TaPLCCSpinCB->addItem(QStringLiteral("Отключён"));
  for (int hours = 12; hours <= 18; ++hours) TaPLCCSpinCB->addItem(QString::number(hours));
  TaPLCCSpinCB->setCurrentIndex(DefaultTimeoutIndex);
  const char* const labels[] = {"Количество станций физической сети:", "Сетевой ключ:", "Тип устройства:",
                                "Тайм-аут данных, часов:"};
  QWidget* const fields[] = {EdPLCStai, EdPLCNetKey, EdPLCTU, TaPLCCSpinCB};
  for (std::size_t i = 0; i < PlcLabels.size(); ++i) {
    PlcLabels[i] = new QLabel(QString::fromUtf8(labels[i]), gbPLC);
    form->addRow(PlcLabels[i], fields[i]);
  }
  BnPLCPRMStand = NamedButton(QStringLiteral("Параметры по умолчанию"), "BnPLCPRMStand", gbPLC);
  form->addRow(BnPLCPRMStand);
  column->addWidget(gbPLC);

  Button2 = NamedButton(QStringLiteral("Запросить"), "Button2", page);
  ButtWritePLC = NamedButton(QStringLiteral("Записать"), "ButtWritePLC", page);
  ButtWritePLC->setEnabled(false);
  AddButtons(column, Button2, ButtWritePLC);
  GuardedConnect(BnPLCPRMStand, &QPushButton::clicked, this, &TSetPrmForm::BnPLCPRMStandClick);
  GuardedConnect(Button2, &QPushButton::clicked, this, &TSetPrmForm::Button2Click);
  GuardedConnect(ButtWritePLC, &QPushButton::clicked, this, &TSetPrmForm::ButtWritePLCClick);
}

std::uint16_t TSetPrmForm::PlcIndexToTimeout(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(PlcTimeouts))) return PlcTimeouts[DefaultTimeoutIndex];
  return PlcTimeouts[index];
}

int TSetPrmForm::PlcTimeoutToIndex(std::uint32_t seconds) {
  if (seconds < PlcTimeouts[1]) return 0;
  int index = 1;
  for (int i = 2; i < static_cast<int>(std::size(PlcTimeouts)); ++i)
    if (seconds >= PlcTimeouts[i]) index = i;
  return index;
}

void TSetPrmForm::SetDefaultPlcParams() {
  for (QWidget* control : std::initializer_list<QWidget*>{EdPLCStai, EdPLCTU, TaPLCCSpinCB})
    TKeptValue::Release(*control);
  EdPLCStai->setValue(10);
  setprm_tabs::Select(EdPLCTU, 0);
  EdPLCNetKey->setText(KeyToText(std::array<std::uint8_t, TPlcSettings::KeySize>{}));
  CbPLCEne->setChecked(true);
  setprm_tabs::Select(TaPLCCSpinCB, DefaultTimeoutIndex);
}

void TSetPrmForm::BnPLCPRMStandClick() {
  SetDefaultPlcParams();
}

void TSetPrmForm::FillPlcTab() {
  const TTimedRecord<TPlcSettings>& stored = FMeter->PlcSettings;
  const bool read = stored.ReadTime != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ButtWritePLC, gbPLC, EdPLCStai, TaPLCCSpinCB, EdPLCTU, EdPLCNetKey,
                                                    BnPLCPRMStand, CbPLCEne})
    w->setEnabled(read);
  for (QLabel* label : PlcLabels) label->setEnabled(read);
  if (!read) {
    SetDefaultPlcParams();
    return;
  }
  const TPlcSettings& p = stored.Value;
  // The station count is unsigned: 32768 stations and more are counts like any other.
  TKeptValue::Fill(*EdPLCStai, p.NetworkSize, p.NetworkSize);
  const int timeoutIndex = PlcTimeoutToIndex(p.Timeout);
  TKeptValue::Fill(
      *TaPLCCSpinCB, p.Timeout, timeoutIndex,
      PlcIndexToTimeout(timeoutIndex) == p.Timeout ? QString() : QString::number(p.Timeout / 3600.0, 'g', 6));
  TKeptValue::Fill(*EdPLCTU, p.OperationMode, p.OperationMode != 0 ? 1 : 0,
                   p.OperationMode > 1 ? QString::number(p.OperationMode) : QString());
  EdPLCNetKey->setText(KeyToText(p.NodeKey));
  CbPLCEne->setChecked(p.On());
}

bool TSetPrmForm::QueryPlcSettings() {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 18))
    return false;
  TPlcSettings read;
  if (m.Driver->ReadPlcParams(m.Address, FError, read) != 0)
    return Fail(QStringLiteral("Не удалось считать параметры канала PLC: ") + FError);
  m.PlcSettings.Value = read;
  // Read, even when the close fails below.
  m.PlcSettings.ReadTime = 1.0;
  if (!CloseRun()) return false;
  m.PlcSettings.ReadTime = Clock().Now();
  return true;
}

void TSetPrmForm::WritePlcSettings() {
  if (FChannels == nullptr || FMeter == nullptr) return;
  TSchZovSc& m = *FMeter;
  if (m.PlcSettings.ReadTime == 0 && !QueryPlcSettings()) return;
  if (TSchZovSc::RequiresAccessLevelForSettings(&m) && !FChannels->EnsureAccessLevel(1)) return;
  TPlcSettings record;
  const bool on = CbPLCEne->isChecked();
  record.Flags = on ? 1 : 0;
  record.NetworkSize = static_cast<std::uint16_t>(TKeptValue::Written(*EdPLCStai, EdPLCStai->value()));
  record.OperationMode =
      static_cast<std::uint8_t>(TKeptValue::Written(*EdPLCTU, std::max(0, EdPLCTU->currentIndex())));
  record.Timeout = static_cast<std::uint16_t>(
      TKeptValue::Written(*TaPLCCSpinCB, PlcIndexToTimeout(TaPLCCSpinCB->currentIndex())));
  // A modem switched off gets a zero key whatever the edit shows.
  if (on && !ParseKeyText(EdPLCNetKey->text(), record.NodeKey)) return;
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка параметров канала PLC"), 1)) return;
  if (record.Encode() != m.PlcSettings.Value.Encode() && m.Driver->WritePlcParams(m.Address, record, FError) != 0) {
    Fail(FError);
    return;
  }
  FChannels->SetProgress(QStringLiteral("Запись параметров PLC в счетчик"), 1);
  if (!CloseRun()) return;
  // Read back into the meter object; the tab keeps what was written.
  QueryPlcSettings();
}

void TSetPrmForm::Button2Click() {
  QueryPlcSettings();
  FillFromMeter();
}

void TSetPrmForm::ButtWritePLCClick() {
  if (FMeter != nullptr && !FMeter->NeedsParameterReread()) WritePlcSettings();
}
