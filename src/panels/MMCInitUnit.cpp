#include "panels/MMCInitUnit.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"

TMMCInitForm* MMCInitForm = nullptr;

namespace {

constexpr int PasswordLength = 8;
const QString MmcCaption = QStringLiteral("Инициализация карты MMC");

/// /sys/block/<disk>/removable of the partition's disk ("sdb1" → "sdb").
bool IsRemovable(const QString& device) {
  const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
  if (name.isEmpty()) return false;
  QString disk = name;
  if (!QFileInfo::exists(QStringLiteral("/sys/block/") + disk)) {
    const QFileInfo partition(QStringLiteral("/sys/class/block/") + name);
    disk = QFileInfo(partition.canonicalFilePath()).dir().dirName();
  }
  QFile flag(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable"));
  return flag.open(QIODevice::ReadOnly) && flag.read(1) == "1";
}

}  // namespace

std::vector<TFlashDrive> MountedDrives() {
  std::vector<TFlashDrive> drives;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString kind = IsRemovable(QString::fromLocal8Bit(volume.device())) ? QStringLiteral("Съемный диск")
                                                                               : QStringLiteral("Локальный диск");
    drives.push_back({volume.rootPath(), volume.rootPath() + QStringLiteral("  ") + kind});
  }
  return drives;
}

TMMCInitForm::TMMCInitForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MMCInitForm"));
  setWindowTitle(MmcCaption);
  auto* layout = new QVBoxLayout(this);
  FlashDriveComboBox = Named(new QComboBox(this), "FlashDriveComboBox");
  layout->addWidget(FlashDriveComboBox);
  auto* form = new QFormLayout;
  SerialEdit = Named(new QLineEdit(this), "SerialEdit");
  PasswordEdit = Named(new QLineEdit(this), "PasswordEdit");
  PasswordEdit->setEchoMode(QLineEdit::Password);
  PasswordEdit->setMaxLength(PasswordLength);
  form->addRow(QStringLiteral("Заводской номер:"), SerialEdit);
  form->addRow(QStringLiteral("Пароль:"), PasswordEdit);
  layout->addLayout(form);
  auto* entryButtons = new QHBoxLayout;
  AddButton = Named(new QPushButton(QStringLiteral("Добавить"), this), "AddButton");
  DeleteButton = Named(new QPushButton(QStringLiteral("Удалить"), this), "DeleteButton");
  entryButtons->addWidget(AddButton);
  entryButtons->addWidget(DeleteButton);
  layout->addLayout(entryButtons);
  EntryList = Named(new QListWidget(this), "EntryList");
  layout->addWidget(EntryList, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OkButton = Named(new QPushButton(QStringLiteral("OK"), this), "OkButton");
  CancelButton = Named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  GuardedConnect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  GuardedConnect(DeleteButton, &QPushButton::clicked, this, &TMMCInitForm::DeleteButtonClick);
  GuardedConnect(OkButton, &QPushButton::clicked, this, [this] { done(OkResult); });
  GuardedConnect(CancelButton, &QPushButton::clicked, this, [this] { done(CancelResult); });
}

void TMMCInitForm::FillDrives(const std::vector<TFlashDrive>& drives) {
  FlashDriveComboBox->clear();
  for (const TFlashDrive& drive : drives) FlashDriveComboBox->addItem(drive.Text, drive.Root);
  if (FlashDriveComboBox->count() > 0) FlashDriveComboBox->setCurrentIndex(0);
  Entries.clear();
  EntryList->clear();
}

bool TMMCInitForm::AddButtonClick() {
  bool number = false;
  const qulonglong serial = SerialEdit->text().trimmed().toULongLong(&number);
  if (!number || serial > 0xFFFFFFFFull) {
    Prompt().Warn(MmcCaption, QStringLiteral("Заводской номер должен быть целым числом от 0 до 4294967295"),
                  this);
    return false;
  }
  for (const TInitMMCInf& entry : Entries)
    if (entry.SerialNumber == serial) {
      Prompt().Warn(MmcCaption, QStringLiteral("Счетчик с таким заводским номером уже есть в списке"), this);
      return false;
    }
  const QString password = PasswordEdit->text();
  QByteArray encoded;
  if (password.size() > PasswordLength || !EncodeWin1251Strict(password, encoded)) {
    Prompt().Warn(MmcCaption, QStringLiteral("Пароль - не более 8 символов кодовой страницы Windows-1251"),
                  this);
    return false;
  }
  Entries.push_back({static_cast<std::uint32_t>(serial), password});
  // The password stays masked in the list as in its entry.
  EntryList->addItem(QString::number(serial) + QStringLiteral("  ") + QString(password.size(), QLatin1Char('*')));
  SerialEdit->clear();
  PasswordEdit->clear();
  return true;
}

void TMMCInitForm::DeleteButtonClick() {
  const int row = EntryList->currentRow();
  if (row < 0 || row >= static_cast<int>(Entries.size())) return;
  Entries.erase(Entries.begin() + row);
  delete EntryList->takeItem(row);
}

int TMMCInitForm::ShowCardDialog() {
  FillDrives(MountedDrives());
  return exec();
}

QString TMMCInitForm::CardRoot() const {
  return FlashDriveComboBox->currentData().toString();
}
