// The kept value lives in a small object owned by its control, so a form needs no bookkeeping of
// its own: the control's own signals say when the user changed it.

#include "platform/KeptValue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/NumberText.h"

namespace {

constexpr const char* KeptStateName = "zovKeptValue";

/// What one control keeps. `tip` is the tooltip without the meter's line; `shownTip` what was last
/// put on the control, so that a hint set by the form in between is taken as the new base.
class TKeptState : public QObject {
 public:
  explicit TKeptState(QWidget* control) : QObject(control), control_(control), tip_(control->toolTip()) {
    setObjectName(QLatin1String(KeptStateName));
  }

  void Keep(double stored, const QString& unshown) {
    Stored = stored;
    Active = true;
    SetTip(unshown.isEmpty() ? QString() : TKeptValue::TipLine(unshown));
  }
  void Drop() {
    if (Filling) return;
    Active = false;
    SetTip({});
  }

  double Stored = 0;
  bool Active = false;
  bool Filling = false;

 private:
  void SetTip(const QString& line) {
    if (control_->toolTip() != shownTip_) tip_ = control_->toolTip();
    shownTip_ = line.isEmpty() ? tip_ : tip_.isEmpty() ? line : tip_ + QLatin1Char('\n') + line;
    control_->setToolTip(shownTip_);
  }

  QWidget* control_;
  QString tip_;
  QString shownTip_ = tip_;
};

TKeptState* FindKept(const QWidget& control) {
  return control.findChild<TKeptState*>(QLatin1String(KeptStateName), Qt::FindDirectChildrenOnly);
}

/// The spin box's state, made on first use; typing, even the value shown, or stepping ends the keeping.
template <class TSpin>
TKeptState& KeptOf(TSpin& spin) {
  if (TKeptState* state = FindKept(spin)) return *state;
  auto* state = new TKeptState(&spin);
  QObject::connect(&spin, &TSpin::valueChanged, state, [state] { state->Drop(); });
  if (auto* edit = spin.template findChild<QLineEdit*>())
    QObject::connect(edit, &QLineEdit::textEdited, state, [state] { state->Drop(); });
  return *state;
}

/// The list's state; picking an item, even the one shown, ends the keeping.
TKeptState& KeptOf(QComboBox& list) {
  if (TKeptState* state = FindKept(list)) return *state;
  auto* state = new TKeptState(&list);
  QObject::connect(&list, &QComboBox::currentIndexChanged, state, [state] { state->Drop(); });
  QObject::connect(&list, &QComboBox::activated, state, [state] { state->Drop(); });
  return *state;
}

/// The edit's state; an edit by the user ends the keeping, text set from code does not.
TKeptState& KeptOf(QLineEdit& edit) {
  if (TKeptState* state = FindKept(edit)) return *state;
  auto* state = new TKeptState(&edit);
  QObject::connect(&edit, &QLineEdit::textEdited, state, [state] { state->Drop(); });
  return *state;
}

/// The check box's state; a click, even one back to the tick shown, ends the keeping.
TKeptState& KeptOf(QAbstractButton& check) {
  if (TKeptState* state = FindKept(check)) return *state;
  auto* state = new TKeptState(&check);
  QObject::connect(&check, &QAbstractButton::clicked, state, [state] { state->Drop(); });
  return *state;
}

/// The shortest text that reads back as exactly `value`.
QString ExactFloatText(float value) {
  for (int precision = 1; precision < 9; ++precision) {
    const QString text = FloatToStrF(value, ffGeneral, precision, 0);
    double parsed = 0;
    if (TryStrToFloat(text, parsed) && static_cast<float>(parsed) == value) return text;
  }
  return FloatToStrF(value, ffGeneral, 9, 0);
}

}  // namespace

void TKeptValue::Fill(QSpinBox& spin, long long stored, double shown) {
  TKeptState& state = KeptOf(spin);
  state.Filling = true;
  spin.setValue(static_cast<int>(std::clamp<double>(std::trunc(shown), spin.minimum(), spin.maximum())));
  state.Filling = false;
  state.Keep(stored, spin.value() != shown ? QString::number(shown) : QString());
}

void TKeptValue::Fill(QDoubleSpinBox& spin, double stored) {
  TKeptState& state = KeptOf(spin);
  state.Filling = true;
  spin.setValue(stored);
  state.Filling = false;
  state.Keep(stored, spin.value() != stored ? QString::number(stored) : QString());
}

void TKeptValue::Fill(QComboBox& list, long long stored, int index, const QString& unshown) {
  TKeptState& state = KeptOf(list);
  const bool fits = index >= 0 && index < list.count();
  {
    const QSignalBlocker quiet(&list);
    list.setCurrentIndex(fits ? index : -1);
  }
  state.Keep(stored, !unshown.isEmpty() ? unshown : fits ? QString() : QString::number(stored));
}

void TKeptValue::Fill(QLineEdit& edit, long long stored, const QString& shown, const QString& unshown) {
  TKeptState& state = KeptOf(edit);
  edit.setText(shown);
  state.Keep(static_cast<double>(stored), unshown);
}

void TKeptValue::FillFloat(QLineEdit& edit, float value, const QString& shown) {
  double parsed = 0;
  const bool exact = TryStrToFloat(shown, parsed) && static_cast<float>(parsed) == value;
  Fill(edit, std::bit_cast<std::uint32_t>(value), shown, exact ? QString() : ExactFloatText(value));
}

void TKeptValue::Fill(QAbstractButton& check, long long stored, bool checked) {
  TKeptState& state = KeptOf(check);
  check.setChecked(checked);  // a tick from code is no click: the keeping stays
  state.Keep(static_cast<double>(stored), {});
}

void TKeptValue::Release(QWidget& control) {
  if (TKeptState* state = FindKept(control)) state->Drop();
}

bool TKeptValue::Kept(const QWidget& control) {
  const TKeptState* state = FindKept(control);
  return state != nullptr && state->Active;
}

long long TKeptValue::Written(const QWidget& control, long long fromControl) {
  const TKeptState* state = FindKept(control);
  return state != nullptr && state->Active ? static_cast<long long>(state->Stored) : fromControl;
}

std::optional<float> TKeptValue::KeptFloat(const QLineEdit& edit) {
  if (!Kept(edit)) return std::nullopt;
  return std::bit_cast<float>(static_cast<std::uint32_t>(Written(edit, 0)));
}

QString TKeptValue::TipLine(const QString& value) {
  return QStringLiteral("В счетчике: ") + value;
}
