#include "platform/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int designedIndex, QWidget* parent,
                         int columns)
    : QGroupBox(title, parent), Choice(items, designedIndex), Buttons(new QButtonGroup(this)) {
  auto* layout = new QGridLayout(this);
  const int perColumn = std::max(1, static_cast<int>((items.size() + columns - 1) / std::max(columns, 1)));
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    Buttons->addButton(button, i);
    layout->addWidget(button, i % perColumn, i / perColumn);
  }
  ShowChoice();
  // A click on the chosen item is a choice too: the handler runs again.
  connect(Buttons, &QButtonGroup::idClicked, this, [this](int id) {
    if (id != Choice.ItemIndex()) return SetItemIndex(id);
    if (OnClick) OnClick();
  });
}

void TRadioGroup::SetItemIndex(int index) {
  const int before = Choice.ItemIndex();
  Choice.SetItemIndex(index);
  // The buttons show the new choice before the handler runs: it may read them.
  ShowChoice();
  if (Choice.ItemIndex() != before && Choice.ItemIndex() >= 0 && OnClick) OnClick();
}

QRadioButton* TRadioGroup::Button(int index) const {
  return qobject_cast<QRadioButton*>(Buttons->button(index));
}

void TRadioGroup::ShowChoice() {
  const QSignalBlocker blocker(Buttons);
  // Exclusive groups cannot untick their last button; nothing chosen unticks them all.
  Buttons->setExclusive(false);
  for (QAbstractButton* button : Buttons->buttons()) button->setChecked(Buttons->id(button) == Choice.ItemIndex());
  Buttons->setExclusive(true);
}
