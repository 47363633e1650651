// The run's hold on every window's input, as a component: a window with a panel of controls and a
// tab bar (what a run offers). The hold owns what it turns off: the program's own setEnabled calls
// during the run decide each control's state at the end, in both directions; and nothing the window
// system does to a window (minimize, restore, hide, show, activation) gives its input back before
// the run ends. Only a modal window the run itself shows is the run's to use.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "shell/RunInputHold.h"
#include "support/WindowSteps.h"

namespace runinputholdtest {

namespace {

/// A window as the program's windows are: a panel of inputs (held whole) beside a tab bar (offered).
struct TWindow {
  TWindow() {
    auto* layout = new QVBoxLayout(&window);
    tabs = new QTabBar(&window);
    tabs->addTab(QStringLiteral("Первая"));
    tabs->addTab(QStringLiteral("Вторая"));
    panel = new QWidget(&window);
    auto* inner = new QVBoxLayout(panel);
    button = new QPushButton(QStringLiteral("Далее >>"), panel);
    edit = new QLineEdit(panel);
    inner->addWidget(button);
    inner->addWidget(edit);
    layout->addWidget(tabs);
    layout->addWidget(panel);
    window.show();
  }
  QWidget window;
  QTabBar* tabs = nullptr;
  QWidget* panel = nullptr;
  QPushButton* button = nullptr;
  QLineEdit* edit = nullptr;
};

TEST(TRunInputHold, EachHeldControlEndsAsTheProgramLastAskedDuringTheRun) {
  // `before`: the program's state of the control when the run begins; `during`: what it asks, in order.
  enum class TWho { Panel, Child };
  const struct {
    const char* name;
    TWho who;
    bool before;
    std::vector<bool> during;
    bool panelAfter;
    bool childAfter;
  } cases[] = {
      {"nothing asked", TWho::Panel, true, {}, true, true},
      {"the panel turned off", TWho::Panel, true, {false}, false, false},
      {"the panel, off before, turned on", TWho::Panel, false, {true}, true, true},
      {"the panel, off before, left off", TWho::Panel, false, {}, false, false},
      {"the panel off, then on", TWho::Panel, true, {false, true}, true, true},
      {"the panel on, then off", TWho::Panel, false, {true, false}, false, false},
      {"the panel asked off twice", TWho::Panel, true, {false, false}, false, false},
      {"a child turned off", TWho::Child, true, {false}, true, false},
      {"a child off, then on", TWho::Child, true, {false, true}, true, true},
      {"a child, off before, turned on", TWho::Child, false, {true}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWindow w;
    QWidget* target = c.who == TWho::Panel ? w.panel : static_cast<QWidget*>(w.button);
    target->setEnabled(c.before);
    {
      TRunInputHold hold;
      hold.Follow(true);
      EXPECT_FALSE(w.panel->isEnabled());
      EXPECT_TRUE(w.tabs->isEnabled());
      for (bool asked : c.during) {
        target->setEnabled(asked);
        // Whatever code asks, the run keeps the input off.
        EXPECT_FALSE(target->isEnabled());
        EXPECT_FALSE(w.button->isEnabled());
      }
      hold.Follow(false);
    }
    EXPECT_EQ(w.panel->isEnabled(), c.panelAfter);
    EXPECT_EQ(w.button->isEnabled(), c.childAfter);
    EXPECT_TRUE(w.tabs->isEnabled());
  }
}

TEST(TRunInputHold, WhatTheWindowSystemDoesToAWindowGivesNothingBack) {
  std::vector<zovtest::TWindowStep> steps = zovtest::WindowSystemSteps();
  steps.push_back({"maximized", [](QWidget& w) { w.showMaximized(); }});
  for (const auto& c : steps) {
    SCOPED_TRACE(c.name);
    TWindow w;
    TRunInputHold hold;
    hold.Follow(true);
    c.step(w.window);
    QApplication::processEvents();
    EXPECT_FALSE(w.panel->isEnabled());
    EXPECT_FALSE(w.edit->isEnabled());
    EXPECT_TRUE(w.tabs->isEnabled());
    hold.Follow(false);
    EXPECT_TRUE(w.panel->isEnabled());
    EXPECT_TRUE(w.edit->isEnabled());
  }
}

TEST(TRunInputHold, AModalWindowTheRunShowsIsTheRuns) {
  // A dialog up when the run began is held; shown modal by the run, it is what the run waits on.
  TWindow w;
  QDialog dialog;
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  dialog.show();
  TRunInputHold hold;
  hold.Follow(true);
  EXPECT_FALSE(ok->isEnabled());
  dialog.hide();
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_FALSE(w.panel->isEnabled());
  dialog.hide();
  hold.Follow(false);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(w.panel->isEnabled());
}

}  // namespace

}  // namespace runinputholdtest
