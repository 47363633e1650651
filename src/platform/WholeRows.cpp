#include "platform/WholeRows.h"

#include <QListView>

void WrapWholeRows(QListView* list) {
  list->setWordWrap(true);
  list->setTextElideMode(Qt::ElideNone);
  // Rows are laid out again whenever the list's width changes, so a wrapped row follows it.
  list->setResizeMode(QListView::Adjust);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
