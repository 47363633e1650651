#pragma once
// The block-size dialog "Выбор размера блока для передачи": before a firmware transfer the user
// picks how many bytes each block carries. Created once at start-up, so the choice stays from one
// transfer to the next, also when a later showing is cancelled; every run starts with 512. A caller
// sets ShowBlockSize, shows the dialog, goes on only after OK and reads the size from the list.
// The dialog closes however the user leaves it: nothing is checked.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;

class TViewSchForm : public QDialog {
  Q_OBJECT

 public:
  explicit TViewSchForm(QWidget* parent = nullptr);

  QLabel* SendBlockLabel;
  /// "16" to "1024", no free text; "512" until the user picks another.
  QComboBox* SendBlockComboBox;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// Whether the label and the list show at the next showing.
  bool ShowBlockSize = true;

  /// The chosen block size in bytes: the list's text as a number.
  int SelectedBlockSize() const;

  /// At every showing: the label and the list show as ShowBlockSize says.
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
};

/// The block-size dialog, created at start-up and alive until exit.
extern TViewSchForm* ViewSchForm;

/// Asks for a firmware block size in the shared dialog with its block-size list shown; 0 when the
/// program has no such dialog or the user cancelled it.
int ChooseFirmwareBlock();
