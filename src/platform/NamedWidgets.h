#pragma once
// Building widgets that tests and the form layouts find by their object names.

#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

/// `widget` with its object name set, for member initialisers and layout calls.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}
/// The same for a name built at run time.
template <class T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

/// A spin edit over [minimum, maximum] holding `value`.
QSpinBox* NamedSpin(QWidget* parent, const char* name, int minimum, int maximum, int value);
QLabel* NamedLabel(const QString& text, const char* name, QWidget* parent, bool bold = false);
/// A label that shows its text as plain text, never as rich text.
QLabel* NamedPlainLabel(const QString& text, const char* name, QWidget* parent);
QPushButton* NamedButton(const QString& text, const char* name, QWidget* parent);
