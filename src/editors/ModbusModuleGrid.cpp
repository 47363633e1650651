#include "editors/ModbusModuleGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "platform/FloatSpinEdit.h"
#include "platform/Sound.h"
#include "platform/GridColumns.h"
#include "platform/HandlerGuard.h"
#include "platform/IntLineEdit.h"

namespace {

constexpr int StateLength = 20;
constexpr int ButtonWidth = 40;

using TField = TModbusModuleModel::TField;

/// The view, telling whether a cell editor is open: the keys an editor passes on (its Enter) must
/// not append or delete rows.
class TModbusTableView : public QTableView {
 public:
  using QTableView::QTableView;
  bool Editing() const { return state() == EditingState; }
};

const std::vector<TField>& FieldsOf(TModbusKind kind) {
  static const std::vector<TField> ts{TField::fdAddress, TField::fdRegister, TField::fdCount, TField::fdNumber,
                                      TField::fdState};
  static const std::vector<TField> tu{TField::fdAddress, TField::fdRegister, TField::fdNumber, TField::fdState};
  return kind == TModbusKind::Ts ? ts : tu;
}

}  // namespace

TModbusModuleModel::TModbusModuleModel(TModbusKind kind, QObject* parent) : QAbstractTableModel(parent), kind_(kind) {}

TModbusModuleModel::TField TModbusModuleModel::FieldOf(int column) const {
  return FieldsOf(kind_).at(static_cast<std::size_t>(column));
}

int TModbusModuleModel::ColumnOf(TField field) const {
  const auto& fields = FieldsOf(kind_);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == field) return static_cast<int>(i);
  return -1;
}

std::pair<int, int> TModbusModuleModel::RangeOf(TField field) const {
  switch (field) {
    case fdAddress: return {1, 247};
    case fdRegister: return {0, 65535};
    case fdCount: return {1, 24};
    case fdNumber: return {kind_ == TModbusKind::Ts ? 5 : 3, 65535};
    case fdState: break;
  }
  return {0, 0};
}

QString TModbusModuleModel::CutState(const QString& text) {
  return text.left(StateLength);
}

void TModbusModuleModel::SetRows(std::vector<TModbusRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  for (TModbusRow& row : rows_) row.State = CutState(row.State);
  editing_ = -1;
  endResetModel();
}

std::optional<int> TModbusModuleModel::Value(int row, TField field) const {
  if (row < 0 || row >= rowCount() || field == fdState) return std::nullopt;
  return rows_[static_cast<std::size_t>(row)].Cells[static_cast<std::size_t>(field)];
}

QString TModbusModuleModel::Violation(const TModbusRow& row) const {
  // An empty cell satisfies no rule, as a module without an address or a number cannot be polled.
  const std::optional<int>& address = row.Cells[fdAddress];
  if (!address || *address <= 0 || *address > 247) return QStringLiteral("Ошибка: Неверный Адрес Modbus модуля.");
  const std::optional<int>& number = row.Cells[fdNumber];
  if (kind_ == TModbusKind::Ts && (!number || *number <= 4))
    return QStringLiteral("Ошибка: Нумерация регистров ТС должна начинаться с 5.");
  if (kind_ == TModbusKind::Tu && (!number || *number <= 2))
    return QStringLiteral("Ошибка: Нумерация регистров ТУ должна начинаться с 3.");
  return {};
}

bool TModbusModuleModel::Post(QString& error) {
  if (editing_ < 0) return true;
  error = Violation(rows_[static_cast<std::size_t>(editing_)]);
  if (!error.isEmpty()) return false;
  editing_ = -1;
  return true;
}

void TModbusModuleModel::Cancel() {
  if (editing_ < 0) return;
  const int row = editing_;
  editing_ = -1;
  if (editingIsNew_) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    return;
  }
  rows_[static_cast<std::size_t>(row)] = backup_;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool TModbusModuleModel::Append(QString& error) {
  error.clear();
  if (!Post(error)) return false;
  if (rowCount() >= Limit()) return false;
  const int row = rowCount();
  beginInsertRows({}, row, row);
  rows_.push_back({});
  endInsertRows();
  editing_ = row;
  editingIsNew_ = true;
  return true;
}

void TModbusModuleModel::Remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  if (row == editing_) editing_ = -1;
  else if (row < editing_) --editing_;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

int TModbusModuleModel::FooterCount() const {
  const TField counted = kind_ == TModbusKind::Ts ? fdCount : fdAddress;
  int n = 0;
  for (const TModbusRow& row : rows_) n += row.Cells[counted].has_value() ? 1 : 0;
  return n;
}

int TModbusModuleModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TModbusModuleModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FieldsOf(kind_).size());
}

QVariant TModbusModuleModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const TModbusRow& row = rows_[static_cast<std::size_t>(index.row())];
  const TField field = FieldOf(index.column());
  if (field == fdState) return row.State;
  const std::optional<int>& cell = row.Cells[static_cast<std::size_t>(field)];
  return cell ? QVariant(*cell) : QVariant();
}

bool TModbusModuleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const TField field = FieldOf(index.column());
  if (field == fdState) return false;
  std::optional<int> cell;
  if (value.isValid() && !value.toString().trimmed().isEmpty()) {
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    const auto [minimum, maximum] = RangeOf(field);
    if (!ok || number < minimum || number > maximum) return false;
    cell = number;
  }
  if (editing_ != index.row()) {
    // Editing another row stores the one in editing first; a row that breaks a rule stays.
    QString error;
    if (!Post(error)) return false;
    editing_ = index.row();
    editingIsNew_ = false;
    backup_ = rows_[static_cast<std::size_t>(editing_)];
  }
  rows_[static_cast<std::size_t>(index.row())].Cells[static_cast<std::size_t>(field)] = cell;
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags TModbusModuleModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (FieldOf(index.column()) != fdState) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TModbusModuleModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  switch (FieldOf(section)) {
    case fdAddress: return QStringLiteral("Адрес");
    case fdRegister: return QStringLiteral("Регистр");
    case fdCount: return QStringLiteral("Количество");
    case fdNumber: return kind_ == TModbusKind::Ts ? QStringLiteral("Номер ТС") : QStringLiteral("Номер ТУ");
    case fdState: return kind_ == TModbusKind::Ts ? QStringLiteral("Состояние") : QStringLiteral("Состояние/Управление");
  }
  return {};
}

// ---- State buttons and number editors. ----

TModbusStateDelegate::TModbusStateDelegate(TModbusKind kind, QObject* parent) : QStyledItemDelegate(parent) {
  captions_ = {QStringLiteral("...")};
  hints_ = {QStringLiteral("Прочитать")};
  if (kind == TModbusKind::Tu) {
    captions_.insert(captions_.end(), {QStringLiteral("Вкл."), QStringLiteral("Откл.")});
    hints_.insert(hints_.end(), {QStringLiteral("Включить"), QStringLiteral("Отключить")});
  }
}

QRect TModbusStateDelegate::ButtonRect(const QRect& cell, int button) const {
  const int first = cell.right() + 1 - ButtonCount() * ButtonWidth;
  return {first + button * ButtonWidth, cell.top(), ButtonWidth, cell.height()};
}

namespace {

bool IsStateColumn(const QModelIndex& index) {
  const auto* model = qobject_cast<const TModbusModuleModel*>(index.model());
  return model != nullptr && model->FieldOf(index.column()) == TModbusModuleModel::fdState;
}

}  // namespace

void TModbusStateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!IsStateColumn(index)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem text = option;
  text.rect.setRight(ButtonRect(option.rect, 0).left() - 1);
  QStyledItemDelegate::paint(painter, text, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  for (int b = 0; b < ButtonCount(); ++b) {
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect, b);
    button.text = captions_[static_cast<std::size_t>(b)];
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
  }
}

QWidget* TModbusStateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  const auto* model = qobject_cast<const TModbusModuleModel*>(index.model());
  if (model == nullptr || IsStateColumn(index)) return QStyledItemDelegate::createEditor(parent, option, index);
  // A plain number box: no spin buttons, and an empty text stands for a cell without a value.
  const auto [minimum, maximum] = model->RangeOf(model->FieldOf(index.column()));
  return new TIntLineEdit(minimum, maximum, parent);
}

void TModbusStateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    const QVariant value = index.data(Qt::EditRole);
    edit->setText(value.isValid() ? value.toString() : QString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TModbusStateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* edit = dynamic_cast<TIntLineEdit*>(editor)) {
    // A number past the column's range goes in as the range's end, however the edit ended.
    if (!model->setData(index, edit->FinishedText(), Qt::EditRole)) Beep();
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool TModbusStateDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  if (IsStateColumn(index) && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int b = 0; b < ButtonCount(); ++b)
      if (ButtonRect(option.rect, b).contains(mouse->position().toPoint())) {
        emit ButtonClicked(index.row(), b);
        return true;
      }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool TModbusStateDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  if (IsStateColumn(index) && event->type() == QEvent::ToolTip) {
    for (int b = 0; b < ButtonCount(); ++b)
      if (ButtonRect(option.rect, b).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), hints_[static_cast<std::size_t>(b)], view);
        return true;
      }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- The grid. ----

TModbusGrid::TModbusGrid(TModbusKind kind, const QString& name, QWidget* parent)
    : QWidget(parent),
      model_(new TModbusModuleModel(kind, this)),
      view_(new TModbusTableView(this)),
      delegate_(new TModbusStateDelegate(kind, this)),
      footer_(new QLabel(this)),
      empty_(new QLabel(QStringLiteral("Для добавления записи нажмите Insert или Enter"), view_->viewport())) {
  view_->setObjectName(name);
  footer_->setObjectName(name + QStringLiteral("Footer"));
  empty_->setObjectName(name + QStringLiteral("Empty"));
  view_->setModel(model_);
  view_->setItemDelegate(delegate_);
  view_->setSortingEnabled(false);
  view_->horizontalHeader()->setSectionsMovable(false);
  view_->horizontalHeader()->setStretchLastSection(true);
  // Narrow number columns leave the state column room for its text and buttons; each still grows
  // to its head ("Количество") and its numbers (Refresh).
  view_->horizontalHeader()->setDefaultSectionSize(64);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  view_->installEventFilter(this);
  empty_->move(8, 8);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view_);
  column->addWidget(footer_);
  connect(delegate_, &TModbusStateDelegate::ButtonClicked, this, [this](int row, int button) {
    view_->setCurrentIndex(model_->index(row, model_->columnCount() - 1));
    emit StateButtonClicked(row, button);
  });
  connect(model_, &QAbstractItemModel::modelReset, this, &TModbusGrid::Refresh);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TModbusGrid::Refresh);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TModbusGrid::Refresh);
  connect(model_, &QAbstractItemModel::dataChanged, this, &TModbusGrid::Refresh);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TModbusGrid::CurrentRowChanged);
  Refresh();
}

void TModbusGrid::Refresh() {
  GrowColumnsToFit(view_);
  footer_->setText(QStringLiteral("Число: ") + QString::number(model_->FooterCount()));
  empty_->setVisible(model_->rowCount() == 0);
  empty_->adjustSize();
}

int TModbusGrid::CurrentRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

bool TModbusGrid::PostEditing() {
  QString error;
  if (model_->Post(error)) return true;
  const int row = model_->EditingRow();
  moving_ = true;
  view_->setCurrentIndex(model_->index(row, 0));
  moving_ = false;
  ShowExceptionMessage(error);
  return false;
}

void TModbusGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex& /*previous*/) {
  // Leaving a row stores it; a row that breaks a rule keeps the cursor.
  if (moving_ || model_->EditingRow() < 0 || current.row() == model_->EditingRow()) return;
  PostEditing();
}

void TModbusGrid::AppendRow() {
  QString error;
  if (!model_->Append(error)) {
    if (!error.isEmpty()) {
      PostEditing();
      return;
    }
    Beep();
    return;
  }
  const int row = model_->rowCount() - 1;
  moving_ = true;
  view_->setCurrentIndex(model_->index(row, 0));
  moving_ = false;
}

void TModbusGrid::DeleteCurrentRow() {
  const int row = CurrentRow();
  if (row < 0) return;
  model_->Remove(row);
}

bool TModbusGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress && !static_cast<TModbusTableView*>(view_)->Editing()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Insert ||
        (enter && (model_->rowCount() == 0 || CurrentRow() == model_->rowCount() - 1))) {
      AppendRow();
      return true;
    }
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      DeleteCurrentRow();
      return true;
    }
    if (key->key() == Qt::Key_Escape && model_->EditingRow() >= 0) {
      model_->Cancel();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
