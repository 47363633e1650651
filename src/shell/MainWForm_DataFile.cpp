// The meter data file actions of the meter's menu "Данные чтения": saving what was read from the
// selected meter into a .dat file and loading such a file into a meter of the selected channel.
// The file layout and its checks belong to the meter object; here are the names, dialogs,
// questions and messages.

#include <QFileInfo>

#include "comm/ByteTextUtils.h"
#include "model/Channelzovsc.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/FileNameParts.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"

namespace {

const TMainActionRow DataFileActionRows[] = {
    {"actSaveReadedData", "Счетчик", "Сохранить в файл...", "", "", &TMainForm::actSaveReadedDataExecute},
    {"actLoadSavedData", "Счетчик", "Загрузить из файла...", "", "", &TMainForm::actLoadSavedDataExecute},
};

const QString SaveCaption = QStringLiteral("Запись в файл");
const QString LoadCaption = QStringLiteral("Чтение из файла");
const QString DataFileSuffix = QStringLiteral("dat");

/// The chooser's starting point: the dialog's folder of the run, with the proposed name in it.
QString StartPath(const TFileDialogMember& dialog) {
  if (dialog.InitialDir.isEmpty()) return dialog.FileName;
  if (dialog.FileName.isEmpty()) return dialog.InitialDir;
  return dialog.InitialDir + QLatin1Char('/') + dialog.FileName;
}

}  // namespace

void TMainForm::ConnectDataFileActions() { BindActions(DataFileActionRows); }

QString ProposedDataFileName(const TSchZovSc& meter, TDateTime now) {
  QString name = QStringLiteral("Жув-С_") + CleanFileNamePart(meter.DevInfo.GetFactoryNumber());
  if (meter.ParamsReadTime != 0 && !meter.PointName.isEmpty())
    name += QLatin1Char('_') + CleanFileNamePart(meter.PointName);
  return name + FormatDateTime(QStringLiteral(" (yyyy.mm.dd hh.nn.ss)"), now) + QStringLiteral(".dat");
}

void TMainForm::actSaveReadedDataExecute(QObject* /*sender*/) {
  TSchZovSc* meter = ChannelList.CurrentMeter;
  if (meter == nullptr) return;
  if (meter->DevInfo.IsEmpty()) {
    // The session routines show their own failures.
    QString message;
    if (!ChannelList.OpenCurrentChannel() || !meter->EnsureIdentifiedWithRatios(message, true, true)) return;
  }
  SaveSchDataDialog.FileName = ProposedDataFileName(*meter, Clock().Now());
  TFileRequest request{{}, StartPath(SaveSchDataDialog), SaveSchDataDialog.Filter, DataFileSuffix, this};
  request.confirmOverwrite = false;  // the question below is the one the user answers
  const QString fileName = Prompt().SaveFile(request);
  if (fileName.isEmpty()) return;
  SaveSchDataDialog.FileName = fileName;

  if (QFileInfo::exists(fileName) &&
      Prompt().AskOkCancel(SaveCaption,
                           QStringLiteral("Файл ") + fileName +
                               QStringLiteral(" уже существует в папке назначения.\r\n Заменить этот файл?"),
                           this) != TPromptAnswer::Ok)
    return;
  if (!meter->SaveDataFile(fileName)) {
    Prompt().Warn(SaveCaption, QStringLiteral("Не удалось записать данные в файл ") + fileName, this);
    return;
  }
  SaveSchDataDialog.InitialDir = QFileInfo(fileName).absolutePath();
}

void TMainForm::actLoadSavedDataExecute(QObject* /*sender*/) {
  const QString fileName = Prompt().OpenFile(
      TFileRequest{{}, OpenSchDataDialog.InitialDir, OpenSchDataDialog.Filter, DataFileSuffix, this});
  if (fileName.isEmpty()) return;
  OpenSchDataDialog.FileName = fileName;

  std::uint8_t address = 0;
  if (!TSchZovSc::ReadDataFileAddress(fileName, address)) {
    Prompt().Warn(LoadCaption, GlobalError().GetText() + QLatin1Char(' ') + fileName, this);
    return;
  }
  TChannelZovSc* channel = ChannelList.CurrentChannel;
  TSchZovSc* meter = channel != nullptr ? channel->GetMeterByAddress(address) : nullptr;
  if (meter != nullptr) {
    const QString question = QStringLiteral("Из файла считан адрес счетчика ") + QString::number(address) +
                             QStringLiteral(", а в канале уже присутствует счетчик с таким адресом.\r\n "
                                            "Заменить данные этого счетчика?");
    if (Prompt().AskOkCancel(LoadCaption, question, this) != TPromptAnswer::Ok) return;
  } else if ((meter = ChannelList.AddMeter(address)) == nullptr) {
    return;
  }

  // The capability probes of the load wait for the meter; Cancel ends the one under way.
  ChannelList.BeginProgress(LoadCaption, fileName, 1);
  const bool loaded = meter->LoadDataFile(fileName);
  ChannelList.EndProgress();
  // A failed load leaves the meter as it was: a meter that had readings keeps them, a meter just
  // added stays, empty.
  if (!loaded) {
    Prompt().Warn(LoadCaption, QStringLiteral("Не удалось считать данные из файла ") + fileName, this);
    return;
  }
  ChannelList.SelectNodeByData(channel);
  ChannelList.SelectNodeByData(meter);
  OpenSchDataDialog.InitialDir = QFileInfo(fileName).absolutePath();
}
