#pragma once
// The decimal spin box of the configuration editor's grid, with the integer entries' rule
// (platform/IntSpinBox.h): Qt's own box refuses a key that takes the number past the range, so
// "250" typed where 0.2..200 fits arrives as 25, and "0.1" falls back to the value before. Here
// such a number stands while it is typed and is brought to the range's end when the entry ends,
// so the box shows what goes to the meter.

#include <QDoubleSpinBox>
#include <optional>

class TDoubleSpinBox : public QDoubleSpinBox {
 public:
  /// The entry ends (Return, Tab, a click elsewhere, an item view's commit) with the text read again.
  explicit TDoubleSpinBox(QWidget* parent = nullptr);

  QValidator::State validate(QString& input, int& pos) const override;
  /// A number past the range becomes the range's end; anything else as Qt's box leaves it.
  void fixup(QString& input) const override;

 private:
  /// The number `input` spells (without prefix, suffix and group separators) in the box's
  /// decimals and sign; none when it spells no such number.
  std::optional<double> Number(const QString& input) const;
};
