#pragma once
// The chosen item of a radio group, as the class library's radio group keeps it: -1 when nothing
// is chosen, else an index into the items. Setting it from code acts as the user's choice: a newly
// chosen item runs the group's click handler.

#include <QStringList>
#include <functional>

class TRadioGroupChoice {
 public:
  /// The items in order and the item chosen at design time (-1: none). The designed choice runs
  /// no handler.
  explicit TRadioGroupChoice(QStringList items, int designedIndex = -1);

  const QStringList& Items() const { return ItemTexts; }
  int ItemIndex() const { return Index; }
  /// Chooses an item: a value past the last item chooses the last one, a value below -1 becomes -1.
  /// When an item becomes chosen that was not chosen before, OnClick runs; a change to nothing
  /// chosen runs nothing.
  void SetItemIndex(int index);

  /// The click handler; may stay empty.
  std::function<void()> OnClick;

 private:
  int Bounded(int index) const;

  QStringList ItemTexts;
  int Index = -1;
};
