#pragma once
// Small builders and setters the parameter dialog's tabs share: named lists and spin boxes, dotted
// IPv4 edits, quiet selection.

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <array>
#include <cstdint>

namespace setprm_tabs {

inline QComboBox* List(QWidget* parent, const QString& name, const QStringList& items, int index = 0) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setCurrentIndex(index);
  return box;
}

/// A spin box over [minimum, maximum] holding `value`, moving by `step`.
inline QSpinBox* Spin(QWidget* parent, const QString& name, int minimum, int maximum, int value,
                      int step = 1) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setSingleStep(step);
  return spin;
}

/// Selects `index` without running the list's change handler; an index outside the list selects nothing.
inline void Select(QComboBox* box, int index) {
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

/// An edit of a dotted IPv4 text: four groups of one to three digits.
inline QLineEdit* Ipv4Edit(QWidget* parent, const char* name, const QString& initial) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^\\s*\\d{1,3}\\s*(\\.\\s*\\d{1,3}\\s*){3}$")), edit));
  edit->setText(initial);
  return edit;
}

/// Four address bytes as decimal numbers joined by ".", first byte first.
inline QString Dotted(const std::array<std::uint8_t, 4>& bytes) {
  return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

}  // namespace setprm_tabs
