#include "platform/RadioGroupChoice.h"

#include <algorithm>
#include <utility>

TRadioGroupChoice::TRadioGroupChoice(QStringList items, int designedIndex) : ItemTexts(std::move(items)) {
  Index = Bounded(designedIndex);
}

int TRadioGroupChoice::Bounded(int index) const {
  const int last = static_cast<int>(ItemTexts.size()) - 1;
  return std::clamp(index, -1, std::max(last, -1));
}

void TRadioGroupChoice::SetItemIndex(int index) {
  const int chosen = Bounded(index);
  if (chosen == Index) return;
  Index = chosen;
  if (Index >= 0 && OnClick) OnClick();
}
