// The switch object's TU and TS numbers kept consistent while the user types them: the two TU
// outputs always differ, and a TS input of the operating voltage or of the protection state is
// shared with no other role. Also the warning for a first debounce time below its minimum.

#include <QSignalBlocker>

#include "editors/SetPrmUnit.h"
#include "platform/FloatSpinEdit.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"

namespace {

/// Sets a number edit from the program; the rules follow the user's typing only, so none reruns.
void SetQuietly(QLineEdit* edit, const QString& text) {
  const QSignalBlocker quiet(edit);
  edit->setText(text);
}

}  // namespace

void TSetPrmForm::NormaliseNumber(TFloatSpinEdit* edit) {
  const QString text = edit->text();
  if (text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-')) || text.isEmpty())
    SetQuietly(edit, QStringLiteral("1"));
}

void TSetPrmForm::TuNumberChanged(TFloatSpinEdit* changed, TFloatSpinEdit* other) {
  NormaliseNumber(changed);
  if (changed->text() == QLatin1String("1"))
    SetQuietly(other, QStringLiteral("2"));
  else if (changed->text() == QLatin1String("2"))
    SetQuietly(other, QStringLiteral("1"));
}

void TSetPrmForm::N1TUVklCSEPropertiesChange() {
  TuNumberChanged(N1TUVklCSE, N1TUOtklCSE);
}

void TSetPrmForm::N1TUOtklCSEPropertiesChange() {
  TuNumberChanged(N1TUOtklCSE, N1TUVklCSE);
}

void TSetPrmForm::TsNumberChanged(int role) {
  const std::array<TFloatSpinEdit*, 4> edits{N1TSOPCSE, N1TSVklCSE, N1TSOtklCSE, N1TSAvarCSE};
  NormaliseNumber(edits[static_cast<std::size_t>(role - 1)]);
  std::array<bool, 5> used{};
  for (TFloatSpinEdit* edit : edits) {
    const int n = StrToIntDef(edit->text(), 0);
    if (n >= 1 && n <= 4) used[static_cast<std::size_t>(n)] = true;
  }
  int free = 0;
  for (int n = 4; n >= 1 && free == 0; --n)
    if (!used[static_cast<std::size_t>(n)]) free = n;
  ResolveTsNumberConflict(role, StrToIntDef(edits[static_cast<std::size_t>(role - 1)]->text(), 0), free);
}

int TSetPrmForm::ResolveTsNumberConflict(int role, int /*newNumber*/, int freeNumber) {
  if (freeNumber == 0) return 1;
  const std::array<TFloatSpinEdit*, 4> edits{N1TSOPCSE, N1TSVklCSE, N1TSOtklCSE, N1TSAvarCSE};
  // Roles compared with each changed role; switch-on and switch-off may share a number.
  static const std::array<std::initializer_list<int>, 4> compared{{{2, 3, 4}, {1, 4}, {1, 4}, {1, 2, 3}}};
  const QString text = edits[static_cast<std::size_t>(role - 1)]->text();
  for (const int other : compared[static_cast<std::size_t>(role - 1)]) {
    TFloatSpinEdit* edit = edits[static_cast<std::size_t>(other - 1)];
    if (edit->text() == text) SetQuietly(edit, QString::number(freeNumber));
  }
  return 1;
}

void TSetPrmForm::N1TSOPCSEPropertiesChange() {
  TsNumberChanged(1);
}

void TSetPrmForm::N1TSVklCSEPropertiesChange() {
  TsNumberChanged(2);
}

void TSetPrmForm::N1TSOtklCSEPropertiesChange() {
  TsNumberChanged(3);
}

void TSetPrmForm::N1TSAvarCSEPropertiesChange() {
  TsNumberChanged(4);
}

void TSetPrmForm::SGcxSpinEdit1PropertiesValidate(const QString& text) {
  const double minimum = SGcxSpinEdits[0]->Minimum();
  if (minimum <= 0) return;
  int value = 0;
  if (!TryStrToInt(text, value) || value >= minimum) return;
  Prompt().Warn(QStringLiteral("Время подавления дребезга"),
                QStringLiteral("Минимально допустимое значение этого параметра ") + FloatToStr(minimum) +
                    QStringLiteral(" мс"),
                this);
}
