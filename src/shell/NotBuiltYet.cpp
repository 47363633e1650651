#include "shell/NotBuiltYet.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "shell/ScrollWindow.h"

namespace {

void AddLine(QLayout* layout, QWidget* host, const QString& name, const QString& text) {
  auto* label = new QLabel(text, host);
  label->setObjectName(name);
  // Plain text: a caption is shown as it is written.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

}  // namespace

QString NotBuiltText() {
  return QStringLiteral("ещё не реализовано");
}

void InstallNotBuiltText(QWidget* form, const QString& objectName, const QString& caption) {
  form->setObjectName(objectName);
  form->setWindowTitle(caption);
  auto* scrolled = qobject_cast<TScrollWindow*>(form);
  QWidget* host = scrolled ? scrolled->Client() : form;
  auto* layout = new QVBoxLayout(host);
  AddLine(layout, host, QStringLiteral("NotBuiltCaption"), caption);
  AddLine(layout, host, QStringLiteral("NotBuiltLabel"), NotBuiltText());
  layout->addStretch();
}
