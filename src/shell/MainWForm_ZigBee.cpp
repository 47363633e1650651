// "Сервисные параметры ZigBee модуля счетчика...": the firmware of the meter's ZigBee module, sent
// as a framed image by the newer segment rules after the module's own start request. The meter
// must have been read in full, so that it is known to carry the module.

#include <limits>

#include "platform/Prompt.h"
#include "shell/MainWForm.h"

namespace {

const QString ZigBeeCaption = QStringLiteral("Смена ПО модуля ZigBee счетчика");

void AskToPoll(const QString& text, QWidget* parent) {
  TPromptBox box;
  box.icon = TPromptIcon::Question;
  box.buttons = TPromptButtons::Ok;
  box.caption = ZigBeeCaption;
  box.text = text;
  box.parent = parent;
  Prompt().Box(box);
}

}  // namespace

void TMainForm::actConfigSofrwareZigBeeExecute(QObject* /*sender*/) {
  TSchZovSc* selected = ChannelList.CurrentMeter;
  if (selected == nullptr) return;
  if (selected->ParamsReadTime == 0) {
    AskToPoll(QStringLiteral("Опросите счетчик для определения его модификации."), this);
    return;
  }
  if (selected->HasZigBee == 0) {
    AskToPoll(QStringLiteral("Счетчик не имеет в своем составе ZigBee модуля!"), this);
    return;
  }
  TResumeChoice choice = TResumeChoice::New;
  // A pending meter firmware change keeps this question back.
  if (WriteResume.Next < 0 && ZigBeeResume.Offered(ChannelList.GetCurrentDriver(), selected))
    choice = AskFirmwareResume(ZigBeeResume, ZigBeeCaption, QStringLiteral("смены ПО модуля ZigBee счетчика"),
                               QStringLiteral("Начать новую процедуру записи ПО модуля ZigBee? (Нет)"), this);
  if (choice == TResumeChoice::Cancel) return;
  if (choice == TResumeChoice::New) {
    const int block = ChooseFirmwareBlockSize();
    if (block == 0) return;
    const QString name =
        Prompt().OpenFile(QString(), SavePOOpenDialog.InitialDir,
                          QStringLiteral("Прошивки счетчика (*.bin)|*.bin|Любые файлы|*.*"), this);
    if (name.isEmpty()) return;
    ZigBeeFirmwareFileName = name;
    ProgrammedMeter = selected;
    ZigBeeResume.Start(selected, name, block);
    WriteResume.Clear();
  }
  auto* meter = static_cast<TSchZovSc*>(ZigBeeResume.Meter);
  TFirmwareBoxReport report(this);
  QByteArray image;
  // Any size above 0; the 16-bit block numbers bound it.
  const TFirmwareFileRule rule{1, std::numeric_limits<int>::max()};
  if (!LoadFirmwareFile(ZigBeeResume.FileName, rule, TFirmwareSet::Newer, ZigBeeResume.BlockSize,
                        TFirmwareSet::Newer, report, image))
    return;
  if (!ChannelList.OpenChannel(meter->Driver)) return;
  QString text;
  if (meter->OpenServiceSessionQuiet(text) != 0) {
    Prompt().Warn(QStringLiteral("Обмен данных"),
                  QStringLiteral("Не удалось открыть сеанс связи со счетчиком : ") + text, this);
    return;
  }
  int failed = 0;
  const bool sent =
      SendFirmwareNew({ChannelList, *meter, report, &failed}, image, ZigBeeResume, TFirmwareTarget::ZigBee);
  // The meter itself goes on working: its requests must not stay at the system level.
  meter->ReturnToOwnLevel(failed, text);
  if (!sent) return;
  ChannelList.EndProgress();
  Prompt().Info(
      QStringLiteral("Смена ПО ZigBee"),
      QStringLiteral(
          "Файл программы записан в модуль ZigBee счетчика!\r\nНачался процесс перепрошивки модуля!"),
      this);
}
