// The parameter dialog's "Инициативный выход" tab: SMS over GSM, messages to a TCP/IP server and
// the journals that take part. Its controls, its fill, the three group queries and writes, the
// input check and the tab-wide query and write.

#include <QCheckBox>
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

#include "driver/Drvzovsc.h"
#include "driver/RelayRecords.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/CatalogueDescriptors.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "model/ValueTexts.h"
#include "panels/CheckCaptions.h"
#include "panels/PanelExchange.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "platform/WholeRows.h"
#include "shell/Progressunit.h"

using setprm_tabs::Dotted;
using setprm_tabs::Ipv4Edit;

namespace {

const QString IpFormatText = QStringLiteral("Ошибка формата в 'IP адресе'!");
/// The largest phone number the meter's check lets through: 10^15 as a 32-bit float holds it.
constexpr double PhoneNumberLimit = static_cast<double>(1e15f);

QPushButton* HiddenButton(const QString& text, const char* name, QWidget* parent, QHBoxLayout* row) {
  QPushButton* button = NamedButton(text, name, parent);
  button->setVisible(false);
  row->addWidget(button);
  return button;
}

}  // namespace

void TSetPrmForm::BuildTransferInitiativeTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  BtGetTransferInitiative = NamedButton(QStringLiteral("Запросить"), "BtGetTransferInitiative", page);
  BtSetTransferInitiative = NamedButton(QStringLiteral("Записать"), "BtSetTransferInitiative", page);
  top->addStretch();
  top->addWidget(BtGetTransferInitiative);
  top->addWidget(BtSetTransferInitiative);
  column->addLayout(top);

  GBTransferInitiativeGSMOwner = Named(new QGroupBox(QStringLiteral("Параметры отправки СМС"), page),
                                       "GBTransferInitiativeGSMOwner");
  auto* sms = new QFormLayout(GBTransferInitiativeGSMOwner);
  UseGSM = Named(new QCheckBox(QStringLiteral("Задействовать канал"), GBTransferInitiativeGSMOwner), "UseGSM");
  sms->addRow(UseGSM);
  sms->addRow(new QLabel(QStringLiteral("Телефонная книга:"), GBTransferInitiativeGSMOwner));
  for (int i = 0; i < 5; ++i) {
    const QString n = QString::number(i + 1);
    auto* edit = new QLineEdit(GBTransferInitiativeGSMOwner);
    edit->setObjectName(QStringLiteral("LbEdTelephoneNmb") + n);
    edit->setMaxLength(15);
    sms->addRow(new QLabel(QStringLiteral("Телефон ") + n, GBTransferInitiativeGSMOwner), edit);
    InitiativePhoneEdits[static_cast<std::size_t>(i)] = edit;
  }
  lbTimeoutSms = NamedLabel(QStringLiteral("Тайм-аут между СМС, сек"), "lbTimeoutSms", GBTransferInitiativeGSMOwner);
  timeoutSMS = NamedSpin(GBTransferInitiativeGSMOwner, "timeoutSMS", 0, 255, 20);
  sms->addRow(lbTimeoutSms, timeoutSMS);
  lbPeriodSendSms = NamedLabel(QStringLiteral("Период циклической передачи энергии через СМС, мин"), "lbPeriodSendSms",
                               GBTransferInitiativeGSMOwner);
  cxPeriodSendSMS = NamedSpin(GBTransferInitiativeGSMOwner, "cxPeriodSendSMS", 0, 1440, 20);
  sms->addRow(lbPeriodSendSms, cxPeriodSendSMS);
  auto* smsButtons = new QHBoxLayout;
  Button1 = HiddenButton(QStringLiteral("Запросить"), "Button1", GBTransferInitiativeGSMOwner, smsButtons);
  Button3 = HiddenButton(QStringLiteral("Записать"), "Button3", GBTransferInitiativeGSMOwner, smsButtons);
  sms->addRow(smsButtons);

  auto* right = new QVBoxLayout;
  auto* server = new QGroupBox(QStringLiteral("Параметры  инициативной передачи через TCP/IP"), page);
  auto* serverForm = new QFormLayout(server);
  UseEthernet = Named(new QCheckBox(QStringLiteral("Задействовать канал"), server), "UseEthernet");
  serverForm->addRow(UseEthernet);
  lbIPAdress = NamedLabel(QStringLiteral("IP-адрес сервера:"), "lbIPAdress", server);
  cxIPAdress = Ipv4Edit(server, "cxIPAdress", QStringLiteral("0.0.0.0"));
  serverForm->addRow(lbIPAdress, cxIPAdress);
  lbIPPort = NamedLabel(QStringLiteral("TCP-порт:"), "lbIPPort", server);
  cxIPPort = NamedSpin(server, "cxIPPort", 1, 65535, 1);
  serverForm->addRow(lbIPPort, cxIPPort);
  auto* serverButtons = new QHBoxLayout;
  Button5 = HiddenButton(QStringLiteral("Запросить"), "Button5", server, serverButtons);
  Button4 = HiddenButton(QStringLiteral("Записать"), "Button4", server, serverButtons);
  serverForm->addRow(serverButtons);
  right->addWidget(server);

  auto* journals = new QGroupBox(QStringLiteral("Журналы событий"), page);
  auto* journalColumn = new QVBoxLayout(journals);
  AllCheckBox = Named(new QCheckBox(QStringLiteral("Выделить все"), journals), "AllCheckBox");
  journalColumn->addWidget(AllCheckBox);
  ArhTypeLBox = Named(new QListWidget(journals), "ArhTypeLBox");
  WrapWholeRows(ArhTypeLBox);
  journalColumn->addWidget(ArhTypeLBox);
  auto* journalButtons = new QHBoxLayout;
  Button7 = HiddenButton(QStringLiteral("Запросить"), "Button7", journals, journalButtons);
  Button6 = HiddenButton(QStringLiteral("Записать"), "Button6", journals, journalButtons);
  journalColumn->addLayout(journalButtons);
  right->addWidget(journals, 1);

  auto* groups = new QHBoxLayout;
  groups->addWidget(GBTransferInitiativeGSMOwner, 0, Qt::AlignTop);
  groups->addLayout(right, 1);
  column->addLayout(groups, 1);
  QueryButtons[pgTransferInitiative] = BtGetTransferInitiative;

  GuardedConnect(BtGetTransferInitiative, &QPushButton::clicked, this, &TSetPrmForm::BtGetTransferInitiativeClick);
  GuardedConnect(BtSetTransferInitiative, &QPushButton::clicked, this, &TSetPrmForm::BtSetTransferInitiativeClick);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TSetPrmForm::Button1Click);
  GuardedConnect(Button3, &QPushButton::clicked, this, &TSetPrmForm::Button3Click);
  GuardedConnect(Button5, &QPushButton::clicked, this, &TSetPrmForm::Button5Click);
  GuardedConnect(Button4, &QPushButton::clicked, this, &TSetPrmForm::Button4Click);
  GuardedConnect(Button7, &QPushButton::clicked, this, &TSetPrmForm::Button7Click);
  GuardedConnect(Button6, &QPushButton::clicked, this, &TSetPrmForm::Button6Click);
  GuardedConnect(UseGSM, &QCheckBox::toggled, this, &TSetPrmForm::UseGSMClick);
  GuardedConnect(UseEthernet, &QCheckBox::toggled, this, &TSetPrmForm::UseEthernetClick);
  GuardedConnect(AllCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::AllCheckBoxClick);
  GuardedConnect(ArhTypeLBox, &QListWidget::itemChanged, this, &TSetPrmForm::ArhTypeLBoxClick);
  GuardedConnect(ArhTypeLBox, &QListWidget::itemClicked, this, &TSetPrmForm::ArhTypeLBoxClick);
}

// ---- Journal list and control routines. ----

void TSetPrmForm::BuildJournalList() {
  JournalDescs.assign(EventJournalDescs.begin(), EventJournalDescs.end());
}

void TSetPrmForm::BuildJournalListEx() {
  BuildJournalList();
  if (FMeter != nullptr && FMeter->IsDeviceTestVersionFrom4_102())
    JournalDescs.insert(JournalDescs.end(), PkeJournalDescs.begin(), PkeJournalDescs.end());
}

int TSetPrmForm::CountCheckedJournals() const {
  int n = 0;
  for (int i = 0; i < ArhTypeLBox->count(); ++i) n += ArhTypeLBox->item(i)->checkState() == Qt::Checked ? 1 : 0;
  return n;
}

void TSetPrmForm::ArhTypeLBoxClick() {
  FJournalSync = true;
  AllCheckBox->setChecked(CountCheckedJournals() == ArhTypeLBox->count());
  FJournalSync = false;
}

void TSetPrmForm::AllCheckBoxClick() {
  CheckAllJournals();
}

void TSetPrmForm::CheckAllJournals() {
  // A tick that the list's own synchronisation set changes no journal.
  if (FJournalSync) return;
  const QSignalBlocker quiet(ArhTypeLBox);
  const Qt::CheckState state = AllCheckBox->isChecked() ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < ArhTypeLBox->count(); ++i) ArhTypeLBox->item(i)->setCheckState(state);
}

void TSetPrmForm::UseGSMClick() {
  EnableTransferInitiativeSmsControls(UseGSM->isChecked());
}

void TSetPrmForm::UseEthernetClick() {
  EnableTransferInitiativeServerControls(UseEthernet->isChecked());
}

void TSetPrmForm::EnableTransferInitiativeSmsControls(bool on) {
  for (QLineEdit* edit : InitiativePhoneEdits) edit->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{timeoutSMS, cxPeriodSendSMS, lbTimeoutSms, lbPeriodSendSms})
    w->setEnabled(on);
}

void TSetPrmForm::EnableTransferInitiativeServerControls(bool on) {
  const bool f = on && FMeter != nullptr && (FMeter->GsmParams.GsmSettings.Enabled() || FMeter->HasEthernet != 0);
  for (QWidget* w : std::initializer_list<QWidget*>{cxIPAdress, cxIPPort, lbIPAdress, lbIPPort}) w->setEnabled(f);
}

// ---- Fill. ----

void TSetPrmForm::FillTransferInitiativeTab(bool writeAllowed) {
  const TSchZovSc& m = *FMeter;
  BtSetTransferInitiative->setEnabled(writeAllowed);
  const bool gsmRead = m.GsmInitiative.ReadTime != 0;
  const bool g = gsmRead && m.GsmParams.GsmSettings.Enabled();
  UseGSM->setEnabled(g);
  UseGSM->setChecked(m.GsmInitiative.Enabled());
  EnableTransferInitiativeSmsControls(g && UseGSM->isChecked());
  FillTransferInitiativeSms(gsmRead);
  const bool e = g || m.HasEthernet != 0;
  UseEthernet->setEnabled(e);
  UseEthernet->setChecked(m.EthernetInitiative.Value.Enabled());
  EnableTransferInitiativeServerControls(e);
  FillTransferInitiativeServer(m.EthernetInitiative.ReadTime != 0);
  const bool journalsRead =
      (m.IsDeviceTestVersionFrom4_102() ? m.JournalInitiativeEx.ReadTime : m.JournalInitiative.ReadTime) != 0;
  AllCheckBox->setEnabled(journalsRead);
  ArhTypeLBox->setEnabled(journalsRead);
  FillTransferInitiativeJournals(journalsRead);
}

void TSetPrmForm::FillTransferInitiativeServer(bool read) {
  const TSchTransferInitiativeEthernetChParam& e = FMeter->EthernetInitiative.Value;
  cxIPAdress->setText(read ? Dotted(e.IP) : QStringLiteral("0.0.0.0"));
  if (read) {
    TKeptValue::Fill(*cxIPPort, e.Port, e.Port);
  } else {
    TKeptValue::Release(*cxIPPort);
    cxIPPort->setValue(0);
  }
}

void TSetPrmForm::FillTransferInitiativeSms(bool read) {
  const TSchZovSc& m = *FMeter;
  for (std::size_t i = 0; i < InitiativePhoneEdits.size(); ++i)
    InitiativePhoneEdits[i]->setText(read ? m.GsmInitiative.PhoneBook.Phones[i] : QString());
  if (!read) return;
  TKeptValue::Fill(*timeoutSMS, m.GsmSmsTimeout, m.GsmSmsTimeout);
  TKeptValue::Fill(*cxPeriodSendSMS, m.SmsEnergyPeriod, m.SmsEnergyPeriod);
}

void TSetPrmForm::FillTransferInitiativeJournals(bool read) {
  const TSchZovSc& m = *FMeter;
  const TSchTransferInitiativeJournalsParam& set =
      m.IsDeviceTestVersionFrom4_102() ? m.JournalInitiativeEx.Value : m.JournalInitiative.Value;
  {
    const QSignalBlocker quiet(ArhTypeLBox);
    ArhTypeLBox->clear();
    for (const TStrEventArh& row : JournalDescs) {
      if (row.InitiativeSelectable == 0) continue;
      auto* item = new QListWidgetItem(row.Name, ArhTypeLBox);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      const int bit = row.Code - 1;
      const bool ticked = read && bit >= 0 && bit < 8 * static_cast<int>(set.Bits.size()) &&
                          ((set.Bits[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1) != 0;
      item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (ArhTypeLBox->count() > 0) ArhTypeLBox->setCurrentRow(0);
  }
  ArhTypeLBoxClick();
}

// ---- Exchanges. ----

bool TSetPrmForm::RunInitiativeQuery(const std::function<bool()>& requests, TDateTime& readTime) {
  if (!BeginQuery(18)) return false;
  FError.clear();
  if (!requests()) return FailQuery(QStringLiteral("Обмен данными"), FError);
  if (!EndQuery()) return false;
  readTime = Clock().Now();
  return true;
}

bool TSetPrmForm::RunInitiativeWrite(const QString& text, const QString& closingText,
                                     const std::function<bool()>& request) {
  if (!StartRun(QStringLiteral("Установка параметров"), text, 1)) return false;
  if (!request()) return Fail(FError);
  FChannels->SetProgress(closingText, 1);
  return CloseRun();
}

bool TSetPrmForm::QueryTransferInitiativeGsm() {
  if (FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  bool timingRead = false;
  const auto requests = [&] {
    TDrvZOVSC& driver = *m.Driver;
    QString message;
    TTransferInitiativeGsmBlock block;
    QString phones[TPhoneBook::Count];
    if (driver.ReadTransferInitiativeGsmParams(m.Address, message, block, phones) != 0) {
      FError = QStringLiteral("Не удалось считать параметры инициативной настройки канала GSM: ") + message;
      return false;
    }
    m.GsmInitiative.Block = block;
    for (int i = 0; i < TPhoneBook::Count; ++i) m.GsmInitiative.PhoneBook.Phones[i] = phones[i];
    TStepReporter reporter = FChannels->StepReporter();
    if (!m.ReadGsmSettings(message, &reporter)) {
      FError = QStringLiteral("Не удалось считать параметры GSM: ") + message;
      return false;
    }
    if (m.IsDeviceTestVersionFrom4_77() && m.GsmParams.GsmSettings.Enabled()) {
      std::uint8_t seconds = 0;
      if (driver.ReadGsmModuleSmsTimeout(m.Address, seconds, message) != 0) {
        FError = QStringLiteral("Не удалось считать Тайм-аут СМС: ") + message;
        return false;
      }
      m.GsmSmsTimeout = seconds;
      std::uint16_t minutes = 0;
      if (driver.ReadSmsEnergyPeriod(m.Address, message, minutes) != 0) {
        FError = QStringLiteral("Не удалось считать период передачи энергии по СМС: ") + message;
        return false;
      }
      m.SmsEnergyPeriod = minutes;
      timingRead = true;
    }
    return true;
  };
  if (!RunInitiativeQuery(requests, m.GsmInitiative.ReadTime)) return false;
  if (timingRead) m.SmsTimingReadTime = m.GsmInitiative.ReadTime;
  return true;
}

bool TSetPrmForm::QueryTransferInitiativeEthernet() {
  if (FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  return RunInitiativeQuery(
      [&] {
        QString message;
        TSchTransferInitiativeEthernetChParam read;
        if (m.Driver->ReadTransferInitiativeEthernetParams(m.Address, message, read) != 0) {
          FError = QStringLiteral("Не удалось считать параметры инициативной настройки канала Ethernet: ") + message;
          return false;
        }
        m.EthernetInitiative.Value = read;
        return true;
      },
      m.EthernetInitiative.ReadTime);
}

bool TSetPrmForm::QueryTransferInitiativeJournals() {
  if (FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_102();
  auto& record = newer ? m.JournalInitiativeEx : m.JournalInitiative;
  return RunInitiativeQuery(
      [&] {
        QString message;
        TSchTransferInitiativeJournalsParam read;
        const int result = newer ? m.Driver->ReadTransferInitiativeJournalParamsEx(m.Address, message, read)
                                 : m.Driver->ReadTransferInitiativeJournalParams(m.Address, message, read);
        if (result != 0) {
          FError = QStringLiteral("Не удалось считать параметры инициативной настройки журналов: ") + message;
          return false;
        }
        record.Value = read;
        return true;
      },
      record.ReadTime);
}

bool TSetPrmForm::SaveTransferInitiativeGsm() {
  if (FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  if (m.GsmInitiative.ReadTime == 0 && !QueryTransferInitiativeGsm()) return false;
  // The SMS pause and period go back only when this meter's values were read: unread, the hidden
  // edits hold defaults that would overwrite the meter's own, and older meters refuse them.
  const bool timing = m.SmsTimingReadTime != 0;
  if (timing) {
    m.GsmSmsTimeout = static_cast<std::uint8_t>(TKeptValue::Written(*timeoutSMS, timeoutSMS->value()));
    m.SmsEnergyPeriod =
        static_cast<std::uint16_t>(TKeptValue::Written(*cxPeriodSendSMS, cxPeriodSendSMS->value()));
  }
  // The flag byte's other bits have no control: they go back as the meter holds them, whichever way
  // the box is ticked. The phone fields are built from the edits by the driver.
  TTransferInitiativeGsmBlock block = m.GsmInitiative.Block;
  std::uint8_t& flags = block.Bytes[gsm_initiative::OffFlags];
  flags = static_cast<std::uint8_t>(UseGSM->isChecked() ? flags | 1u : flags & ~1u);
  QString phones[TPhoneBook::Count];
  for (int i = 0; i < TPhoneBook::Count; ++i) phones[i] = InitiativePhoneEdits[static_cast<std::size_t>(i)]->text();
  return RunInitiativeWrite(
      QStringLiteral("Установка параметров инициативной передачи данных канала GSM"),
      QStringLiteral("Запись параметров инициативной передачи данных канала GSM в счетчик"), [&] {
        TDrvZOVSC& driver = *m.Driver;
        if (driver.WriteTransferInitiativeGsmParams(m.Address, block, phones, FError) != 0) return false;
        if (!timing) return true;
        return driver.WriteGsmModuleSmsTimeout(m.Address, m.GsmSmsTimeout, FError) == 0 &&
               driver.WriteSmsEnergyPeriod(m.Address, m.SmsEnergyPeriod, FError) == 0;
      });
}

bool TSetPrmForm::SaveTransferInitiativeEthernet() {
  if (FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  if (m.EthernetInitiative.ReadTime == 0 && !QueryTransferInitiativeEthernet()) return false;
  TSchTransferInitiativeEthernetChParam record;
  if (UseEthernet->isChecked()) {
    if (!ParseIPv4(cxIPAdress->text(), record.IP)) {
      Prompt().Warn(CheckCaption, IpFormatText, this);
      return false;
    }
    record.Port = static_cast<std::uint16_t>(TKeptValue::Written(*cxIPPort, cxIPPort->value()));
    record.Flags = 1;
  } else {
    record = m.EthernetInitiative.Value;
    record.Flags = static_cast<std::uint8_t>(record.Flags & ~1u);
  }
  return RunInitiativeWrite(
      QStringLiteral("Установка параметров инициативной передачи данных канала Ethernet"),
      QStringLiteral("Запись параметров инициативной передачи данных канала Ethernet в счетчик"),
      [&] { return m.Driver->WriteTransferInitiativeEthernetParams(m.Address, record, FError) == 0; });
}

bool TSetPrmForm::SaveTransferInitiativeJournals() {
  if (FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_102();
  if ((newer ? m.JournalInitiativeEx.ReadTime : m.JournalInitiative.ReadTime) == 0 &&
      !QueryTransferInitiativeJournals())
    return false;
  // A bit the list shows no item for goes back as the meter holds it: the user could not change it.
  TSchTransferInitiativeJournalsParam set = newer ? m.JournalInitiativeEx.Value : m.JournalInitiative.Value;
  const int bits = 8 * static_cast<int>(newer ? TSchTransferInitiativeJournalsParam::NewerSize
                                              : TSchTransferInitiativeJournalsParam::OlderSize);
  for (int i = 0; i < ArhTypeLBox->count(); ++i) {
    const QListWidgetItem* item = ArhTypeLBox->item(i);
    for (const TStrEventArh& row : JournalDescs) {
      const int bit = row.Code - 1;
      if (row.InitiativeSelectable == 0 || row.Name != item->text() || bit < 0 || bit >= bits) continue;
      std::uint8_t& byte = set.Bits[static_cast<std::size_t>(bit / 8)];
      const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
      byte = static_cast<std::uint8_t>(item->checkState() == Qt::Checked ? byte | mask : byte & ~mask);
    }
  }
  return RunInitiativeWrite(QStringLiteral("Установка параметров инициативной передачи"),
                            QStringLiteral("Запись параметров инициативной передачи данных в счетчик"), [&] {
                              return (newer ? m.Driver->WriteTransferInitiativeJournalParamsEx(m.Address, set, FError)
                                            : m.Driver->WriteTransferInitiativeJournalParams(m.Address, set,
                                                                                             FError)) == 0;
                            });
}

bool TSetPrmForm::CheckTransferInitiativeInput() {
  std::array<std::uint8_t, 4> ip{};
  if (UseEthernet->isChecked() && !ParseIPv4(cxIPAdress->text(), ip)) {
    Prompt().Warn(CheckCaption, IpFormatText, this);
    return false;
  }
  if (!UseGSM->isChecked()) return true;
  for (std::size_t k = 0; k < InitiativePhoneEdits.size(); ++k) {
    const QString text = InitiativePhoneEdits[k]->text();
    if (text.isEmpty()) continue;
    double number = 0;
    if (!TryStrToFloat(text, number) || number < 0 || number > PhoneNumberLimit) {
      Prompt().Warn(CheckCaption, QStringLiteral("Ошибка формата в 'Телефон %1'!").arg(k + 1), this);
      return false;
    }
  }
  return true;
}

// ---- Buttons. ----

void TSetPrmForm::BtGetTransferInitiativeClick() {
  if (FMeter == nullptr || !QueryTransferInitiativeJournals()) return;
  if (FMeter->HasEthernetInitiative != 0) QueryTransferInitiativeEthernet();
  if (FMeter->HasGsmInitiative != 0) QueryTransferInitiativeGsm();
  FillFromMeter();
}

void TSetPrmForm::BtSetTransferInitiativeClick() {
  if (FMeter == nullptr || FMeter->NeedsParameterReread() || !CheckTransferInitiativeInput()) return;
  TSchZovSc& m = *FMeter;
  // A group never read from this meter is never written.
  if ((m.IsDeviceTestVersionFrom4_102() ? m.JournalInitiativeEx.ReadTime : m.JournalInitiative.ReadTime) != 0 &&
      SaveTransferInitiativeJournals())
    QueryTransferInitiativeJournals();
  if (m.EthernetInitiative.ReadTime != 0 && SaveTransferInitiativeEthernet()) QueryTransferInitiativeEthernet();
  if (m.GsmInitiative.ReadTime != 0 && SaveTransferInitiativeGsm()) QueryTransferInitiativeGsm();
  FillFromMeter();
}

void TSetPrmForm::Button1Click() {
  if (QueryTransferInitiativeGsm()) FillFromMeter();
}

void TSetPrmForm::Button3Click() {
  if (SaveTransferInitiativeGsm()) FillFromMeter();
}

void TSetPrmForm::Button5Click() {
  if (QueryTransferInitiativeEthernet()) FillFromMeter();
}

void TSetPrmForm::Button4Click() {
  if (SaveTransferInitiativeEthernet()) FillFromMeter();
}

void TSetPrmForm::Button7Click() {
  if (QueryTransferInitiativeJournals()) FillFromMeter();
}

void TSetPrmForm::Button6Click() {
  if (FMeter == nullptr || FMeter->NeedsParameterReread()) return;
  if (SaveTransferInitiativeJournals()) FillFromMeter();
}
