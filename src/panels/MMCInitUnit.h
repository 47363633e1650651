#pragma once
// "Инициализация карты MMC": the memory card to write to (a mounted volume) and the meters that go
// onto it, each a serial number with its password. Passwords are entered and listed masked; the
// entries live only in the dialog and reach no log and no settings file.

#include <QDialog>
#include <vector>

#include "shell/MemoryCardDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

/// The mounted volumes as the dialog lists them: mount point, two blanks and the kind.
struct TFlashDrive {
  QString Root;
  QString Text;
};
/// Every mounted volume; "Съемный диск" when its block device says it is removable.
std::vector<TFlashDrive> MountedDrives();

class TMMCInitForm : public QDialog, public TMemoryCardDialog {
  Q_OBJECT

 public:
  explicit TMMCInitForm(QWidget* parent = nullptr);

  QComboBox* FlashDriveComboBox = nullptr;
  QLineEdit* SerialEdit = nullptr;
  QLineEdit* PasswordEdit = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QListWidget* EntryList = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  /// Lists the drives, the first one chosen, and empties the entries.
  void FillDrives(const std::vector<TFlashDrive>& drives);
  /// Adds the entry typed in; refused with a box for a serial that is not an unsigned 32-bit number
  /// or is listed already, and for a password longer than 8 characters or outside Windows-1251.
  bool AddButtonClick();
  void DeleteButtonClick();

  int ShowCardDialog() override;
  QString CardRoot() const override;
  std::vector<TInitMMCInf> CardEntries() const override { return Entries; }

 private:
  std::vector<TInitMMCInf> Entries;
};

extern TMMCInitForm* MMCInitForm;
