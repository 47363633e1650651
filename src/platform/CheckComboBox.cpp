#include "platform/CheckComboBox.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
constexpr int ShortTextRole = Qt::UserRole + 1;
}

TCheckComboBox::TCheckComboBox(const QString& emptyText, const QString& separator, QWidget* parent)
    : QComboBox(parent), Items(new QStandardItemModel(this)), EmptyText(emptyText), Separator(separator) {
  setModel(Items);
  view()->viewport()->installEventFilter(this);
  view()->installEventFilter(this);
}

void TCheckComboBox::ClearItems() {
  Items->clear();
  update();
}

void TCheckComboBox::AddItem(const QString& text, const QString& shortText) {
  auto* item = new QStandardItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setData(Qt::Unchecked, Qt::CheckStateRole);
  item->setData(shortText, ShortTextRole);
  Items->appendRow(item);
  update();
}

int TCheckComboBox::ItemCount() const {
  return Items->rowCount();
}

bool TCheckComboBox::Checked(int index) const {
  const QStandardItem* item = Items->item(index);
  return item != nullptr && item->checkState() == Qt::Checked;
}

void TCheckComboBox::SetChecked(int index, bool checked) {
  if (QStandardItem* item = Items->item(index)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  update();
}

QString TCheckComboBox::StatesText() const {
  QString states;
  for (int i = 0; i < ItemCount(); ++i) states += Checked(i) ? QLatin1Char('1') : QLatin1Char('0');
  return states;
}

void TCheckComboBox::SetStatesText(const QString& states) {
  for (int i = 0; i < ItemCount(); ++i) SetChecked(i, i < states.size() && states[i] == QLatin1Char('1'));
}

QString TCheckComboBox::DisplayText() const {
  QStringList ticked;
  for (int i = 0; i < ItemCount(); ++i)
    if (Checked(i)) ticked << Items->item(i)->data(ShortTextRole).toString();
  return ticked.isEmpty() ? EmptyText : ticked.join(Separator);
}

void TCheckComboBox::showPopup() {
  KeepOpen = true;
  QComboBox::showPopup();
}

void TCheckComboBox::hidePopup() {
  if (KeepOpen && view()->isVisible() && view()->underMouse()) return;
  KeepOpen = false;
  QComboBox::hidePopup();
}

void TCheckComboBox::Toggle(int index) {
  if (index < 0 || index >= ItemCount()) return;
  SetChecked(index, !Checked(index));
  emit EditValueChanged();
}

bool TCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    Toggle(view()->indexAt(mouse->position().toPoint()).row());
    return true;
  }
  if (watched == view() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      Toggle(view()->currentIndex().row());
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void TCheckComboBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = DisplayText();
  option.currentIcon = {};
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
