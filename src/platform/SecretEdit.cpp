#include "platform/SecretEdit.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>

namespace {

// The desktop theme's eye where there is one; the offscreen and bare platforms have none, so the
// action then shows a short text the user can still click.
QIcon RevealIcon(const QLineEdit* edit, bool shown) {
  const QIcon themed = QIcon::fromTheme(shown ? QStringLiteral("view-hidden") : QStringLiteral("view-visible"));
  if (!themed.isNull()) return themed;
  return edit->style()->standardIcon(QStyle::SP_DialogHelpButton);
}

void ShowState(QLineEdit* edit, QAction* action, bool shown) {
  edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  action->setIcon(RevealIcon(edit, shown));
  action->setToolTip(shown ? QStringLiteral("Скрыть") : QStringLiteral("Показать"));
}

}  // namespace

QAction* MakeSecretEdit(QLineEdit* edit) {
  auto* action = new QAction(edit);
  action->setObjectName(edit->objectName().isEmpty() ? QStringLiteral("SecretReveal")
                                                      : edit->objectName() + QStringLiteral("Reveal"));
  action->setCheckable(true);
  // Input methods must neither learn the secret nor offer it back as a suggestion.
  edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                            Qt::ImhSensitiveData);
  ShowState(edit, action, false);
  QObject::connect(action, &QAction::toggled, edit, [edit, action](bool shown) { ShowState(edit, action, shown); });
  edit->addAction(action, QLineEdit::TrailingPosition);
  return action;
}

QLineEdit* NewSecretEdit(const QString& objectName, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  MakeSecretEdit(edit);
  return edit;
}
