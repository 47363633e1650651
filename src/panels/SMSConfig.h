#pragma once
// The modal dialog "Настройка SMS уведомлений для ТС": the SMS texts a GSM meter sends when one of its
// telesignalling inputs closes or opens. It reads the meter's list when it opens, shows it in a grid
// of five columns with two character counters, checks the texts and writes the whole list back.
//
// Row 0 of the grid is the fixed header row, so grid row r normally shows entry r - 1 of the meter's
// list. After a write that left incomplete rows out, that no longer holds; the dialog therefore keeps
// for every data row which entry it shows, and a delete removes that entry, not entry r - 1.

#include <QDialog>
#include <QPointer>
#include <set>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QWidget;
class SMSConfigClass;
class TAllChannelsZovSc;

class TSMSConfig_Form : public QDialog {
  Q_OBJECT

 public:
  enum class TEncodingState { NotRead, Cyrillic, Latin };

  explicit TSMSConfig_Form(QWidget* owner = nullptr);

  QWidget* GPnl_Control;
  QPushButton* Btn_Add;
  QPushButton* Btn_Del;
  QLabel* LabelEncodingSMS;
  QTableWidget* StringGrid1;
  QWidget* GPnl_Info;
  QLabel *Lbl_Total, *Lbl_totleft, *Lbl_Curr, *Lbl_curleft;
  QPushButton* BtnRead;
  QPushButton* BtnWrite;

  /// Keeps the channel list and reads the selected meter's list into the grid.
  void Init(TAllChannelsZovSc* channels);
  void ReadFromMeter();
  /// The encoding read in a session of its own, then the grid from the meter's list.
  void FillFromList();
  void WriteToMeter();
  void AddRow();
  void DeleteRow();
  /// After a key released in the grid or the grid left: the current cell, when the user typed in it,
  /// held to its limits.
  void CheckCurrentCell();
  /// Cuts the current text cell to the budget, else to its limit; true when it cut.
  bool CutCurrentCell();
  int TotalCharsLeft() const;
  int CellCharsLeft() const;
  TEncodingState EncodingState() const { return encoding_; }
  /// The entry of the meter's list that data row r shows, -1 for none.
  int EntryOfRow(int row) const;

  /// The four buttons' one click handler.
  void BtnWriteClick(QObject* sender);
  void StringGrid1KeyUp();
  void StringGrid1Exit();
  void StringGrid1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Opens centred on the screen, not on the panel that opened it.
  void showEvent(QShowEvent* event) override;

 private:
  friend class TSmsCellDelegate;
  SMSConfigClass* List() const;
  QString CellText(int row, int column) const;
  /// Sets a cell's text; `typed` marks it as the user's text, which the checks may cut.
  void SetCellText(int row, int column, const QString& text, bool typed = false);
  /// Whether the user typed into the cell since the grid was last filled.
  bool CellTyped(int row, int column) const;
  /// The current cell's text, from its in-place editor while one is open.
  QString CurrentText() const;
  void SetCurrentText(const QString& text);
  void EmptyRow(int row);
  void ShowTotal();
  void ShowCellLeft();
  void ShowEncoding();
  bool AskWarning(const QString& text);
  /// Rows shown in list order: row r shows entry r - 1 where the list has one.
  void MapRowsToList();
  /// The in-place editor of the cell at `row`, `column` opened: its keys are watched, and what the
  /// user types there marks the cell as typed.
  void EditorOpened(QLineEdit* editor, int row, int column);
  /// True while the current cell's in-place editor is open; its text is then the cell's.
  bool EditorOpen() const;

  TAllChannelsZovSc* channels_ = nullptr;
  TEncodingState encoding_ = TEncodingState::NotRead;
  std::vector<int> rowEntry_;  // index = grid row; row 0 unused
  std::set<std::pair<int, int>> typedCells_;  // (row, column) of the cells the user typed into
  QPointer<QLineEdit> editor_;
};
