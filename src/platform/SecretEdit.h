#pragma once
// A line edit for a secret (a modem password, a radio network key): the text is masked, and an eye
// action at the edit's right end lets the user look at what was typed and mask it again. The shown
// state is the user's choice only; code that fills the edit never reveals it.

#include <QString>

class QAction;
class QLineEdit;
class QWidget;

/// Makes `edit` a secret edit: password echo and a checkable reveal action (object name
/// "<edit name>Reveal", or "SecretReveal" for an unnamed edit) added at its trailing end.
/// Returns the action; toggling it shows or masks the text.
QAction* MakeSecretEdit(QLineEdit* edit);

/// A new secret edit named `objectName` under `parent`.
QLineEdit* NewSecretEdit(const QString& objectName, QWidget* parent);
