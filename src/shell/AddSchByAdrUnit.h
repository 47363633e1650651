#pragma once
// The modal dialog "Сетевой адрес счетчика": the network address of one meter. The caller puts a
// starting address into Adr, shows the dialog and, after OK, reads Adr back; the dialog itself never
// touches the channel list or a meter.

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;

class TAddSchByAdrForm : public QDialog {
  Q_OBJECT

 public:
  /// Topic of the program's help file for this dialog.
  static constexpr int HelpContext = 2002;

  explicit TAddSchByAdrForm(QWidget* parent = nullptr);

  /// In: the address each showing starts from. Out, at every close: the editor's value (callers use
  /// it after OK only, its low byte as the meter's network address).
  std::int32_t Adr = 0;

  QLabel* Label3;
  /// The address, 0..254.
  QSpinBox* cxSpinEdit1;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// Shows the dialog modally; true when it closed with OK.
  bool ShowModal();

  /// The editor starts from Adr and takes the focus.
  void FormShow();
  /// A text the editor cannot take (left empty, say) gives way to the last valid address: a typo
  /// must never turn into address 0, which is the address of every meter.
  void cxSpinEdit1PropertiesValidate();
  /// Closing is always allowed; Adr takes the editor's value.
  void FormCloseQuery(bool& CanClose);

  /// Every close goes through FormCloseQuery.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
};

/// The network address dialog, created at start-up and alive until exit.
extern TAddSchByAdrForm* AddSchByAdrForm;
