// The parameter dialog's tab "Канал ZigBee": the radio channel's use, network, device type, data
// time-out, gain, encryption key and channel map; its query, its write and the routines that enable
// its fields. The key edit masks the key; nothing here logs it.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <bit>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/KeyText.h"
#include "editors/ProcessFormHelper.h"
#include "editors/SetPrmUnit.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/CheckCaptions.h"
#include "platform/CheckListBox.h"
#include "platform/Clock.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptValue.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "platform/SecretEdit.h"
#include "shell/ServiceAccess.h"

namespace {

constexpr int FirstRadioChannel = 11, RadioChannels = 16;
constexpr int DeviceTypeAuto = 2;

void Warn(const QString& text, QWidget* parent) {
  Prompt().Warn(CheckCaption, text, parent);
}

}  // namespace

void TSetPrmForm::BuildZigBeeTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  EnabledZigBeeCheckBox = Named(new QCheckBox(QStringLiteral("Задействовать канал"), page), "EnabledZigBeeCheckBox");
  column->addWidget(EnabledZigBeeCheckBox);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  auto* form = new QFormLayout;
  row->addLayout(form);
  IDZigBeeNetCSEdit = NamedSpin(page, "IDZigBeeNetCSEdit", 0, 16383, 0);
  AnyZigBeeNetCheckBox = Named(new QCheckBox(QStringLiteral("Любая сеть"), page), "AnyZigBeeNetCheckBox");
  auto* network = new QHBoxLayout;
  network->addWidget(IDZigBeeNetCSEdit);
  network->addWidget(AnyZigBeeNetCheckBox);
  form->addRow(new QLabel(QStringLiteral("Уникальный идентификатор сети:"), page), network);
  UseSecKeyZigBeeCheckBox =
      Named(new QCheckBox(QStringLiteral("Использовать шифрование"), page), "UseSecKeyZigBeeCheckBox");
  form->addRow(UseSecKeyZigBeeCheckBox);
  ZigBeeKeySecMaskEdit = NewSecretEdit(QStringLiteral("ZigBeeKeySecMaskEdit"), page);
  ZigBeeKeySecMaskEdit->setInputMask(QStringLiteral(">HHHH.HHHH.HHHH.HHHH.HHHH.HHHH.HHHH.HHHH"));
  ZigBeeKeySecMaskEdit->setText(ZigBeeSampleKey());
  // The whole key shows, masked or not: the edit's own width for seventeen "x" with their text in
  // place of them.
  const QFontMetrics keyMetrics = ZigBeeKeySecMaskEdit->fontMetrics();
  ZigBeeKeySecMaskEdit->setMinimumWidth(ZigBeeKeySecMaskEdit->sizeHint().width() -
                                        17 * keyMetrics.horizontalAdvance(QLatin1Char('x')) +
                                        keyMetrics.horizontalAdvance(ZigBeeKeySecMaskEdit->displayText()));
  // The key takes the form's width under its caption.
  form->addRow(new QLabel(QStringLiteral("Ключ шифрования:"), page));
  form->addRow(ZigBeeKeySecMaskEdit);
  TaZigBeeCSpinEdit = NamedSpin(page, "TaZigBeeCSpinEdit", 0, 65535, 600);
  form->addRow(new QLabel(QStringLiteral("Тайм-аут данных, с:"), page), TaZigBeeCSpinEdit);
  TypeDevZigBeeComboBox = Named(new QComboBox(page), "TypeDevZigBeeComboBox");
  TypeDevZigBeeComboBox->addItems({QStringLiteral("COORDINATOR"), QStringLiteral("ROUTER"), QStringLiteral("Auto")});
  form->addRow(new QLabel(QStringLiteral("Тип устройства в сети:"), page), TypeDevZigBeeComboBox);
  UseGainCheckBox = Named(new QCheckBox(QStringLiteral("Использовать усиление приёмника"), page), "UseGainCheckBox");
  form->addRow(UseGainCheckBox);

  gbMapChZigBee = Named(new QGroupBox(QStringLiteral("Карта разрешенных каналов :"), page), "gbMapChZigBee");
  auto* map = new QVBoxLayout(gbMapChZigBee);
  QStringList channels;
  for (int k = 0; k < RadioChannels; ++k) channels << QStringLiteral("Канал %1").arg(FirstRadioChannel + k);
  MapChZigBeeCheckListBox = NewCheckListBox(QStringLiteral("MapChZigBeeCheckListBox"), channels, gbMapChZigBee);
  map->addWidget(MapChZigBeeCheckListBox);
  btnZigBeeSelAllChannels = NamedButton(QStringLiteral("Выделить все"), "btnZigBeeSelAllChannels", gbMapChZigBee);
  btnZigBeeClearlAllChannels = NamedButton(QStringLiteral("Снять все"), "btnZigBeeClearlAllChannels", gbMapChZigBee);
  auto* mapButtons = new QHBoxLayout;
  mapButtons->addWidget(btnZigBeeSelAllChannels);
  mapButtons->addWidget(btnZigBeeClearlAllChannels);
  map->addLayout(mapButtons);
  row->addWidget(gbMapChZigBee);

  UpdateDefZigBeeButton = NamedButton(QStringLiteral("Параметры по умолчанию"), "UpdateDefZigBeeButton", page);
  QueryZigBeeButton = NamedButton(QStringLiteral("Запросить"), "QueryZigBeeButton", page);
  SaveZigBeeButton = NamedButton(QStringLiteral("Записать"), "SaveZigBeeButton", page);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(UpdateDefZigBeeButton);
  buttons->addStretch();
  buttons->addWidget(QueryZigBeeButton);
  buttons->addWidget(SaveZigBeeButton);
  column->addStretch();
  column->addLayout(buttons);

  GuardedConnect(EnabledZigBeeCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::EnabledZigBeeCheckBoxClick);
  GuardedConnect(AnyZigBeeNetCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::AnyZigBeeNetCheckBoxClick);
  GuardedConnect(UseSecKeyZigBeeCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::UseSecKeyZigBeeCheckBoxClick);
  GuardedConnect(UseGainCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::UseSecKeyZigBeeCheckBoxClick);
  GuardedConnect(btnZigBeeSelAllChannels, &QPushButton::clicked, this, &TSetPrmForm::AllChButtonClick);
  GuardedConnect(btnZigBeeClearlAllChannels, &QPushButton::clicked, this, &TSetPrmForm::NoneChButtonClick);
  GuardedConnect(UpdateDefZigBeeButton, &QPushButton::clicked, this, &TSetPrmForm::UpdateDefZigBeeButtonClick);
  GuardedConnect(QueryZigBeeButton, &QPushButton::clicked, this, &TSetPrmForm::QueryZigBeeButtonClick);
  GuardedConnect(SaveZigBeeButton, &QPushButton::clicked, this, &TSetPrmForm::SaveZigBeeButtonClick);
}

// ---- Control routines. ----

void TSetPrmForm::EnableZigBeeControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{gbMapChZigBee, btnZigBeeSelAllChannels, btnZigBeeClearlAllChannels,
                                                    AnyZigBeeNetCheckBox, UseSecKeyZigBeeCheckBox, TaZigBeeCSpinEdit,
                                                    UseGainCheckBox, TypeDevZigBeeComboBox, MapChZigBeeCheckListBox,
                                                    UpdateDefZigBeeButton})
    w->setEnabled(enabled);
  IDZigBeeNetCSEdit->setEnabled(enabled && !AnyZigBeeNetCheckBox->isChecked());
  ZigBeeKeySecMaskEdit->setEnabled(enabled && UseSecKeyZigBeeCheckBox->isChecked());
}

void TSetPrmForm::SetDefaultZigBeeParams() {
  for (QWidget* control :
       std::initializer_list<QWidget*>{IDZigBeeNetCSEdit, TaZigBeeCSpinEdit, TypeDevZigBeeComboBox})
    TKeptValue::Release(*control);
  IDZigBeeNetCSEdit->setValue(0);
  AnyZigBeeNetCheckBox->setChecked(false);
  UseSecKeyZigBeeCheckBox->setChecked(false);
  ZigBeeKeySecMaskEdit->setEnabled(false);
  ZigBeeKeySecMaskEdit->setText(KeyToText(std::array<std::uint8_t, TZigBeeSettings::KeySize>{}));
  TaZigBeeCSpinEdit->setValue(1800);
  UseGainCheckBox->setChecked(true);
  TypeDevZigBeeComboBox->setCurrentIndex(1);
  SetAllChecked(MapChZigBeeCheckListBox, false);
  SetItemChecked(MapChZigBeeCheckListBox, 0, true);
}

void TSetPrmForm::UpdateDefZigBeeButtonClick() {
  SetDefaultZigBeeParams();
}

void TSetPrmForm::EnabledZigBeeCheckBoxClick() {
  // The fill ticks a disabled box for a meter never read; its fields stay read-only then.
  EnableZigBeeControls(EnabledZigBeeCheckBox->isChecked() && EnabledZigBeeCheckBox->isEnabled());
}

void TSetPrmForm::AnyZigBeeNetCheckBoxClick() {
  if (EnabledZigBeeCheckBox->isChecked()) IDZigBeeNetCSEdit->setEnabled(!AnyZigBeeNetCheckBox->isChecked());
}

void TSetPrmForm::UseSecKeyZigBeeCheckBoxClick() {
  ZigBeeKeySecMaskEdit->setEnabled(UseSecKeyZigBeeCheckBox->isChecked());
}

void TSetPrmForm::AllChButtonClick() {
  SetAllChecked(MapChZigBeeCheckListBox, true);
}

void TSetPrmForm::NoneChButtonClick() {
  SetAllChecked(MapChZigBeeCheckListBox, false);
}

// ---- Fill. ----

void TSetPrmForm::FillZigBeeTab() {
  const TTimedRecord<TZigBeeSettings>& stored = FMeter->ZigBeeSettings;
  if (stored.ReadTime == 0) {
    EnabledZigBeeCheckBox->setEnabled(false);
    EnabledZigBeeCheckBox->setChecked(true);
    SaveZigBeeButton->setEnabled(false);
    SetDefaultZigBeeParams();
    EnableZigBeeControls(false);
    return;
  }
  const TZigBeeSettings& z = stored.Value;
  EnabledZigBeeCheckBox->setEnabled(true);
  EnabledZigBeeCheckBox->setChecked(z.Enabled());
  SaveZigBeeButton->setEnabled(true);
  const bool anyNetwork = static_cast<std::int16_t>(z.NetID) == -1;
  if (anyNetwork) {
    TKeptValue::Release(*IDZigBeeNetCSEdit);
    IDZigBeeNetCSEdit->setValue(0);
  } else {
    TKeptValue::Fill(*IDZigBeeNetCSEdit, z.NetID, z.NetID);
  }
  AnyZigBeeNetCheckBox->setChecked(anyNetwork);
  UseSecKeyZigBeeCheckBox->setChecked(z.UseCrypto());
  ZigBeeKeySecMaskEdit->setText(z.UseCrypto() ? KeyToText(z.SecKey) : ZigBeeSampleKey());
  TKeptValue::Fill(*TaZigBeeCSpinEdit, z.Timeout, z.Timeout);
  UseGainCheckBox->setChecked(z.UseGain());
  TKeptValue::Fill(*TypeDevZigBeeComboBox, z.LogicalType, z.LogicalType);
  for (int k = 0; k < RadioChannels; ++k)
    SetItemChecked(MapChZigBeeCheckListBox, k, ((z.MaskMapChannels >> (FirstRadioChannel + k)) & 1u) != 0);
  EnableZigBeeControls(z.Enabled());
}

// ---- Exchange. ----

bool TSetPrmForm::QueryZigBeeSettings() {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 18))
    return false;
  TZigBeeSettings read;
  if (FMeter->Driver->ReadZigBeeParams(FMeter->Address, FError, read) != 0)
    return Fail(QStringLiteral("Не удалось считать параметры канала ZigBee: ") + FError);
  FMeter->ZigBeeSettings.Value = read;
  if (!CloseRun()) return false;
  FMeter->ZigBeeSettings.ReadTime = Clock().Now();
  return true;
}

void TSetPrmForm::QueryZigBeeButtonClick() {
  QueryZigBeeSettings();
  FillFromMeter();
}

bool TSetPrmForm::ParseKeyText(const QString& text, std::span<std::uint8_t> key) {
  if (KeyFromText(text, key)) return true;
  Warn(QStringLiteral("Ошибка параметров в ключе шифрования!"), this);
  return false;
}

bool TSetPrmForm::BuildZigBeeRecord(TZigBeeSettings& record) {
  record = TZigBeeSettings{};
  if (!EnabledZigBeeCheckBox->isChecked()) {
    // A channel switched off keeps the meter's settings; only its enable bit goes.
    record = FMeter->ZigBeeSettings.Value;
    record.Flags &= static_cast<std::uint8_t>(~1u);
    return true;
  }
  record.Flags = 1;
  record.Timeout =
      static_cast<std::uint16_t>(TKeptValue::Written(*TaZigBeeCSpinEdit, TaZigBeeCSpinEdit->value()));
  if (UseGainCheckBox->isChecked()) record.Flags |= 4;
  record.NetID =
      AnyZigBeeNetCheckBox->isChecked()
          ? 0xFFFF
          : static_cast<std::uint16_t>(TKeptValue::Written(*IDZigBeeNetCSEdit, IDZigBeeNetCSEdit->value()));
  const bool crypto = UseSecKeyZigBeeCheckBox->isChecked();
  if (crypto) record.Flags |= 2;
  record.LogicalType = static_cast<std::uint8_t>(
      TKeptValue::Written(*TypeDevZigBeeComboBox, std::max(0, TypeDevZigBeeComboBox->currentIndex())));
  for (int k = 0; k < RadioChannels; ++k)
    if (ItemChecked(MapChZigBeeCheckListBox, k)) record.MaskMapChannels |= 1u << (FirstRadioChannel + k);
  if (record.MaskMapChannels == 0) {
    Warn(QStringLiteral("Нужно установить хотя бы один канал в карте каналов!"), this);
    return false;
  }
  if (record.LogicalType == DeviceTypeAuto && (record.NetID == 0xFFFF || std::popcount(record.MaskMapChannels) > 1)) {
    Warn(QStringLiteral("Для типа устройства = Auto недопустимо значение 'любая сеть'\r\n"
                        " и допустим только один разрешенный канал в карте каналов!"),
         this);
    return false;
  }
  return !crypto || ParseKeyText(ZigBeeKeySecMaskEdit->text(), record.SecKey);
}

void TSetPrmForm::SaveZigBeeButtonClick() {
  if (FChannels == nullptr || FMeter == nullptr) return;
  TSchZovSc& m = *FMeter;
  if (m.ZigBeeSettings.ReadTime == 0 && !QueryZigBeeSettings()) return;
  if (m.NeedsParameterReread()) return;
  if (TSchZovSc::RequiresAccessLevelForSettings(&m) && !FChannels->EnsureAccessLevel(1)) return;
  TZigBeeSettings record;
  if (!BuildZigBeeRecord(record)) return;
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка параметров канала ZigBee"), 1))
    return;
  if (record.Encode() != m.ZigBeeSettings.Value.Encode() && m.Driver->WriteZigBeeParams(m.Address, record, FError) != 0) {
    Fail(FError);
    return;
  }
  FChannels->SetProgress(QStringLiteral("Запись параметров ZigBee в счетчик"), 1);
  if (!CloseRun()) return;
  QueryZigBeeButtonClick();
}
