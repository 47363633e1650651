// "Инициализация карты MMC...": the meters entered in the memory-card dialog go onto the card as
// its password file, scrambled with the card's volume serial number. The file holds passwords, so
// it is written whole and kept to its owner where the card's file system has permissions at all.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/OwnerOnlyTarget.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "shell/MainWForm.h"
#include "shell/MemoryCardFile.h"

void TMainForm::actInitMMCExecute(QObject* /*sender*/) {
  TMemoryCardDialog* dialog = Hosted.MMCInitForm;
  if (dialog == nullptr) {
    NotBuiltYet(Action(QStringLiteral("actInitMMC")));
    return;
  }
  if (dialog->ShowCardDialog() != TMemoryCardDialog::OkResult) return;
  const std::vector<TInitMMCInf> entries = dialog->CardEntries();
  if (entries.empty()) return;
  const QString root = dialog->CardRoot();
  std::uint32_t serial = 0;
  if (root.isEmpty() || !VolumeSerialNumber(root, serial, CardVolumeLookup)) {
    Prompt().Warn(QStringLiteral("Чтение информации"),
                  QStringLiteral("Не удалось получить серийный номер ") + root + QStringLiteral(" диска!"), this);
    return;
  }
  const QByteArray bytes = BuildMemoryCardFile(entries, serial);
  const QString path = QDir(root).filePath(QLatin1String(MemoryCardFileName));
  const QString writeCaption = QStringLiteral("Запись файла");
  if (QFileInfo::exists(path)) {
    TPromptBox box;
    box.icon = TPromptIcon::Information;
    box.buttons = TPromptButtons::YesNo;
    box.caption = writeCaption;
    box.text = QStringLiteral("На диске уже имеется файл паролей. Заменить новым файлом?");
    box.parent = this;
    if (Prompt().Box(box) != TPromptAnswer::Yes) return;
  }
  // A card's FAT file system has no permission bits to narrow; only a missing file that cannot be
  // created stops the write here.
  const TOwnerOnlyTarget target = PrepareOwnerOnlyTarget(path);
  const auto dropCreated = [&] {
    if (target == TOwnerOnlyTarget::Created) QFile::remove(path);
  };
  TSafeFile file(path);
  if (target == TOwnerOnlyTarget::CreateFailed || !file.Open()) {
    dropCreated();
    Prompt().Warn(writeCaption, QStringLiteral("Не удалось создать файл ") + path, this);
    return;
  }
  if (!file.Write(bytes.constData(), bytes.size()) || !file.Commit()) {
    dropCreated();
    Prompt().Warn(QStringLiteral("Запись в файл"), QStringLiteral("Не удалось записать данные в файл ") + path, this);
  }
}

namespace {

const TMainActionRow MeterServiceActions[] = {
    {"actDisableDaylightSavingTime", "Счетчики", "Отключение автоматического перехода", "", "",
     &TMainForm::actDisableDaylightSavingTimeExecute},
    {"actInitMMC", "Счетчики", "Инициализация карты MMC...", "", "", &TMainForm::actInitMMCExecute},
};

}  // namespace

void TMainForm::ConnectMeterServiceActions() {
  BindActions(MeterServiceActions);
}
