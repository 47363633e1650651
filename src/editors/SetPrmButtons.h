#pragma once
// The query and write buttons every tab of the parameter dialog ends with.

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

/// The query and write buttons of a tab, bottom right, under a stretch.
inline void AddButtons(QVBoxLayout* page, QPushButton* query, QPushButton* save) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(query);
  row->addWidget(save);
  page->addStretch();
  page->addLayout(row);
}
