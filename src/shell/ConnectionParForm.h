#pragma once
// The modal dialog "Параметры канала " (its caption ends in a blank): the properties of one
// communication channel. It edits the record its opener hands over through ChProp and never touches
// a channel, a driver or the settings file. The record changes before OK in three places (a change
// of the kind, the optical port's fixed speed, "По умолчанию"), so openers use it only after OK.
//
// The layout follows the kind: the first row (port, speed, kind) always; a second row (IP address
// and port, the GSM data port, the converter or connection type) and the modem rows (time-out,
// phone number, commands) only where the kind has them. Hidden rows take no space and the dialog
// shrinks to what is shown.

#include <QDialog>

struct TChProp;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;

class TConnectionParameterForm : public QDialog {
  Q_OBJECT

 public:
  /// Topic of the program's help file for this dialog.
  static constexpr int HelpContext = 2001;
  /// The text of the box that refuses a malformed IP address on OK.
  static const QString IpFormatErrorText;

  explicit TConnectionParameterForm(QWidget* parent = nullptr);

  /// The record being edited; set by the opener before each showing, never owned or freed here.
  TChProp* ChProp = nullptr;

  QLabel* NameChLabel;
  QSpinBox* ComPortNumSpinEdit;
  QLabel* SpeedLabel;
  /// The unit after the speed heading (" бит/с", empty for Ethernet).
  QLabel* LTypeChComboBox;
  /// The ten serial speeds, and for one showing the record's own speed when it is none of them.
  QComboBox* ComSpeedComboBox;
  QLabel* TypeChLabel;
  /// Item index = channel kind code 0..6.
  QComboBox* TypeChComboBox;
  QLabel* IPAdrLabel;
  /// Blanks, digits and dots; checked as an IPv4 address on OK.
  QLineEdit* IPAdrMaskEdit;
  QLabel* IPPortLabel;
  QSpinBox* IPPortCSEdit;
  QLabel* LabelCOMPORTGSMDATA;
  QSpinBox* cxSpinEditCOMPORTGSMDATA;
  /// The one label over the converter list or the connection-type list, whichever is shown.
  QLabel* TypeGPRSCSDLabel;
  /// Item index = CAN converter type.
  QComboBox* TypeCANComboBox;
  /// Item 1 = a GSM-GPRS/CSD channel first calls the meter.
  QComboBox* TypeGPRSCSDComboBox;
  QLabel* PhoneNumLabel;
  QLineEdit* PhoneNumEdit;
  QLabel* TaModemConnectLabel;
  QSpinBox* TaModemConnectCSEdit;
  QLabel* CmdModemLabel;
  /// One modem command a line.
  QPlainTextEdit* CmdModemMemo;
  QPushButton* ApplyBitBtn;
  QPushButton* CancelBitBtn;
  QPushButton* DefaultsBitBtn;

  /// Shows the dialog modally; true when it closed with OK (the record then holds the entries).
  bool ShowModal();

  /// The controls from the record. The speed list always gets a selection of its own: the record's
  /// speed, added as an extra item for this showing when it is none of the ten.
  void SetFromChProp();
  /// Shows, hides, enables and names the controls for the record's kind, then fits the dialog.
  void SetControlsByChType();

  void FormShow();
  /// The close check: Cancel closes without writing; OK writes the record from the controls, or is
  /// refused (CanClose false) with a message when the IP address is malformed.
  void FormCloseQuery(int modalResult, bool& CanClose);
  /// "По умолчанию": the record's defaults at once, shown and laid out.
  void DefaultsBitBtnClick();
  /// The user chose a kind: the record takes it at once and the controls follow.
  void TypeChComboBoxChange();
  /// The user chose the connection type: the modem rows and the speed follow the choice; the
  /// record takes it only on OK.
  void TypeGPRSCSDComboBoxChange();

  /// The lines of the command editor as modem commands: blank lines are dropped (an empty command
  /// would end the list when the channel is read back), the others kept as typed.
  static QStringList ModemCommandLines(const QString& memoText);

  /// A close with OK is refused while the entries do not pass FormCloseQuery.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /// Hides the IP address and port, the GSM data port and the converter and connection-type lists.
  void HideSecondRow();
  /// Shows or hides the phone, time-out and command editors with their labels.
  void ShowModemRows(bool shown);
  /// The speed list and its heading.
  void EnableSpeed(bool enabled);
  /// The dialog's size after rows were shown or hidden.
  void FitToRows();
  /// Writes the record from the controls; false (nothing after the kind written) for a bad address.
  bool StoreEntries();
};

/// The channel parameters dialog, created at start-up and alive until exit.
extern TConnectionParameterForm* ConnectionParameterForm;
