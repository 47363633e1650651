// The channel properties panel: what it shows of the selected channel and what its controls do.

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/ChProp.h"
#include "model/ChannelTree.h"
#include "platform/HandlerGuard.h"
#include "shell/AddressLessQuery.h"
#include "shell/ConnectionParForm.h"
#include "shell/Propchunit.h"

TDrvZOVSC* TPropChForm::CurrentDriver() const {
  return Channels != nullptr ? Channels->GetCurrentDriver() : nullptr;
}

// ---- Showing. ------------------------------------------------------------------------------------

void TPropChForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system re-showing the window is no new showing of the panel.
  if (!event->spontaneous()) FormShow(this);
}

void TPropChForm::closeEvent(QCloseEvent* event) {
  FormClose(this);
  QWidget::closeEvent(event);
}

void TPropChForm::FormShow(QObject* /*sender*/) {
  if (TDrvZOVSC* driver = CurrentDriver()) {
    // The channel list hears every driver and keeps the icons; the panel hears from it of the
    // channel it shows. The list may outlive the panel; a closure left behind then finds no panel.
    Channels->OnChannelNotify = Guarded([panel = QPointer<TPropChForm>(this)](TChannelZovSc& notifying) {
      if (panel && panel->Channels != nullptr && &notifying == panel->Channels->CurrentChannel)
        panel->ChannelStateChanged();
    });
    // Only the user changes the log level: setting the box to what the driver has is no click.
    const QSignalBlocker quiet(DebugCheckBox);
    DebugCheckBox->setChecked(driver->GetLogLevel() != 0);
  }
  RefreshChannelInfo();
}

void TPropChForm::CurrentObjectChanged() {
  FormShow(this);
}

void TPropChForm::FormClose(QObject* /*sender*/) {
  if (Channels != nullptr) Channels->OnChannelNotify = nullptr;
}

void TPropChForm::ChannelStateChanged() {
  RefreshChannelInfo();
}

void TPropChForm::RefreshChannelInfo() {
  TDrvZOVSC* driver = CurrentDriver();
  if (driver == nullptr) return;
  {
    // Showing a value is no change of it: a value beyond a spin edit's limits stays in the driver.
    const QSignalBlocker quietTimeout(TaAnswCSpinEdit);
    const QSignalBlocker quietAttempts(RepCountCSE);
    const QSignalBlocker quietIdle(TimeOutCh);
    TaAnswCSpinEdit->setValue(driver->Timeout);
    RepCountCSE->setValue(driver->Attempts);
    TimeOutCh->setValue(driver->GetIdlePeriod());
  }
  const bool open = driver->IsActive();
  Button2->setText(open ? QStringLiteral("Закрыть канал") : QStringLiteral("Открыть канал"));
  Label4->setText(open ? QStringLiteral("Канал активен") : QStringLiteral("Канал не активен"));
  TChannelZovSc* channel = Channels->CurrentChannel;
  if (channel->Node != nullptr && Channels->TreeView != nullptr)
    Channels->TreeView->SetImage(
        channel->Node, open ? TAllChannelsZovSc::OpenChannelImage : TAllChannelsZovSc::ClosedChannelImage);
  const int recommended = LayOutRows(*driver);
  TaChLabel->setText(QStringLiteral("Время ожидания ответа счетчика на запрос данных (рекомендуется ") +
                     QString::number(recommended) + QStringLiteral("), мс:"));
}

int TPropChForm::LayOutRows(const TDrvZOVSC& driver) {
  Label3NameGSMData->hide();
  Edit3NameGSMData->hide();
  Label1Name->setText(QStringLiteral("Номер COM-порта"));
  Label1Val->setText(QString::number(driver.GetComPort()));
  Edit3NameGSMData->setText(QString::number(driver.GetGsmDataComPort()));
  Label2Name->setText(QStringLiteral("Скорость COM-порта"));
  Label2Val->setText(QString::number(driver.GetBaudRate()) + QStringLiteral(" б/с"));
  const int kind = driver.GetChannelType();
  const bool known = kind >= 0 && kind < static_cast<int>(ChannelTypeNames.size());
  Label3Val->setText(known ? ChannelTypeNames[static_cast<std::size_t>(kind)] : QStringLiteral("Неизвестно"));
  Label4Name->setText(QStringLiteral("Номер телефона"));
  Label4Val->setText(driver.PhoneNumber);
  Label4Name->hide();
  Label4Val->hide();

  const auto showPhoneRow = [this] {
    Label4Name->show();
    Label4Val->show();
  };
  // A GSM data channel, and a GPRS channel whose modem first calls the meter: the number names
  // the channel, and the modem's own port and the phone number are shown.
  const auto showGsmDataRows = [&] {
    Label1Name->setText(QStringLiteral("Номер канала"));
    Label3NameGSMData->show();
    Edit3NameGSMData->show();
    showPhoneRow();
  };
  const auto showIpPort = [&] {
    Label2Name->setText(QStringLiteral("Номер IP порта"));
    Label2Val->setText(QString::number(driver.Port));
  };
  switch (kind) {
    case TDrvZOVSC::EthernetChannel:
      Label1Name->setText(QStringLiteral("IP адрес"));
      Label1Val->setText(driver.IPAddress);
      showIpPort();
      break;
    case TDrvZOVSC::GprsChannel:
      showIpPort();
      if (driver.WakeUpCall) showGsmDataRows();
      break;
    case TDrvZOVSC::GsmDataChannel:
      showGsmDataRows();
      break;
    case TDrvZOVSC::ModemChannel:
      showPhoneRow();
      break;
    default:
      break;
  }
  return TChProp::DefaultAnswerTimeout(kind);
}

// ---- The driver's settings. ----------------------------------------------------------------------

void TPropChForm::TaAnswCSpinEditPropertiesEditValueChanged() {
  if (TDrvZOVSC* driver = CurrentDriver()) driver->Timeout = TaAnswCSpinEdit->value();
}

void TPropChForm::RepCountCSEPropertiesEditValueChanged() {
  if (TDrvZOVSC* driver = CurrentDriver()) driver->Attempts = RepCountCSE->value();
}

void TPropChForm::TimeOutCloseChPropertiesEditValueChanged() {
  if (CurrentDriver() != nullptr) Channels->SetCurrentChannelIdleTimeout(TimeOutCh->value());
}

void TPropChForm::DebugCheckBoxClick() {
  if (TDrvZOVSC* driver = CurrentDriver()) driver->SetLogLevel(DebugCheckBox->isChecked() ? 2 : 0);
}

// ---- Buttons. ------------------------------------------------------------------------------------

void TPropChForm::Button2Click() {
  TDrvZOVSC* driver = CurrentDriver();
  if (driver == nullptr) return;
  Channels->SetCurrentChannelOpen(!driver->IsActive());
  RefreshChannelInfo();
}

void TPropChForm::ChangeChPropButtonClick(QObject* /*sender*/) {
  if (CurrentDriver() == nullptr || ConnectionParameterForm == nullptr) return;
  TChProp properties;
  Channels->GetCurrentChannelProperties(properties);
  ConnectionParameterForm->ChProp = &properties;
  const bool confirmed = ConnectionParameterForm->ShowModal();
  // The record dies here; the dialog must not keep pointing at it.
  ConnectionParameterForm->ChProp = nullptr;
  if (confirmed && Channels->ChangeCurrentChannel(properties)) RefreshChannelInfo();
}

void TPropChForm::QAllDataButtonClick() {
  RunAddressLessQuery(Channels, ReportQuery);
}
