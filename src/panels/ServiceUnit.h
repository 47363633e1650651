#pragma once
// The modal dialog "Сервисные функции": reads and writes one register of the selected meter's
// metering chip or one of its service registers per click, each in a session of its own at the
// system access level, and keeps a running log of the results that lasts the whole run.
//
// The register arithmetic is free functions, so that it is tested without the dialog.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TAllChannelsZovSc;
class TSchZovSc;

/// Items 0..71 are registers 1..72; the items after them are registers 126..151.
int AdeRegisterNumberOfItem(int item);
/// Registers 129..140 hold single-precision floats; every other register a 32-bit integer.
bool IsFloatAdeRegister(int number);
/// The log's value text: a float register widened to double in the general format with the program's
/// separator, any other register as a signed integer.
QString AdeRegisterValueText(int number, std::uint32_t value);
/// The 32 bits written for a typed number: the nearest single-precision float for a float register,
/// else the number truncated toward zero, of which the low 32 bits go (so -1 and 4294967295 both
/// give all ones). False for a number that has no such value: magnitude 2^63 or more into an integer
/// register, outside the finite single-precision range into a float register.
bool AdeRegisterWriteValue(int number, double typed, std::uint32_t& value);

class TServiceForm : public QDialog {
  Q_OBJECT

 public:
  explicit TServiceForm(QWidget* parent = nullptr);

  /// The main window's channel list, set by the opener before each showing; not owned.
  TAllChannelsZovSc* AllChannels = nullptr;

  QLabel *Label1, *Label2, *Label3;
  QComboBox* ADEAdr;
  QPushButton* ReadAdeButton;
  QLineEdit* ValADEIntEdit;
  QPushButton* SetAdeButton;
  QPlainTextEdit* Memo1;

  int ShowModal();
  void ReadAdeButtonClick();
  void SetAdeButtonClick();

 private:
  /// Progress owner, access level 2, channel and session: the meter they were opened for, or null
  /// when the road ends here.
  TSchZovSc* OpenServiceSession();
  void CloseServiceSession(TSchZovSc& meter);
  /// One exchange of a button: both buttons off for the whole wait, the session opened, `exchange`
  /// run with the meter and the session closed; nothing runs when the session cannot be opened.
  void RunServiceExchange(const std::function<void(TSchZovSc& meter)>& exchange);
  void Log(const QString& line);
  void SetBusy(bool busy);
};

extern TServiceForm* ServiceForm;
