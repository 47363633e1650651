// "Считать текущую прошивку..." and "Сравнить версию прошивки...": the firmware the meter holds,
// read back in a level-2 service session, saved whole to a file or compared with one. A broken read
// of the newer set resumes on the same meter with the block size it began with.

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "driver/DevInfo.h"
#include "model/ExchangeCaptions.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "shell/MainWForm.h"

namespace {

const QString WriteCaption = QStringLiteral("Запись в файл");

}  // namespace

bool TMainForm::StartFirmwareRead(const QString& caption) {
  TSchZovSc* selected = ChannelList.CurrentMeter;
  if (selected == nullptr) return false;
  TResumeChoice choice = TResumeChoice::New;
  if (ReadResume.Offered(ChannelList.GetCurrentDriver(), selected))
    choice = AskFirmwareResume(ReadResume, caption, QStringLiteral("чтения ПО счетчика"),
                               QStringLiteral("Начать процедуру чтения ПО заново? (Нет)"), this);
  if (choice == TResumeChoice::Cancel) return false;
  if (choice == TResumeChoice::New) {
    const int block = ChooseFirmwareBlockSize();
    if (block == 0) return false;
    ProgrammedMeter = selected;
    ReadResume.Start(selected, QString(), block);
    ReadBackImage.clear();
  }
  return true;
}

bool TMainForm::ReadFirmware(TFirmwareSet& set) {
  auto* meter = static_cast<TSchZovSc*>(ReadResume.Meter);
  if (meter == nullptr || !ChannelList.OpenChannel(meter->Driver)) return false;
  ChannelList.BeginProgress(QStringLiteral("Обмен данными"),
                            QStringLiteral("Идёт чтение программы из счетчика"), 1);
  QString text;
  if (meter->OpenServiceSessionQuiet(text) != 0) {
    ChannelList.EndProgress();
    Prompt().Warn(ExchangeCaptionShort,
                  QStringLiteral("Не удалось открыть сеанс связи со счетчиком : ") + text, this);
    return false;
  }
  if (!meter->EnsureIdentified(text, false, true)) {
    ChannelList.EndProgress();
    Prompt().Warn(ExchangeCaptionShort, QStringLiteral("Ошибка. Тип счетчика неизвестен! : ") + text, this);
    QString reopen;
    meter->ReturnToOwnLevel(0, reopen);
    return false;
  }
  const int family = meter->DevInfo.GetFamily();
  set = family == 0 || family == 1 || UseOldAlgProg ? TFirmwareSet::Older : TFirmwareSet::Newer;
  TFirmwareBoxReport report(this);
  int failed = 0;
  const TFirmwareLink link{ChannelList, *meter, report, &failed};
  const bool read = set == TFirmwareSet::Older ? ReadFirmwareOld(link, family, ReadBackImage)
                                               : ReadFirmwareNew(link, ReadResume, ReadBackImage);
  if (!read) {
    meter->ReturnToOwnLevel(failed, text);
    return false;
  }
  meter->CloseSession(text, false);
  ChannelList.EndProgress();
  return true;
}

void TMainForm::actReadSoftwareCounterExecute(QObject* /*sender*/) {
  TFirmwareSet set = TFirmwareSet::Newer;
  if (!StartFirmwareRead(QStringLiteral("Смена ПО")) || !ReadFirmware(set)) return;
  TFileRequest request;
  request.start = ReadPOSaveDialog.InitialDir;
  request.filter = FirmwareFilter;
  request.defaultSuffix = QStringLiteral("bin");
  request.parent = this;
  request.confirmOverwrite = false;  // asked below in the system's words
  const QString path = Prompt().SaveFile(request);
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path)) {
    TPromptBox box;
    box.icon = TPromptIcon::Question;
    box.buttons = TPromptButtons::OkCancel;
    box.caption = WriteCaption;
    box.text = QStringLiteral("Файл ") + path +
               QStringLiteral(" уже существует в папке назначения.\r\n Заменить этот файл?");
    box.parent = this;
    if (Prompt().Box(box) != TPromptAnswer::Ok) return;
  }
  // The whole read goes to a temporary file renamed over the target: a failed write leaves the old
  // file (or none), and only a file written whole is reported as read.
  TSafeFile file(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.Open()) {
    Prompt().Warn(WriteCaption, QStringLiteral("Не удалось открыть файл ") + path, this);
    return;
  }
  if (!file.Write(ReadBackImage.data(), static_cast<qint64>(ReadBackImage.size())) || !file.Commit()) {
    Prompt().Warn(WriteCaption, QStringLiteral("Не удалось записать данные в файл ") + path, this);
    return;
  }
  Prompt().Info(QStringLiteral("Чтение ПО"), QStringLiteral("Чтение успешно завершено!"), this);
}

void TMainForm::actCompareSoftwareCounterExecute(QObject* /*sender*/) {
  TFirmwareSet set = TFirmwareSet::Newer;
  if (!StartFirmwareRead(QStringLiteral("Сравнить ПО")) || !ReadFirmware(set)) return;
  const QString name = Prompt().OpenFile(QString(), SavePOOpenDialog.InitialDir, FirmwareFilter, this);
  if (name.isEmpty()) return;
  TFirmwareBoxReport report(this);
  QByteArray file;
  // One block: a compare sends nothing, so only the sizes count.
  if (!LoadFirmwareFile(name, {}, TFirmwareSet::Older, std::numeric_limits<int>::max(), TFirmwareSet::Older,
                        report, file))
    return;
  if (SameFirmware(ReadBackImage, file, set))
    Prompt().Info(QStringLiteral("Сравнение ПО"),
                  QStringLiteral("Сравнение успешно завершено. Программы идентичны!"), this);
  else
    Prompt().Warn(QStringLiteral("Сравнение программ"), QStringLiteral("Программы не идентичны"), this);
}
