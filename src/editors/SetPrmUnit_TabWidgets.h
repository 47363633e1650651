#pragma once
// Small builders and setters the parameter dialog's tabs share: named lists and spin boxes, dotted
// IPv4 edits, quiet selection, the serial character format's lists.

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/IntSpinBox.h"
#include "platform/KeptValue.h"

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
  auto* spin = new TIntSpinBox(parent);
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

/// The lists of a serial character format: data bits (bits 0..1 of the format byte), stop bits (bit 2)
/// and parity (bits 3..5). A meter's code without an item is kept and written back until the user
/// picks an item or a protocol presets the format.
struct TFormatLists {
  QComboBox* DataBits;
  QComboBox* StopBits;
  QComboBox* Parity;

  void Fill(std::uint8_t format) const {
    TKeptValue::Fill(*DataBits, format & 3, format & 3);
    TKeptValue::Fill(*StopBits, (format >> 2) & 1, (format >> 2) & 1);
    TKeptValue::Fill(*Parity, (format >> 3) & 7, (format >> 3) & 7);
  }
  /// The lists now hold what the form set for the user.
  void Release() const {
    for (QComboBox* list : {DataBits, StopBits, Parity}) TKeptValue::Release(*list);
  }
  std::uint8_t Written() const {
    const auto code = [](const QComboBox* list) {
      return TKeptValue::Written(*list, std::max(0, list->currentIndex()));
    };
    return static_cast<std::uint8_t>((code(DataBits) & 3) | ((code(StopBits) & 1) << 2) |
                                     ((code(Parity) & 7) << 3));
  }
};

/// A speed list whose item i stands for speed code i + 1: the meter's code kept as above.
inline void FillSpeed(QComboBox* list, int code) {
  TKeptValue::Fill(*list, code, code - 1);
}
inline std::uint8_t WrittenSpeed(const QComboBox* list) {
  return static_cast<std::uint8_t>(TKeptValue::Written(*list, list->currentIndex() + 1));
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
