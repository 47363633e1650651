// The properties panel's command buttons: their connections and shared steps, the parameter dialog,
// the restart, the pulse-output mode switch and the service dialog.

#include <QPushButton>
#include <QScopeGuard>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/StepReporter.h"
#include "panels/MeterParameterDialog.h"
#include "panels/PropSchUnit.h"
#include "panels/ServiceUnit.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "shell/NotBuiltYet.h"

namespace {

/// A restart that gets no answer was sent all the same: the meter may be restarting already.
constexpr int NoAnswerResult = 14;

}  // namespace

void TPropSchForm::ConnectCommandButtons() {
  GuardedConnect(ChangePaswButton, &QPushButton::clicked, this, &TPropSchForm::ChangePaswButtonClick);
  GuardedConnect(ChangeUserButton, &QPushButton::clicked, this, &TPropSchForm::ChangeUserButtonClick);
  GuardedConnect(TULineButton, &QPushButton::clicked, this, &TPropSchForm::TULineButtonClick);
  GuardedConnect(SetPrmButton, &QPushButton::clicked, this, &TPropSchForm::SetPrmButtonClick);
  GuardedConnect(ResetSchButton, &QPushButton::clicked, this, &TPropSchForm::ResetSchButtonClick);
  GuardedConnect(TmPoverkaButton, &QPushButton::clicked, this, &TPropSchForm::TmPoverkaButtonClick);
  GuardedConnect(ServiceButton, &QPushButton::clicked, this, &TPropSchForm::ServiceButtonClick);
  GuardedConnect(SetAuotMenuButton, &QPushButton::clicked, this, &TPropSchForm::SetAuotMenuButtonClick);
  GuardedConnect(trapBtn, &QPushButton::clicked, this, [this] { trapBtnClick(); });
}

bool TPropSchForm::SelectedMeter(TAllChannelsZovSc*& channels, TSchZovSc*& meter) const {
  channels = GetChannels();
  meter = channels == nullptr ? nullptr : channels->CurrentMeter;
  return meter != nullptr && meter->Driver != nullptr;
}

bool TPropSchForm::OpenCommandSession(TAllChannelsZovSc& channels, TSchZovSc& meter) {
  if (channels.CurrentMeter != &meter || !channels.OpenCurrentChannel()) return false;
  QString message;
  if (meter.OpenSession(message, true) == 0) return true;
  channels.EndProgress();
  return false;
}

void TPropSchForm::SetCommandsBusy(bool busy) {
  // The children keep their own enabled states, which a refresh may change meanwhile.
  Client()->setEnabled(!busy);
}

void TPropSchForm::SetPrmButtonClick() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter)) return;
  if (ParameterDialog == nullptr) {
    const QString caption = SetPrmButton->text();
    Prompt().Info(caption, caption + QStringLiteral(": ") + NotBuiltText(), this);
    return;
  }
  ParameterDialog->SetMeter(channels, meter);
  // The dialog opens whatever the query gave; a failed one has said so.
  if (meter->ParamsReadTime == 0 || meter->NeedsParameterReread()) ParameterDialog->QueryMeterParameters();
  ParameterDialog->ShowParameterDialog();
  ShowMeterProperties();
}

void TPropSchForm::ResetSchButtonClick() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter)) return;
  if (meter->ParamsReadTime == 0 && !QueryMeterProperties()) return;
  if (channels->CurrentMeter != meter || meter->NeedsParameterReread()) return;
  const int family = meter->DevInfo.GetFamily();
  const bool needsLevel = family == 0 || (family == 2 && meter->FirmwareMajor <= 2);
  if (needsLevel && !channels->EnsureAccessLevel(1)) return;
  ShowMeterProperties();
  if (Prompt().AskYesNo(
          QStringLiteral("Команда перезапуска счетчика"),
          QStringLiteral("Сейчас будет отправлена команда перезапуска счетчика! Вы действительно "
                         "хотите перезапустить счетчик?"),
          this) != TPromptAnswer::Yes)
    return;

  SetCommandsBusy(true);
  const auto idle = qScopeGuard([this] { SetCommandsBusy(false); });
  if (!OpenCommandSession(*channels, *meter)) return;
  QString message;
  const int result = meter->Driver->SendResetCommand(meter->Address, message);
  if (result != 0 && result != NoAnswerResult) {
    Prompt().Warn(ExchangeCaption, message, this);
    return;
  }
  Prompt().Info(ExchangeCaption, QStringLiteral("Команда перезапуска счетчика отправлена!"), this);
  // Other meters end the session with the restart.
  if (family == 7 && result == 0) meter->CloseSession(message, true);
}

void TPropSchForm::TmPoverkaButtonClick() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter)) return;
  if (!channels->EnsureAccessLevel(1)) return;
  ShowMeterProperties();
  if (channels->CurrentMeter != meter || !channels->OpenCurrentChannel()) return;
  const QString caption = QStringLiteral("Установка режима работы");
  QString error;
  std::uint8_t mode = 0;
  {
    SetCommandsBusy(true);
    const auto idle = qScopeGuard([this] { SetCommandsBusy(false); });
    if (!meter->ReadVerificationMode(error, true, mode)) {
      Prompt().Warn(caption, error, this);
      return;
    }
  }
  const bool telemetry = mode == 0;
  if (Prompt().AskYesNo(QStringLiteral("Установка режима"),
                        QStringLiteral("Перевести счетчик в режим ") +
                            (telemetry ? QStringLiteral("поверки") : QStringLiteral("телеметрии")) +
                            QStringLiteral("?"),
                        this) != TPromptAnswer::Yes)
    return;
  if (channels->CurrentMeter != meter) return;
  channels->BeginProgress(QStringLiteral("Подождите идёт запись параметров в счетчик"),
                          QStringLiteral(" Запись параметров"), 10);
  TStepReporter steps = channels->StepReporter();
  // The run is ended on every path, also when the write throws.
  auto end = qScopeGuard([channels] { channels->EndProgress(); });
  if (meter->SetVerificationMode(error, true, telemetry ? 1 : 0, &steps)) {
    end.dismiss();
    channels->EndProgress();
    ShowMeterProperties();
    return;
  }
  Prompt().Warn(caption, error, this);
}

void TPropSchForm::ServiceButtonClick() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || ServiceForm == nullptr) return;
  try {
    ServiceForm->AllChannels = channels;
    ServiceForm->ShowModal();
  } catch (...) {
    Prompt().Warn(QStringLiteral("Ошибка"), QStringLiteral("Ошибка связи со счетчиком!"), this);
  }
  ShowMeterProperties();
}
