// The parameter dialog's "Канал Ethernet" tab: its controls, fill, defaults, query and the write
// with its address checks, in the meter's 19- or 21-byte layout.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/HostAddress.h"
#include "editors/SetPrmButtons.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "panels/CheckCaptions.h"
#include "panels/PanelExchange.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

using setprm_tabs::Dotted;
using setprm_tabs::Ipv4Edit;
using setprm_tabs::List;
using setprm_tabs::Select;

namespace {

constexpr std::uint8_t Iec104Code = TEthernetSettings::IEPortIec104;

QSpinBox* PortEdit(QWidget* parent, const char* name, int maximum) {
  QSpinBox* spin = NamedSpin(parent, name, 0, maximum, 0);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return spin;
}

/// A meter or gateway address that a host may have: not loop-back, not a network or broadcast address.

}  // namespace

void TSetPrmForm::BuildEthernetTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  EnabledChEthernetCheckBox =
      Named(new QCheckBox(QStringLiteral("Задействовать канал"), page), "EnabledChEthernetCheckBox");
  UpdateDefEthernetButton = NamedButton(QStringLiteral("Параметры по умолчанию"), "UpdateDefEthernetButton", page);
  top->addWidget(EnabledChEthernetCheckBox);
  top->addStretch();
  top->addWidget(UpdateDefEthernetButton);
  column->addLayout(top);
  auto* form = new QFormLayout;
  column->addLayout(form);
  EthernetIPAdrMaskEdit = Ipv4Edit(page, "EthernetIPAdrMaskEdit", QStringLiteral("0.0.0.0"));
  form->addRow(new QLabel(QStringLiteral("IP-адрес счетчика:"), page), EthernetIPAdrMaskEdit);
  SubNetIPMaskEdit = Ipv4Edit(page, "SubNetIPMaskEdit", QStringLiteral("0.0.0.0"));
  form->addRow(new QLabel(QStringLiteral("Адрес маски подсети:"), page), SubNetIPMaskEdit);
  GateIPMaskEdit = Ipv4Edit(page, "GateIPMaskEdit", QStringLiteral("0.0.0.0"));
  form->addRow(new QLabel(QStringLiteral("IP-адрес шлюза:"), page), GateIPMaskEdit);
  const QStringList protocols{QStringLiteral("DLMS/SLIP"), QStringLiteral("МЭК104")};
  const auto portRow = [&](const char* caption, const char* portName, const char* listName, int k) {
    QSpinBox* port = PortEdit(page, portName, 65535);
    QComboBox* list = List(page, listName, protocols);
    ProtPortLabels[static_cast<std::size_t>(k)] = new QLabel(QStringLiteral("Протокол:"), page);
    auto* row = new QHBoxLayout;
    row->addWidget(port);
    row->addWidget(ProtPortLabels[static_cast<std::size_t>(k)]);
    row->addWidget(list);
    form->addRow(new QLabel(QString::fromUtf8(caption), page), row);
    return std::pair{port, list};
  };
  std::tie(EthernetPort1CSEdit, cbProtPort1) = portRow("TCP-порт 1:", "EthernetPort1CSEdit", "cbProtPort1", 0);
  std::tie(EthernetPort2CSEdit, cbProtPort2) = portRow("TCP-порт 2:", "EthernetPort2CSEdit", "cbProtPort2", 1);
  TaEthernetCSEdit = PortEdit(page, "TaEthernetCSEdit", 65535);
  form->addRow(new QLabel(QStringLiteral("Тайм-аут данных, с:"), page), TaEthernetCSEdit);
  QueryEthernetButton = NamedButton(QStringLiteral("Запросить"), "QueryEthernetButton", page);
  SaveEthernetButton = NamedButton(QStringLiteral("Записать"), "SaveEthernetButton", page);
  AddButtons(column, QueryEthernetButton, SaveEthernetButton);
  QueryButtons[pgEthernet] = QueryEthernetButton;

  GuardedConnect(EnabledChEthernetCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::EnabledChEthernetCheckBoxClick);
  GuardedConnect(UpdateDefEthernetButton, &QPushButton::clicked, this, &TSetPrmForm::UpdateDefEthernetButtonClick);
  GuardedConnect(QueryEthernetButton, &QPushButton::clicked, this, &TSetPrmForm::QueryEthernetButtonClick);
  GuardedConnect(SaveEthernetButton, &QPushButton::clicked, this, &TSetPrmForm::SaveEthernetButtonClick);
}

void TSetPrmForm::EnableEthernetControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{EthernetIPAdrMaskEdit, SubNetIPMaskEdit, GateIPMaskEdit,
                                                    EthernetPort1CSEdit, EthernetPort2CSEdit, TaEthernetCSEdit,
                                                    UpdateDefEthernetButton, cbProtPort1, cbProtPort2})
    w->setEnabled(enabled);
}

void TSetPrmForm::SetDefaultEthernetParams() {
  EthernetIPAdrMaskEdit->setText(QStringLiteral("192.168.1.100"));
  SubNetIPMaskEdit->setText(QStringLiteral("255.255.255.0"));
  GateIPMaskEdit->setText(QStringLiteral("192.168.1.1"));
  EthernetPort1CSEdit->setValue(6060);
  EthernetPort2CSEdit->setValue(6061);
  TaEthernetCSEdit->setValue(20);
  for (QComboBox* list : {cbProtPort1, cbProtPort2}) {
    Select(list, 0);
    TKeptValue::Release(*list);
  }
}

void TSetPrmForm::UpdateDefEthernetButtonClick() {
  SetDefaultEthernetParams();
}

void TSetPrmForm::EnabledChEthernetCheckBoxClick() {
  EnableEthernetControls(EnabledChEthernetCheckBox->isChecked());
}

void TSetPrmForm::FillEthernetTab() {
  const TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_77();
  for (QWidget* w : std::initializer_list<QWidget*>{cbProtPort1, cbProtPort2, ProtPortLabels[0], ProtPortLabels[1]})
    w->setVisible(newer);
  if (m.EthernetSettings.ReadTime == 0) {
    EnabledChEthernetCheckBox->setEnabled(false);
    EnabledChEthernetCheckBox->setChecked(false);
    SaveEthernetButton->setEnabled(false);
    EnableEthernetControls(false);
    SetDefaultEthernetParams();
    return;
  }
  EnabledChEthernetCheckBox->setEnabled(true);
  SaveEthernetButton->setEnabled(true);
  EnableEthernetControls(EnabledChEthernetCheckBox->isChecked());
  const TEthernetSettings& e = m.EthernetSettings.Value;
  EnabledChEthernetCheckBox->setChecked(e.Enabled());
  EnabledChEthernetCheckBoxClick();
  EthernetIPAdrMaskEdit->setText(Dotted(e.IPAdr));
  SubNetIPMaskEdit->setText(Dotted(e.IPMaskNet));
  GateIPMaskEdit->setText(Dotted(e.IPGate));
  EthernetPort1CSEdit->setValue(e.Ports[0]);
  EthernetPort2CSEdit->setValue(e.Ports[1]);
  TaEthernetCSEdit->setValue(e.Timeout);
  if (newer) {
    // 0 and 3 have their items; another code shows no item and goes back as the meter holds it.
    const auto fill = [](QComboBox* list, std::uint8_t code) {
      TKeptValue::Fill(*list, code, code == 0 ? 0 : code == Iec104Code ? 1 : -1);
    };
    fill(cbProtPort1, e.IEPort1);
    fill(cbProtPort2, e.IEPort2);
  }
}

bool TSetPrmForm::QueryEthernetSettings() {
  if (!BeginQuery(18)) return false;
  TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_77();
  QString error;
  if (m.DevInfo.GetFamily() != 7) {
    TEthernetSettings read;
    const int result = newer ? m.Driver->ReadEthernetParamsEx(m.Address, error, read)
                             : m.Driver->ReadEthernetParams(m.Address, error, read);
    if (result != 0)
      return FailQuery(QStringLiteral("Обмен данными"),
                       QStringLiteral("Не удалось считать параметры канала Ethernet: ") + error);
    m.EthernetSettings.Value = read;
  }
  if (!EndQuery()) return false;
  m.EthernetSettings.ReadTime = Clock().Now();
  return true;
}

void TSetPrmForm::QueryEthernetButtonClick() {
  QueryEthernetSettings();
  FillFromMeter();
}

void TSetPrmForm::SaveEthernetButtonClick() {
  if (FMeter == nullptr || FChannels == nullptr) return;
  TSchZovSc& m = *FMeter;
  if (m.NeedsParameterReread()) return;
  if (m.EthernetSettings.ReadTime == 0 && !QueryEthernetSettings()) return;
  if (TSchZovSc::RequiresAccessLevelForSettings(&m) && !FChannels->EnsureAccessLevel(1)) return;
  const bool newer = m.IsDeviceTestVersionFrom4_77();
  TEthernetSettings record;
  if (EnabledChEthernetCheckBox->isChecked()) {
    record.Flags = 1;
    record.Timeout = static_cast<std::uint16_t>(TaEthernetCSEdit->value());
    record.Ports = {static_cast<std::uint16_t>(EthernetPort1CSEdit->value()),
                    static_cast<std::uint16_t>(EthernetPort2CSEdit->value())};
    const auto code = [](const QComboBox* list) {
      return static_cast<std::uint8_t>(
          TKeptValue::Written(*list, list->currentIndex() == 1 ? Iec104Code : 0));
    };
    record.IEPort1 = code(cbProtPort1);
    record.IEPort2 = code(cbProtPort2);
    const auto refuse = [this](const char* text) {
      Prompt().Warn(CheckCaption, QString::fromUtf8(text), this);
    };
    if (!ParseIPv4(EthernetIPAdrMaskEdit->text(), record.IPAdr)) return refuse("Ошибка формата в 'IP адресе'!");
    if (!ParseIPv4(SubNetIPMaskEdit->text(), record.IPMaskNet))
      return refuse("Ошибка формата в 'Адресе маски подсети'!");
    if (!ParseIPv4(GateIPMaskEdit->text(), record.IPGate)) return refuse("Ошибка формата в 'IP адресе шлюза'!");
    if (!IsUsableHostAddress(record.IPAdr)) return refuse("Недопустимое значение 'IP адреса счетчика'!");
    if (record.IPGate != std::array<std::uint8_t, 4>{} && !IsUsableHostAddress(record.IPGate))
      return refuse("Недопустимое значение 'IP адреса шлюза'!");
    if (record.Ports[0] == record.Ports[1]) return refuse("Не допускается равное значение портов!");
  } else {
    record = m.EthernetSettings.Value;
    record.Flags = static_cast<std::uint8_t>(record.Flags & ~1u);
  }
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка параметров канала Ethernet"), 1))
    return;
  if (m.DevInfo.GetFamily() != 7) {
    if (record.Encode(newer) != m.EthernetSettings.Value.Encode(newer)) {
      const int result = newer ? m.Driver->WriteEthernetParamsEx(m.Address, record, FError)
                               : m.Driver->WriteEthernetParams(m.Address, record, FError);
      if (result != 0) {
        Fail(FError);
        return;
      }
    }
    FChannels->SetProgress(QStringLiteral("Запись параметров Ethernet в счетчик"), 1);
  }
  if (!CloseRun()) return;
  QueryEthernetButtonClick();
}
