// The properties panel's telecontrol command: to an output or a switch object through the command
// dialog, or through the TU register of a meter with a single output.

#include <QComboBox>
#include <QScopeGuard>

#include "driver/Drvzovsc.h"
#include "driver/TelecontrolRecords.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "panels/PropSchUnit.h"
#include "panels/Tucmdparamunit.h"
#include "platform/Prompt.h"

void TPropSchForm::TULineButtonClick() {
  ExecuteTuCommand();
}

void TPropSchForm::ExecuteTuCommand() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter)) return;
  if (meter->DevInfo.IsEmpty() && !QueryMeterProperties()) return;
  if (channels->CurrentMeter != meter || meter->NeedsParameterReread()) return;
  const int outputs = meter->DevInfo.GetTuOutputCount();
  if (outputs == 0) {
    Prompt().Info(QStringLiteral("Команда телеуправления"), QStringLiteral("У счетчика нет выходов ТУ!"),
                  this);
    return;
  }
  if (!channels->EnsureAccessLevel(1)) return;
  ShowMeterProperties();
  if (outputs >= 2 || meter->DevInfo.GetFamily() == 7)
    SendTuByDialog(*channels, *meter);
  else
    SendTuByRegister(*channels, *meter);
}

void TPropSchForm::SendTuByDialog(TAllChannelsZovSc& channels, TSchZovSc& meter) {
  if (TUCmdParamForm == nullptr) return;
  TTUCmdParamForm& form = *TUCmdParamForm;
  // Only the first descriptor of a list is used; a type-1 object wins over a type-2 one.
  const bool objectMode = !meter.TuDescriptors1.empty() || !meter.TuDescriptors2.empty();
  int object = 0;
  QString name;
  if (!meter.TuDescriptors2.empty()) {
    name = QStringLiteral("Автоматический выключатель типа 2");
    object = meter.TuDescriptors2.front().ObjectNumber;
  }
  if (!meter.TuDescriptors1.empty()) {
    name = QStringLiteral("Выключатель типа 1");
    object = meter.TuDescriptors1.front().ObjectNumber;
  }
  form.ObjectMode = objectMode;
  form.ObjectName = name;
  if (!form.ShowModal()) return;
  const int command = form.TypeCmdComboBox->currentIndex();

  SetCommandsBusy(true);
  const auto idle = qScopeGuard([this] { SetCommandsBusy(false); });
  if (!OpenCommandSession(channels, meter)) return;
  TDrvZOVSC* driver = meter.Driver;
  QString message;
  TTuCommandResult result;
  const int code = objectMode
                       ? driver->SendTuObjectCommand(meter.Address, object, command, message, result)
                       : driver->SendTuCommand(meter.Address, form.NomTUComboBox->currentIndex(), command,
                                               form.HoldTimeMs(), form.AnswerDelayMs(), message, result);
  if (code != 0) {
    Prompt().Warn(ExchangeCaption, message, this);
    return;
  }
  const QString answer = message;
  // The meter has carried the command out: a session that fails to close (it says so in its own
  // box) must not hide the answer and the TS state it reports.
  if (meter.CloseSession(message, true) != 0) channels.EndProgress();
  meter.TsState = result.TsMask;
  ShowMeterProperties();
  if (result.ResultCode != 0)
    Prompt().Warn(ExchangeCaption, answer, this);
  else
    Prompt().Info(ExchangeCaption, answer, this);
}

void TPropSchForm::SendTuByRegister(TAllChannelsZovSc& channels, TSchZovSc& meter) {
  TPromptBox box;
  box.icon = TPromptIcon::Question;
  box.buttons = TPromptButtons::YesNoCancel;
  box.caption = QStringLiteral("Команды ТУ");
  box.text = QStringLiteral(
      "Сейчас будет отправлена команда телеуправления! Для отправки команды включения нажмите Да, "
      "отключения - Нет");
  // Enter or Esc sends nothing.
  box.defaultAnswer = TPromptAnswer::Cancel;
  box.parent = this;
  const TPromptAnswer answer = Prompt().Box(box);
  if (answer != TPromptAnswer::Yes && answer != TPromptAnswer::No) return;
  const std::uint8_t command = answer == TPromptAnswer::Yes ? 1 : 0;

  SetCommandsBusy(true);
  const auto idle = qScopeGuard([this] { SetCommandsBusy(false); });
  if (!OpenCommandSession(channels, meter)) return;
  QString message;
  if (meter.Driver->WriteTuRegister(meter.Address, command, message) != 0) {
    Prompt().Warn(ExchangeCaption, message, this);
    return;
  }
  if (meter.CloseSession(message, true) != 0) channels.EndProgress();
}
