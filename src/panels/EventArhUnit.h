#pragma once
// The event-journal panel: the 48 journals of the selected meter in a check list, the stored records
// of the highlighted one in a grid (one or two time columns with the decoded texts), the journal
// query of the ticked journals, the Excel protocol of all stored journals and, for meters other than
// family 7, four service queries on the highlighted journal. The records live in the meter object;
// redraws never talk to the meter.
//
// EventArhUnit.cpp holds the form, the redraw, the select-all and the Excel button;
// EventArhUnit_Query.cpp the journal query, the parameter read and the service queries;
// EventArhUnit_Texts.cpp the texts and entry checks the service queries compute.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/ScrollWindow.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;
class TSchZovSc;
class TStepReporter;
struct TCondEventArh;

class TEventArhForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TEventArhForm(QWidget* parent = nullptr);

  /// Show the four service rows on the next showing (kept in the settings file); the redraw that
  /// follows decides by the meter's family.
  bool VisibleTestInterface = false;

  // ---- Controls ----
  QWidget* Panel1;
  QLabel* Label1;
  QLabel* ArhNameLabel;
  QCheckBox* AllCheckBox;
  QAction* SellektAll;
  QListWidget* ArhTypeLBox;
  QLabel* Label6;
  QPushButton* Button5;
  QLabel* Label2;
  QPushButton* Button1;
  QLabel* Label3;
  QPushButton* Button2;
  QLabel* Label4;
  QPushButton* Button3;
  QLabel* Label5;
  QPushButton* Button4;
  /// The header is the caption row 0, so record row r is table row r - 1.
  QTableWidget* EventArhStringGrid;
  QWidget* Panel2;
  QWidget* Panel4;
  QLabel* Label7;
  QLabel* LabCount;
  QWidget* Panel3;
  QPushButton* QEventButton;
  QLabel* StrEvent1Label;

  void FormShow(QObject* sender) override;
  void CurrentObjectChanged() override;

  /// Redraws the highlighted journal of the selected meter.
  void ShowJournal();
  /// Every item takes the tick of AllCheckBox; nothing while ShowJournal sets the box.
  void ApplySelectAll();
  int CountTickedJournals() const;

  // ---- Handlers ----
  void ArhTypeLBox_1Click();
  void EventArhStringGridSelectCell(int column, int row);
  void SellektAllExecute();
  void QEventButtonClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();

  /// The full parameter read as a run of its own; redraws after a closed session.
  void ReadMeterParameters();

  // ---- Service-query workers: true on success, else the driver's text in `message` ----
  bool QueryJournalVolume(QString& message, TStepReporter& steps);
  bool QueryJournalState(QString& message, TStepReporter& steps);
  bool QueryAllJournalStates(QString& message, TStepReporter& steps);
  bool QueryRecordsByIndex(QString& message, TStepReporter& steps);

  // ---- What the service queries compute, without widgets ----
  /// "Текущий индекс …", "Число записей …", "Состояние текущей записи …".
  static QString StateText(const TCondEventArh& state);
  /// The boxes of the all-states query: the heading and entries 0..24 in the first, the rest in the
  /// second (empty when there are exactly 25 states); one box for 24 states or fewer.
  static QStringList AllStatesTexts(const std::vector<TCondEventArh>& states);
  /// The start offered for a by-index read: current index - record count + 1, as the 16 bits sent.
  static std::uint16_t OfferedStartIndex(const TCondEventArh& state);
  /// A whole number in [minimum, maximum], else nothing.
  static std::optional<int> WholeNumberIn(const QString& text, int minimum, int maximum);

 private:
  /// How the last by-index worker ended: records read, nothing to read, or an entry the user
  /// refused or cancelled (then no "Журнал пуст!" follows).
  enum class TByIndexEnd { Read, Nothing, Abandoned };
  using TWorker = bool (TEventArhForm::*)(QString&, TStepReporter&);

  void BuildControls();
  void ConnectHandlers();
  TSchZovSc* SelectedMeter() const;
  int HighlightedJournal() const;
  void SetTestInterfaceVisible(bool visible);
  /// The text of the grid's record row `row` (1-based); empty under 100 characters or without one.
  QString LongRecordText(int row) const;
  /// The frame of the four service queries around one worker; true when the session was closed.
  bool RunServiceQuery(TWorker worker);
  /// One entry box of the by-index read: the number when confirmed and in range; a refused entry
  /// is warned of. Nothing on Cancel.
  std::optional<int> AskNumber(const QString& caption, const QString& prompt, const QString& offer,
                               int minimum, int maximum);
  /// Reads journal `journal`'s state into `state` and shows it: the state query, and the first step
  /// of the by-index read. False with the driver's text in `message`.
  bool ShowJournalState(TSchZovSc* meter, int journal, QString& message, TStepReporter& steps,
                        TCondEventArh& state);

  bool UpdatingSelectAll = false;
  TByIndexEnd ByIndexEnd = TByIndexEnd::Read;
};

extern TEventArhForm* EventArhForm;
