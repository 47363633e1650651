#pragma once
// The Modbus RTU module tables of the parameter dialog: one row per TS module or TU output, edited
// in place. A row is checked when the user leaves it (or when the rows are taken for a write);
// a row that breaks a rule is refused with the rule's text and stays in editing. The state column
// is the meter's last answer for the module, with buttons that read it or switch the output.
// The grid never grows past what one write takes (8 TS modules, 24 TU outputs).

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QLabel;
class QTableView;

enum class TModbusKind { Ts, Tu };

/// One row: the number cells (empty = no value) and the state text.
struct TModbusRow {
  /// TS: address, register, count, number; TU: address, register, number (the fourth unused).
  std::array<std::optional<int>, 4> Cells{};
  QString State;
  bool operator==(const TModbusRow&) const = default;
};

class TModbusModuleModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// Column roles, in the order of the columns of each kind.
  enum TField { fdAddress, fdRegister, fdCount, fdNumber, fdState };

  explicit TModbusModuleModel(TModbusKind kind, QObject* parent = nullptr);

  TModbusKind Kind() const { return kind_; }
  /// The most rows one write takes.
  int Limit() const { return kind_ == TModbusKind::Ts ? 8 : 24; }
  /// The field shown in `column`.
  TField FieldOf(int column) const;
  int ColumnOf(TField field) const;
  /// The editor range of a number column.
  std::pair<int, int> RangeOf(TField field) const;

  /// Replaces every row (stored, nothing in editing).
  void SetRows(std::vector<TModbusRow> rows);
  const std::vector<TModbusRow>& Rows() const { return rows_; }
  /// The value of a number cell, empty when the cell has none.
  std::optional<int> Value(int row, TField field) const;

  /// Appends an empty row in editing; false (nothing added) at the limit or when the row in
  /// editing cannot be stored (`error` says why).
  bool Append(QString& error);
  /// Stores the row in editing; false with the rule's text when it breaks one.
  bool Post(QString& error);
  /// Drops the edits of the row in editing (a new row goes away).
  void Cancel();
  void Remove(int row);
  /// The row in editing, or -1.
  int EditingRow() const { return editing_; }
  /// The footer count: TS counts the "Количество" cells holding a value, TU the "Адрес" cells.
  int FooterCount() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  /// The state text as the column keeps it: at most 20 characters.
  static QString CutState(const QString& text);

 private:
  /// The rule a row breaks, or an empty text.
  QString Violation(const TModbusRow& row) const;

  TModbusKind kind_;
  std::vector<TModbusRow> rows_;
  int editing_ = -1;
  bool editingIsNew_ = false;
  TModbusRow backup_;
};

/// Draws the state column's buttons at the cell's right end and reports clicks on them.
class TModbusStateDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TModbusStateDelegate(TModbusKind kind, QObject* parent);
  int ButtonCount() const { return static_cast<int>(captions_.size()); }
  /// Where button `button` of a state cell lying at `cell` is drawn.
  QRect ButtonRect(const QRect& cell, int button) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  void ButtonClicked(int row, int button);

 private:
  std::vector<QString> captions_;
  std::vector<QString> hints_;
};

/// The table with its footer count and the text of an empty table.
class TModbusGrid : public QWidget {
  Q_OBJECT

 public:
  /// `name` is the view's object name (viewModbusTS, viewModbusTU).
  TModbusGrid(TModbusKind kind, const QString& name, QWidget* parent);

  TModbusModuleModel* Model() const { return model_; }
  QTableView* View() const { return view_; }
  TModbusStateDelegate* StateDelegate() const { return delegate_; }
  QLabel* Footer() const { return footer_; }
  QLabel* EmptyText() const { return empty_; }
  /// The row of the view's cursor, or -1.
  int CurrentRow() const;
  /// Stores the row in editing, showing the rule's text when it breaks one; false then, with the
  /// cursor on that row.
  bool PostEditing();
  /// The user's append (Insert, Enter on the last row): beeps when the table is full.
  void AppendRow();
  /// The user's delete of the current row, without a question.
  void DeleteCurrentRow();

 signals:
  void StateButtonClicked(int row, int button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

  TModbusModuleModel* model_;
  QTableView* view_;
  TModbusStateDelegate* delegate_;
  QLabel* footer_;
  QLabel* empty_;
  bool moving_ = false;
};
