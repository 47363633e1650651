#pragma once
// The class library's radio group as a widget: a titled box with one radio button per item. A
// choice made from code follows TRadioGroupChoice (a newly chosen item runs the click handler);
// a user's click runs the handler even on the item already chosen.

#include <QGroupBox>
#include <QStringList>
#include <functional>

#include "platform/RadioGroupChoice.h"

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  /// A group titled `title` with `items` stacked in `columns` columns; `designedIndex` is chosen
  /// without running a handler.
  TRadioGroup(const QString& title, const QStringList& items, int designedIndex, QWidget* parent = nullptr,
              int columns = 1);

  const QStringList& Items() const { return Choice.Items(); }
  int ItemIndex() const { return Choice.ItemIndex(); }
  /// Chooses an item as TRadioGroupChoice does and shows the choice on the buttons.
  void SetItemIndex(int index);
  /// The button of item `index`, for layouts and tests.
  QRadioButton* Button(int index) const;

  /// The click handler; may stay empty.
  std::function<void()> OnClick;

 private:
  void ShowChoice();

  TRadioGroupChoice Choice;
  QButtonGroup* Buttons;
};
