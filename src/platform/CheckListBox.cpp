#include "platform/CheckListBox.h"

#include <QListWidget>

QListWidget* NewCheckListBox(const QString& name, const QStringList& items, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  for (const QString& text : items) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  return list;
}

bool ItemChecked(const QListWidget* list, int index) {
  const QListWidgetItem* item = list->item(index);
  return item != nullptr && item->checkState() == Qt::Checked;
}

void SetItemChecked(QListWidget* list, int index, bool checked) {
  if (QListWidgetItem* item = list->item(index)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void SetAllChecked(QListWidget* list, bool checked) {
  for (int i = 0; i < list->count(); ++i) SetItemChecked(list, i, checked);
}
