#include "panels/SMSConfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/Allchannels.h"
#include "model/Baseschzovsc.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/SMSConfig_Rules.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"
#include "shell/DialogPlacement.h"
#include "shell/Progressunit.h"

namespace {

constexpr int SmsColumnCount = 5;

const QString EmptyFieldsQuestion =
    QStringLiteral("Имеются не заполненые поля!\nSMS, содержащие такие поля не будут записаны.\nПродолжить?");
const QString InvalidCharsQuestion = QStringLiteral(
    "Имеются поля, содержащие недопустимые символы!\nSMS может содержать только числа, буквы (А-я, A-z, "
    "0-9), а также некоторые символы(!@#$%&* '+,.<=>()?:%;”).\nНедопустимые символы будут отображаться "
    "некорректно.\nПродолжить?");
const QString CyrillicQuestion = QStringLiteral(
    "Имеются поля, содержащие символы кириллицы!\nSMS, содержащее символы кириллицы и отправленное в "
    "формате латиницы будет отображаться некорректно.\nПродолжить?");
// An empty list would leave the meter's notifications in place while the user believes them gone.
const QString NothingCompleteText =
    QStringLiteral("Нет полностью заполненных строк: SMS уведомления в счетчик не записаны.");

}  // namespace

/// Draws the red frame of empty data cells and hands every in-place editor to the form, which
/// watches its keys and its focus.
class TSmsCellDelegate final : public QStyledItemDelegate {
 public:
  explicit TSmsCellDelegate(TSMSConfig_Form* form) : QStyledItemDelegate(form), form_(form) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.row() == 0 || !index.data(Qt::DisplayRole).toString().isEmpty()) return;
    painter->save();
    painter->setPen(QPen(Qt::red, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(option.rect.topLeft() + QPoint(1, 1), option.rect.bottomRight()));
    painter->restore();
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) form_->EditorOpened(line, index.row(), index.column());
    return editor;
  }

 private:
  TSMSConfig_Form* form_;
};

TSMSConfig_Form::TSMSConfig_Form(QWidget* owner)
    : QDialog(owner),
      GPnl_Control(new QWidget(this)),
      Btn_Add(NamedButton(QStringLiteral("Добавить"), "Btn_Add", this)),
      Btn_Del(NamedButton(QStringLiteral("Удалить"), "Btn_Del", this)),
      LabelEncodingSMS(NamedLabel(QStringLiteral("Кодировка"), "LabelEncodingSMS", this)),
      StringGrid1(new QTableWidget(2, SmsColumnCount, this)),
      GPnl_Info(new QWidget(this)),
      Lbl_Total(NamedLabel(QStringLiteral("Всего осталось символов:"), "Lbl_Total", this)),
      Lbl_totleft(NamedLabel(QStringLiteral("-"), "Lbl_totleft", this, true)),
      Lbl_Curr(NamedLabel(QStringLiteral("В ячейке осталось символов:"), "Lbl_Curr", this)),
      Lbl_curleft(NamedLabel(QStringLiteral("-"), "Lbl_curleft", this, true)),
      BtnRead(NamedButton(QStringLiteral("Считать"), "BtnRead", this)),
      BtnWrite(NamedButton(QStringLiteral("Записать"), "BtnWrite", this)) {
  setObjectName(QStringLiteral("SMSConfig_Form"));
  setWindowTitle(QStringLiteral("Настройка SMS уведомлений для ТС"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  GPnl_Control->setObjectName(QStringLiteral("GPnl_Control"));
  GPnl_Info->setObjectName(QStringLiteral("GPnl_Info"));
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  LabelEncodingSMS->setEnabled(false);
  rowEntry_.assign(2, -1);

  auto* top = new QHBoxLayout(GPnl_Control);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(Btn_Add);
  top->addWidget(Btn_Del);
  top->addStretch(1);
  top->addWidget(LabelEncodingSMS);
  auto* info = new QGridLayout(GPnl_Info);
  info->setContentsMargins(0, 0, 0, 0);
  info->addWidget(Lbl_Total, 0, 0);
  info->addWidget(Lbl_totleft, 0, 1);
  info->addWidget(Lbl_Curr, 1, 0);
  info->addWidget(Lbl_curleft, 1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(GPnl_Info);
  bottom->addStretch(1);
  bottom->addWidget(BtnRead);
  bottom->addWidget(BtnWrite);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GPnl_Control);
  layout->addWidget(StringGrid1, 1);
  layout->addLayout(bottom);

  StringGrid1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setShowGrid(true);
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  StringGrid1->setTabKeyNavigation(true);
  StringGrid1->setItemDelegate(new TSmsCellDelegate(this));
  StringGrid1->installEventFilter(this);

  // The header row: the captions, neither editable nor selectable; each column wide enough for its
  // caption and for the longest text it holds.
  const QFontMetrics metrics(StringGrid1->font());
  int width = 50;
  for (int column = 0; column < SmsColumnCount; ++column) {
    auto* header = new QTableWidgetItem(TsModuleCaptions[std::size_t(column)]);
    header->setFlags(Qt::ItemIsEnabled);
    header->setBackground(palette().button());
    StringGrid1->setItem(0, column, header);
    const int longest = column == 2 ? sms_rules::EventTextLimit + 2 : sms_rules::WordLimit + 2;
    const int columnWidth =
        std::max(metrics.horizontalAdvance(QString(header->text().size() + 2, QLatin1Char('W'))),
                 metrics.horizontalAdvance(QString(longest, QLatin1Char('W'))));
    StringGrid1->setColumnWidth(column, columnWidth);
    width += columnWidth;
  }
  EmptyRow(1);
  resize(width, height());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    resize(width, screen->availableGeometry().height() - 100);

  for (QPushButton* button : {BtnWrite, BtnRead, Btn_Add, Btn_Del})
    GuardedConnect(button, &QPushButton::clicked, this, [this, button] { BtnWriteClick(button); });
  GuardedConnect(StringGrid1, &QTableWidget::cellClicked, this, [this] { StringGrid1Click(); });
}

void TSMSConfig_Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CentreOnScreen(this);
}

void TSMSConfig_Form::Init(TAllChannelsZovSc* channels) {
  channels_ = channels;
  ReadFromMeter();
}

SMSConfigClass* TSMSConfig_Form::List() const {
  if (channels_ == nullptr || channels_->CurrentMeter == nullptr) return nullptr;
  return &channels_->CurrentMeter->SmsConfig;
}

void TSMSConfig_Form::BtnWriteClick(QObject* sender) {
  if (sender == BtnWrite) {
    WriteToMeter();
    BtnWrite->setFocus();
  } else if (sender == BtnRead) {
    ReadFromMeter();
    BtnRead->setFocus();
  } else if (sender == Btn_Add) {
    AddRow();
  } else if (sender == Btn_Del) {
    DeleteRow();
  }
}

// ---- Cells ----

QString TSMSConfig_Form::CellText(int row, int column) const {
  if (EditorOpen() && row == StringGrid1->currentRow() && column == StringGrid1->currentColumn())
    return editor_->text();
  const QTableWidgetItem* item = StringGrid1->item(row, column);
  return item == nullptr ? QString() : item->text();
}

void TSMSConfig_Form::SetCellText(int row, int column, const QString& text, bool typed) {
  QTableWidgetItem* item = StringGrid1->item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    StringGrid1->setItem(row, column, item);
  }
  item->setText(text);
  // Kept beside the grid: a change of the item's own data would reset an open editor to it.
  if (typed)
    typedCells_.insert({row, column});
  else
    typedCells_.erase({row, column});
  if (EditorOpen() && row == StringGrid1->currentRow() && column == StringGrid1->currentColumn())
    editor_->setText(text);
}

QString TSMSConfig_Form::CurrentText() const {
  return CellText(StringGrid1->currentRow(), StringGrid1->currentColumn());
}

void TSMSConfig_Form::SetCurrentText(const QString& text) {
  SetCellText(StringGrid1->currentRow(), StringGrid1->currentColumn(), text, true);
}

bool TSMSConfig_Form::CellTyped(int row, int column) const {
  return typedCells_.contains({row, column});
}

void TSMSConfig_Form::EmptyRow(int row) {
  for (int column = 0; column < SmsColumnCount; ++column) SetCellText(row, column, QString());
}

int TSMSConfig_Form::EntryOfRow(int row) const {
  return row >= 1 && row < int(rowEntry_.size()) ? rowEntry_[std::size_t(row)] : -1;
}

void TSMSConfig_Form::MapRowsToList() {
  const int count = List() == nullptr ? 0 : int(List()->size());
  rowEntry_.assign(std::size_t(StringGrid1->rowCount()), -1);
  for (int row = 1; row < StringGrid1->rowCount(); ++row)
    rowEntry_[std::size_t(row)] = row - 1 < count ? row - 1 : -1;
}

// ---- Counters ----

int TSMSConfig_Form::TotalCharsLeft() const {
  int used = 0;
  for (int row = 1; row < StringGrid1->rowCount(); ++row) {
    used += sms_rules::NumbersCharCount;
    for (int column = 2; column < SmsColumnCount; ++column) used += int(CellText(row, column).size());
  }
  return sms_rules::TotalBudget - used;
}

int TSMSConfig_Form::CellCharsLeft() const {
  return sms_rules::CellLimit(StringGrid1->currentColumn()) - int(CurrentText().size());
}

void TSMSConfig_Form::ShowTotal() {
  Lbl_totleft->setText(QString::number(TotalCharsLeft()));
}

void TSMSConfig_Form::ShowCellLeft() {
  const int column = StringGrid1->currentColumn();
  const bool text = StringGrid1->currentRow() >= 1 && column >= 2;
  Lbl_curleft->setText(text ? QString::number(CellCharsLeft()) : QStringLiteral("-"));
}

void TSMSConfig_Form::ShowEncoding() {
  LabelEncodingSMS->setEnabled(encoding_ != TEncodingState::NotRead);
  LabelEncodingSMS->setText(encoding_ == TEncodingState::NotRead    ? QStringLiteral("Кодировка")
                            : encoding_ == TEncodingState::Cyrillic ? QStringLiteral("Кириллица")
                                                                    : QStringLiteral("Латиница"));
}

// ---- Reading ----

namespace {

/// One read of the editor (the list, or the encoding) as a progress run with Cancel, ended on every
/// way out.
class TSmsEditorReadRun {
 public:
  TSmsEditorReadRun(TAllChannelsZovSc& channels, QWidget* owner) : channels_(channels) {
    channels_.SetProgressOwner(AsProgressOwner(owner), fsNormal);
    channels_.BeginHeldProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Чтение конфигурации SMS"), 2);
  }
  ~TSmsEditorReadRun() { channels_.EndHeldProgress(); }
  TSmsEditorReadRun(const TSmsEditorReadRun&) = delete;
  TSmsEditorReadRun& operator=(const TSmsEditorReadRun&) = delete;

 private:
  TAllChannelsZovSc& channels_;
};

}  // namespace

void TSMSConfig_Form::ReadFromMeter() {
  SMSConfigClass* list = List();
  if (list == nullptr) return;
  list->clear();
  bool read = false;
  {
    // The list's run ends before the encoding's begins: a box of the encoding read then comes over
    // a usable editor, with no Cancel standing for an exchange that is over.
    TSmsEditorReadRun run(*channels_, this);
    read = channels_->ReadSmsConfigOnce();
  }
  const int count = int(list->size());
  StringGrid1->setRowCount(std::max(count, 1) + 1);
  if (count == 0) EmptyRow(1);
  MapRowsToList();
  // A list that did not come (no answer, Cancel) is not followed by a second exchange.
  if (read) FillFromList();
  ShowTotal();
  if (StringGrid1->rowCount() > 2) ShowCellLeft();
}

void TSMSConfig_Form::FillFromList() {
  TSchZovSc* meter = channels_ == nullptr ? nullptr : channels_->CurrentMeter;
  if (meter == nullptr) return;
  // The session's boxes come once the run has ended, as a failed read's box does.
  QString message;
  int opened = 0;
  int closed = 0;
  {
    TSmsEditorReadRun run(*channels_, this);
    opened = meter->OpenSessionQuiet(message);
    if (opened == 0) {
      TStepReporter steps = channels_->StepReporter();
      QString error;
      if (meter->ReadSmsEncoding(error, &steps))
        encoding_ = meter->GsmParams.SmsEncoding == 1 ? TEncodingState::Cyrillic : TEncodingState::Latin;
      else
        encoding_ = TEncodingState::NotRead;
      ShowEncoding();
      closed = meter->CloseSessionQuiet(message);
    }
  }
  if (opened != 0) {
    TBaseSchZovSc::WarnOpenSessionFailed(message);
    return;
  }
  if (closed != 0) TBaseSchZovSc::WarnCloseSessionFailed(message);
  for (int row = 1; row < StringGrid1->rowCount(); ++row) {
    const SMS* entry = meter->SmsConfig.GetAt(row - 1);
    if (entry == nullptr) {
      EmptyRow(row);
      continue;
    }
    SetCellText(row, 0, QString::number(entry->ModuleNumber));
    SetCellText(row, 1, QString::number(entry->TsIndex));
    SetCellText(row, 2, DecodeWin1251(entry->EventText));
    SetCellText(row, 3, DecodeWin1251(entry->CloseText));
    SetCellText(row, 4, DecodeWin1251(entry->OpenText));
  }
  MapRowsToList();
}

// ---- Writing ----

bool TSMSConfig_Form::AskWarning(const QString& text) {
  return Prompt().AskOkCancel(WarningCaption, text, this) == TPromptAnswer::Ok;
}

void TSMSConfig_Form::WriteToMeter() {
  SMSConfigClass* list = List();
  if (list == nullptr) return;
  bool anyEmpty = false, anyInvalid = false, anyCyrillic = false;
  std::vector<bool> complete(std::size_t(StringGrid1->rowCount()), true);
  for (int row = 1; row < StringGrid1->rowCount(); ++row)
    for (int column = 0; column < SmsColumnCount; ++column) {
      const QString text = CellText(row, column);
      if (text.isEmpty()) {
        anyEmpty = true;
        complete[std::size_t(row)] = false;
      }
      anyInvalid = anyInvalid || !sms_rules::AllCharsValid(text);
      anyCyrillic = anyCyrillic || sms_rules::HasCyrillic(text);
    }
  if (anyEmpty && !AskWarning(EmptyFieldsQuestion)) return;
  if (anyInvalid && !AskWarning(InvalidCharsQuestion)) return;
  if (anyCyrillic && encoding_ != TEncodingState::Cyrillic && !AskWarning(CyrillicQuestion)) return;

  SMSConfigClass written;
  std::vector<int> shown(complete.size(), -1);
  for (int row = 1; row < StringGrid1->rowCount(); ++row) {
    if (!complete[std::size_t(row)]) continue;
    SMS entry;
    entry.ModuleNumber = static_cast<std::uint16_t>(sms_rules::CellNumber(CellText(row, 0)));
    entry.TsIndex = static_cast<std::uint8_t>(sms_rules::CellNumber(CellText(row, 1)));
    entry.EventText = EncodeWin1251(CellText(row, 2));
    entry.CloseText = EncodeWin1251(CellText(row, 3));
    entry.OpenText = EncodeWin1251(CellText(row, 4));
    shown[std::size_t(row)] = int(written.size());
    written.push_back(entry);
  }
  if (written.empty()) {
    Prompt().Warn(WarningCaption, NothingCompleteText, this);
    return;
  }
  *list = std::move(written);
  rowEntry_ = std::move(shown);
  channels_->SetProgressOwner(AsProgressOwner(this), fsNormal);
  channels_->WriteSmsConfigOnce();
}

// ---- Rows ----

void TSMSConfig_Form::AddRow() {
  const int row = StringGrid1->rowCount();
  StringGrid1->setRowCount(row + 1);
  EmptyRow(row);
  rowEntry_.resize(std::size_t(row + 1), -1);
  StringGrid1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ShowTotal();
}

void TSMSConfig_Form::DeleteRow() {
  SMSConfigClass* list = List();
  if (list == nullptr) return;
  const int row = StringGrid1->currentRow();
  if (row < 1 || row >= StringGrid1->rowCount()) return;
  const int entry = EntryOfRow(row);
  if (entry >= 0 && entry < int(list->size())) {
    list->RemoveAt(entry);
    for (int& shown : rowEntry_)
      if (shown == entry)
        shown = -1;
      else if (shown > entry)
        --shown;
  }
  // Only that row goes: the other rows keep what the user typed into them (and that it was typed),
  // and the meter is not asked anything until the user writes or reads.
  if (StringGrid1->rowCount() > 2) {
    StringGrid1->removeRow(row);
    rowEntry_.erase(rowEntry_.begin() + row);
    std::set<std::pair<int, int>> typed;
    for (const auto& [typedRow, column] : typedCells_)
      if (typedRow != row) typed.insert({typedRow > row ? typedRow - 1 : typedRow, column});
    typedCells_ = std::move(typed);
  } else {
    // The grid keeps one data row, emptied.
    EmptyRow(row);
    rowEntry_[std::size_t(row)] = -1;
  }
  ShowCellLeft();
  ShowTotal();
}

// ---- Checking the current cell ----

bool TSMSConfig_Form::CutCurrentCell() {
  const int left = TotalCharsLeft();
  const QString text = CurrentText();
  const int length = int(text.size());
  int keep = length;
  if (left < 0)
    keep = std::max(length + left, 0);
  else
    keep = std::min(length, sms_rules::CellLimit(StringGrid1->currentColumn()));
  if (keep >= length) return false;
  SetCurrentText(text.left(keep));
  return true;
}

void TSMSConfig_Form::CheckCurrentCell() {
  const int row = StringGrid1->currentRow();
  const int column = StringGrid1->currentColumn();
  bool changed = false;
  // Only what the user typed is cut or fixed: a text the meter sent goes back whole, however the
  // user moves through the grid.
  if (!CellTyped(row, column)) {
    ShowCellLeft();
  } else if (row >= 1 && column >= 2) {
    changed = CutCurrentCell();
    ShowCellLeft();
  } else if (row >= 1 && column >= 0) {
    const long long value = sms_rules::CellNumber(CurrentText());
    const long long most = column == 0 ? sms_rules::ModuleNumberMax : sms_rules::TsIndexMax;
    QString fixed;
    if (value > most)
      fixed = QString::number(most);
    else if (value == 0)
      fixed = QStringLiteral("0");
    if (!fixed.isEmpty() && fixed != CurrentText()) {
      SetCurrentText(fixed);
      changed = true;
    }
  }
  ShowTotal();
  if (changed && EditorOpen()) editor_->end(false);
}

void TSMSConfig_Form::StringGrid1KeyUp() {
  CheckCurrentCell();
}

void TSMSConfig_Form::StringGrid1Exit() {
  CheckCurrentCell();
}

void TSMSConfig_Form::StringGrid1Click() {
  ShowCellLeft();
}

bool TSMSConfig_Form::EditorOpen() const {
  // A closed editor is hidden at once and deleted later.
  return editor_ != nullptr && editor_->isVisible();
}

void TSMSConfig_Form::EditorOpened(QLineEdit* editor, int row, int column) {
  editor_ = editor;
  editor->installEventFilter(this);
  connect(editor, &QLineEdit::textEdited, this, [this, row, column] { typedCells_.insert({row, column}); });
}

bool TSMSConfig_Form::eventFilter(QObject* watched, QEvent* event) {
  // The in-place editors live on the grid's viewport; by the time one loses the focus its text is
  // already in the cell.
  const bool ours = watched == StringGrid1 || watched->parent() == StringGrid1->viewport();
  auto keyUp = [this] { StringGrid1KeyUp(); };
  auto exit = [this] { StringGrid1Exit(); };
  if (ours && event->type() == QEvent::KeyRelease) {
    RunGuarded(keyUp);
  } else if (ours && event->type() == QEvent::FocusOut) {
    // Focus that moves between the grid and its in-place editor stays in the grid.
    QWidget* next = QApplication::focusWidget();
    if (next != StringGrid1 && (next == nullptr || !StringGrid1->isAncestorOf(next))) RunGuarded(exit);
  }
  return QDialog::eventFilter(watched, event);
}
