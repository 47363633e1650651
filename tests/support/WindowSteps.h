#pragma once
// What the window system does to a window while the program runs, through Qt's own calls, as a
// session without a window manager (or a test standing in for one) does it: minimize and restore,
// hide and show, the focus away to another window and back.

#include <QApplication>
#include <QWidget>
#include <functional>
#include <vector>

namespace zovtest {

struct TWindowStep {
  const char* name;
  std::function<void(QWidget&)> step;
};

inline std::vector<TWindowStep> WindowSystemSteps() {
  return {
      {"minimized and restored",
       [](QWidget& w) {
         w.showMinimized();
         QApplication::processEvents();
         w.showNormal();
       }},
      {"hidden and shown",
       [](QWidget& w) {
         w.hide();
         QApplication::processEvents();
         w.show();
         // The user's click on the window shown again gives it the keyboard.
         w.activateWindow();
       }},
      {"focused away and back",
       [](QWidget& w) {
         QWidget other;
         other.show();
         other.activateWindow();
         QApplication::processEvents();
         w.activateWindow();
       }},
  };
}

}  // namespace zovtest
