#pragma once
// A list of items with a tick each (the class library's check list): a QListWidget whose items are
// user-checkable. Item i's tick is reached by index, as the forms address their lists.

#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

/// A new check list named `name` under `parent` holding `items`, none ticked.
QListWidget* NewCheckListBox(const QString& name, const QStringList& items, QWidget* parent);
/// False for an index outside the list.
bool ItemChecked(const QListWidget* list, int index);
/// Does nothing for an index outside the list.
void SetItemChecked(QListWidget* list, int index, bool checked);
/// Ticks or clears every item, first to last.
void SetAllChecked(QListWidget* list, bool checked);
