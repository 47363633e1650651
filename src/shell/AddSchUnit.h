#pragma once
// The modal dialog "Поиск и добавление счетчика": it probes the network addresses of the selected
// channel one after another with a session open, lists every address at which a meter answers
// (with its factory number and model when it lets itself be identified, or the note that a
// password is set) and on "Добавить счетчики" adds the listed meters to the selected channel, each
// with the identity read from it.
//
// The search runs inside the click handler of "Искать"; the driver pumps window messages while it
// waits for each answer, so "Остановить поиск", "Отмена" and the window's own close are handled in
// the middle of a probe. They only ask the search to stop: the dialog closes once the probe under
// way has ended and the search has put the driver's answer time-out and attempt count back, never
// while the driver still waits inside a hidden dialog.
//
// A modem line that drops during a probe answers like a meter that refuses the password (result 3);
// the dialog tells the two apart by the driver's text and by the channel's state, ends the search
// and says so, so that the addresses after the drop are not all listed as meters with a password.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "driver/DevInfo.h"
#include "model/LineDrop.h"
#include "shell/HostedPanels.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class QToolButton;
class QPushButton;
class TDrvZOVSC;

/// One listed address.
struct TFoundSchRec {
  /// 1..254; sent to the driver as one byte.
  std::int32_t Adr = 0;
  /// 1: the session was opened and the identity read; 0: the meter refused the password.
  std::uint8_t Identified = 0;
  /// The identity as read; all bytes zero while Identified is 0.
  TDevInfo DevInfo;

  /// A record of zero bytes with the address set.
  static TFoundSchRec Zeroed(std::int32_t address);
};

/// How the probe of one address ended.
enum class TProbeEnd {
  /// Nothing to list: no answer, a bad frame, another answer code, a failed identity read.
  Skipped,
  /// The record is to be listed.
  Listed,
  /// The line dropped under the session open or the identity read: the search must end, the
  /// address is not listed.
  LineDropped,
  /// The meter was identified and the line dropped under the session close: the record is listed
  /// and the search must end.
  ListedLineDropped,
};

/// The probe of one address through the driver as the search sends it: a session open with the
/// program's default level and password; after an open session the identity read and the session
/// close. `record` receives what is to be listed, `message` the driver's text of a line drop.
TProbeEnd ProbeMeterAddress(TDrvZOVSC& driver, std::int32_t address, TFoundSchRec& record, QString& message);


/// Replaces the record with the same address in place, or appends it.
void MergeFoundRecord(std::vector<TFoundSchRec>& found, const TFoundSchRec& record);

class TAddSchForm : public QDialog, public TChannelListUser {
  Q_OBJECT

 public:
  /// Topic of the program's help file for this dialog.
  static constexpr int HelpContext = 2002;
  /// The caption of the dialog and of the box that reports a dropped line.
  static const QString CaptionText;
  /// Addresses the search may probe; 0 (address-less) and 255 (broadcast) never are.
  static constexpr int FirstAddress = 1;
  static constexpr int LastAddress = 254;

  explicit TAddSchForm(QWidget* parent = nullptr);

  /// Set once by the main window's start-up; not owned.
  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* GetChannels() const { return Channels; }

  QStatusBar* SearchStatusBar;
  QLabel* SearchStatusPanel0;
  QLabel* SearchStatusPanel1;
  QLabel* SearchStatusPanel2;
  QGroupBox* GroupBox1;
  QToolButton* FindBitBtn;
  QToolButton* StopBitBtn;
  QToolButton* ClearBitBtn;
  QGroupBox* WhereSearchGroupBox;
  QRadioButton* AllAdrRadBut;
  QRadioButton* AdrDiapRadBut;
  QLabel* BegAdrLabel;
  QSpinBox* BegAdrCSpinEdit;
  QLabel* EndAdrLabel;
  QSpinBox* EndAdrCSpinEdit;
  QGroupBox* SearchTypeGroupBox;
  QRadioButton* FindFirstRadBut;
  QRadioButton* FindAllRadBut;
  QRadioButton* FindFirstNRadBut;
  QSpinBox* WCntSchCSpinEdit;
  QLabel* TaChLabel;
  QSpinBox* TaAnswCSpinEdit;
  QLabel* RepCountLabel;
  QSpinBox* RepCountCSE;
  /// Columns "Адрес", "Серийный номер", "Исполнение"; one row per listed record.
  QTableWidget* CntListView;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// Shows the dialog modally. Without a selected channel nothing is shown and Rejected comes back
  /// at once: the dialog probes through that channel's driver and has nothing to work on.
  int exec() override;
  int ShowModal() { return exec(); }

  /// The records listed so far, in the order their addresses were first listed.
  const std::vector<TFoundSchRec>& FoundList() const { return Found; }
  /// True while the search runs (from past its checks until it has put everything back).
  bool Searching() const { return SearchDriver != nullptr; }
  bool StopRequested() const { return StopFlag; }

  void FormShow();
  void FindBitBtnClick();
  void StopBitBtnClick();
  void ClearBitBtnClick();
  void CancelButtonClick();
  void OkButtonClick();
  void BegAdrCSpinEditPropertiesChange();
  void WCntSchCSpinEditPropertiesChange();

  /// One list row for the record.
  void AddListRow(const TFoundSchRec& record);
  /// Empties the results.
  void ClearSearch();

  /// Esc and the window's close box are Cancel: the search under way is asked to stop.
  void reject() override;
  /// A close asked for while the search runs waits for its end; the search then closes the dialog
  /// with that result (adding the meters first for OK).
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /// The search loop, from the first address on; `dropMessage` gets the driver's text of a line drop.
  void SearchAddresses(int first, int last, int wanted, QString& dropMessage);
  /// What every search end does, whatever ended it.
  void FinishSearch();
  /// Adds every listed record to the selected channel.
  void AddFoundMeters();
  void SetIdleControls();

  TAllChannelsZovSc* Channels = nullptr;
  std::vector<TFoundSchRec> Found;
  bool StopFlag = false;
  /// The driver the search probes through; null while no search runs.
  TDrvZOVSC* SearchDriver = nullptr;
  int SavedTimeout = 0;
  int SavedAttempts = 0;
  /// A close asked for during the search, carried out at its end.
  std::optional<int> PendingResult;
};

extern TAddSchForm* AddSchForm;
