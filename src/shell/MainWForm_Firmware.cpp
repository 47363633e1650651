// "Смена ПО счетчика..." and "Смена ПО у выделенных счетчиков ...": the selected meter's firmware,
// or that of each selected meter in tree order, sent in a level-2 service session by the command set
// its family takes. A broken change of the newer set can be resumed on the same meter with the
// block size it was cut with.

#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <limits>
#include <vector>

#include "driver/DevInfo.h"
#include "driver/FirmwareSegments.h"
#include "model/ExchangeCaptions.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"
#include "shell/TreeViewMain.h"
#include "shell/ViewSchFormUnit.h"

namespace {

const TMainActionRow FirmwareActions[] = {
    {"actChangeSoftwareCounter", "", "Смена ПО счетчика...", "", "",
     &TMainForm::actChangeSoftwareCounterExecute},
    {"actChangeSoftwhereAllCounter", "", "Смена ПО у выделенных счетчиков ...", "", "",
     &TMainForm::actChangeSoftwhereAllCounterExecute},
    {"actReadSoftwareCounter", "", "Считать текущую прошивку...", "", "",
     &TMainForm::actReadSoftwareCounterExecute},
    {"actCompareSoftwareCounter", "", "Сравнить версию прошивки...", "", "",
     &TMainForm::actCompareSoftwareCounterExecute},
    {"actConfigSofrwareZigBee", "", "Сервисные параметры ZigBee модуля счетчика...", "", "",
     &TMainForm::actConfigSofrwareZigBeeExecute},
};

}  // namespace

void TMainForm::ConnectFirmwareActions() {
  BindActions(FirmwareActions);
}

int TMainForm::ChooseFirmwareBlockSize() { return ChooseFirmwareBlock(); }

bool TMainForm::ChangeSelectedMeterFirmware() {
  TSchZovSc* selected = ChannelList.CurrentMeter;
  if (selected == nullptr) return false;
  TResumeChoice choice = TResumeChoice::New;
  // A pending ZigBee module change keeps this question back.
  if (ZigBeeResume.Next < 0 && WriteResume.Offered(ChannelList.GetCurrentDriver(), selected))
    choice = AskFirmwareResume(WriteResume, QStringLiteral("Смена ПО"), QStringLiteral("смены ПО счетчика"),
                               QStringLiteral("Начать новую процедуру записи ПО? (Нет)"), this);
  if (choice == TResumeChoice::Cancel) return false;
  if (choice == TResumeChoice::New) {
    const int block = ChooseFirmwareBlockSize();
    if (block == 0) return false;
    const QString name = Prompt().OpenFile(QString(), SavePOOpenDialog.InitialDir, FirmwareFilter, this);
    if (name.isEmpty()) return false;
    FirmwareFileName = name;
    ProgrammedMeter = selected;
    WriteResume.Start(selected, name, block);
    ZigBeeResume.Clear();
  }
  auto* meter = static_cast<TSchZovSc*>(WriteResume.Meter);
  TFirmwareBoxReport report(this);
  QByteArray file;
  // The command set is known only after identification; the newer set's count is the larger one.
  if (!LoadFirmwareFile(WriteResume.FileName, {}, TFirmwareSet::Newer, WriteResume.BlockSize,
                        TFirmwareSet::Older, report, file))
    return false;
  if (!ChannelList.OpenChannel(meter->Driver)) return false;
  QString text;
  if (meter->OpenServiceSessionQuiet(text) != 0) {
    Prompt().Warn(ExchangeCaptionShort,
                  QStringLiteral("Не удалось открыть сеанс связи со счетчиком : ") + text, this);
    return false;
  }
  if (!meter->EnsureIdentified(text, false, true)) {
    Prompt().Warn(ExchangeCaptionShort, QStringLiteral("Ошибка. Тип счетчика неизвестен! : ") + text, this);
    QString reopen;
    meter->ReturnToOwnLevel(0, reopen);
    return false;
  }
  const int family = meter->DevInfo.GetFamily();
  int failed = 0;
  const TFirmwareLink link{ChannelList, *meter, report, &failed};
  const bool sent = (family == 2 || family == 7) && !UseOldAlgProg
                        ? SendFirmwareNew(link, FrameFirmwareImage(file), WriteResume, TFirmwareTarget::Meter)
                        : SendFirmwareOld(link, file, WriteResume.BlockSize);
  if (!sent) {
    // Later requests must not run at the system level while the meter still answers.
    meter->ReturnToOwnLevel(failed, text);
    return false;
  }
  if (family == 7) meter->CloseSession(text, false);
  ChannelList.EndProgress();
  Prompt().Info(QStringLiteral("Смена ПО"),
                QStringLiteral("Файл программы записан в счетчик!\r\nНачался процесс перепрошивки счетчика!"),
                this);
  meter->ResetReadData();
  return true;
}

void TMainForm::actChangeSoftwareCounterExecute(QObject* /*sender*/) {
  ChangeSelectedMeterFirmware();
}

void TMainForm::actChangeSoftwhereAllCounterExecute(QObject* /*sender*/) {
  struct TWalkMeter {
    TSchZovSc* Meter;
    TChannelZovSc* Channel;
  };
  std::vector<TWalkMeter> meters;
  for (QTreeWidgetItemIterator it(TreeViewMain); *it != nullptr; ++it) {
    QTreeWidgetItem* node = *it;
    if (TTreeViewMain::Level(node) != TTreeViewMain::MeterLevel || !node->isSelected()) continue;
    auto* meter = static_cast<TSchZovSc*>(TTreeViewMain::ItemData(node));
    auto* channel = static_cast<TChannelZovSc*>(TTreeViewMain::ItemData(node->parent()));
    if (meter != nullptr && channel != nullptr) meters.push_back({meter, channel});
  }
  // The walk holds its meters' channels as a group operation does: a close leaves a meter's change
  // running with a notice instead of cancelling it (a cancelled meter would end the walk).
  std::vector<const TChannelZovSc*> channels;
  for (const TWalkMeter& entry : meters)
    if (std::find(channels.begin(), channels.end(), entry.Channel) == channels.end()) channels.push_back(entry.Channel);
  const TAllChannelsZovSc::TGroupRunScope hold(ChannelList, channels);
  // A meter deleted while another one is programmed is skipped.
  const int watch = ChannelList.AddMeterDestroyingListener([&meters](const TSchZovSc* gone) {
    for (TWalkMeter& entry : meters)
      if (entry.Meter == gone) entry.Meter = nullptr;
  });
  try {
    for (const TWalkMeter& entry : meters) {
      if (entry.Meter == nullptr) continue;
      ChannelList.CurrentChannel = entry.Channel;
      ChannelList.CurrentMeter = entry.Meter;
      UpdateStatusBar();
      if (!ChangeSelectedMeterFirmware()) break;
    }
  } catch (...) {
    ChannelList.RemoveMeterDestroyingListener(watch);
    throw;
  }
  ChannelList.RemoveMeterDestroyingListener(watch);
}
