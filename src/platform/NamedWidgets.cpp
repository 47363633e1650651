#include "platform/NamedWidgets.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "platform/IntSpinBox.h"

QSpinBox* NamedSpin(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* spin = Named(new TIntSpinBox(parent), name);
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  return spin;
}

QLabel* NamedLabel(const QString& text, const char* name, QWidget* parent, bool bold) {
  auto* label = Named(new QLabel(text, parent), name);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QLabel* NamedPlainLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton* NamedButton(const QString& text, const char* name, QWidget* parent) {
  return Named(new QPushButton(text, parent), name);
}
