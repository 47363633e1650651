#pragma once
// The modal dialog "Параметры команды телеуправления": the user chooses a telecontrol command before
// the properties panel sends it. Output mode: one of the two TU outputs, set or remove the signal,
// with an optional hold time and answer delay. Object mode: the meter's switch object, off or on.
// The dialog never talks to the meter; it keeps its choices from one showing to the next and
// rebuilds its lists only when the mode or the object changed.

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;

class TTUCmdParamForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTUCmdParamForm(QWidget* parent = nullptr);

  /// Set by the caller before each showing: true selects the object mode.
  bool ObjectMode = false;
  /// Set by the caller in object mode: the object's name, the one item of the first list.
  QString ObjectName;
  /// The mode (0 output, 1 object) the lists were last filled for; -1 before the first showing.
  int ShownMode = -1;

  QLabel* NTULabel;
  QComboBox* NomTUComboBox;
  QLabel* Label2;
  QComboBox* TypeCmdComboBox;
  QCheckBox* TimeTUCheckBox;
  QSpinBox* TimeTUCSE;
  QCheckBox* TimeAfterTUCheckBox;
  QSpinBox* TimeAfterTUCSE;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  bool ShowModal();
  void FormShow();
  void TimeTUCheckBoxClick();
  void TimeAfterTUCheckBoxClick();

  /// What the caller reads after OK: the hold time and answer delay in ms, 0 when not ticked.
  std::uint32_t HoldTimeMs() const;
  std::uint32_t AnswerDelayMs() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowTimeRows(bool visible);
};

extern TTUCmdParamForm* TUCmdParamForm;
