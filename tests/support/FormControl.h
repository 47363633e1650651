#pragma once
// Reaching a form's controls from a test the way the forms name them: by object name.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zovtest {

/// The form's child control of that name and type; a missing one fails the test.
template <class T>
T* Control(QWidget& form, const char* name) {
  T* control = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

/// The texts of a combo box's items, in order.
inline QStringList ComboItems(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

}  // namespace zovtest
