// On a real X server (Xvfb, the xcb platform): a run under its progress window, whose one button is
// "Отмена", with a notice of the desktop prompt up over it, as a close during a long run shows one.
// The user types Return, Space or Escape, meaning the notice, through the X server's keyboard (to
// whatever window holds the server's focus). Whether the program left the keyboard where it wanted
// it, or a window manager that does not focus new windows put it back on the progress window after
// the notice showed, the key never cancels the run: the notice takes the keyboard when it shows,
// the progress window shown again at the run's next step does not take it back, and a key that
// reaches the progress window while a box is up is the box's. The notice goes by its key when it
// held the keyboard. Then, in the same child, a run's hold of a window survives what a window
// manager (openbox) does to it: minimized and restored, or focused away and back, as the user does
// with the title bar and the task bar; without a window manager the same through Qt's own calls.
// Skipped where xvfb-run is not installed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Prompt.h"
#include "shell/Progressunit.h"
#include "shell/RunInputHold.h"
#include "support/WindowInput.h"
#include "support/WindowManagerChild.h"
#include "support/WindowSteps.h"
#include "support/XvfbChild.h"

namespace keysoverarun {

namespace {

using zovtest::TXKeyPath;

const char* const ChildVariable = "ZOV_KEYS_OVER_A_RUN";
const char* const WithManagerVariable = "ZOV_KEYS_OVER_A_RUN_MANAGER";

/// A hang check: windows come up and take the focus at once.
constexpr int HangCheckMs = 30000;

bool WaitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, HangCheckMs);
}

TEST(KeysOverARunChild, AKeyMeantForTheNoticeNeverCancelsTheRun) {
  if (qEnvironmentVariable(ChildVariable).isEmpty()) GTEST_SKIP() << "runs only as the child of KeysOverARun";
  QWidget main;
  main.setObjectName(QStringLiteral("MainForm"));
  main.setGeometry(100, 80, 600, 450);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, zovtest::XServerHangCheckMs));
  TProgressForm progress;
  progress.SetOwnerForm(&main);
  TQtPrompt prompt;

  enum class TFocus { WhereTheProgramLeavesIt, BackOnTheProgressWindow };
  const struct {
    const char* name;
    std::uint32_t keysym;
  } keys[] = {{"Return", 0xff0d}, {"Space", 0x0020}, {"Escape", 0xff1b}};
  for (const TFocus focus : {TFocus::WhereTheProgramLeavesIt, TFocus::BackOnTheProgressWindow}) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(key.name) + (focus == TFocus::WhereTheProgramLeavesIt ? ", focus left" : ", focus back"));
      int cancels = 0;
      progress.SetCancelHandler([&cancels] { ++cancels; });
      progress.SetText(QStringLiteral("Смена ПО: блок 11 из 79"));
      progress.Show();
      ASSERT_TRUE(WaitFor([&] { return progress.isActiveWindow(); }));
      const std::shared_ptr<TPromptNotice> notice =
          prompt.Notice({TPromptIcon::Warning, TPromptButtons::Ok, QStringLiteral("Предупреждение!"),
                         QStringLiteral("Идет групповая операция со счетчиками. Дождитесь ее окончания!"),
                         TPromptAnswer::Ok, &main});
      QWidget* box = QApplication::activeWindow();
      ASSERT_TRUE(WaitFor([&] {
        box = QApplication::activeWindow();
        return box != nullptr && box != &progress && box != &main;
      })) << "the notice did not take the keyboard";
      // The run's next step shows its progress window again.
      progress.SetText(QStringLiteral("Смена ПО: блок 12 из 79"));
      progress.Show();
      QApplication::processEvents();
      EXPECT_EQ(QApplication::activeWindow(), box) << "the progress window took the keyboard back";
      if (focus == TFocus::BackOnTheProgressWindow) {
        progress.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return progress.isActiveWindow(); }));
      }
      zovtest::KeyThroughXServer(focus == TFocus::BackOnTheProgressWindow ? static_cast<QWidget&>(progress) : *box,
                                 key.keysym, TXKeyPath::TestKeyboard);
      QApplication::processEvents();
      EXPECT_EQ(cancels, 0) << "the key pressed the run's Отмена";
      if (focus == TFocus::WhereTheProgramLeavesIt)
        EXPECT_TRUE(WaitFor([&] { return !notice->Up(); })) << "the notice did not go by its key";
      notice->Close();
      ASSERT_TRUE(WaitFor([&] { return !notice->Up(); }));
      // With no box up, the progress window's own keys press Отмена again.
      if (focus == TFocus::BackOnTheProgressWindow) {
        progress.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return progress.isActiveWindow(); }));
        zovtest::KeyThroughXServer(progress, 0xff1b, TXKeyPath::TestKeyboard);
        EXPECT_EQ(cancels, 1) << "Escape on the progress window alone did not press Отмена";
      }
      progress.Close();
    }
  }
}

/// A window as the program's are: a tab bar to watch with (offered) over a panel of inputs (held).
struct THeldWindow {
  THeldWindow() {
    window.setGeometry(150, 120, 500, 300);
    auto* layout = new QVBoxLayout(&window);
    tabs = new QTabBar(&window);
    tabs->addTab(QStringLiteral("Первая"));
    panel = new QWidget(&window);
    auto* inner = new QVBoxLayout(panel);
    port = new QLineEdit(QStringLiteral("5"), panel);
    inner->addWidget(port);
    layout->addWidget(tabs);
    layout->addWidget(panel);
  }
  QWidget window;
  QTabBar* tabs = nullptr;
  QWidget* panel = nullptr;
  QLineEdit* port = nullptr;
};

/// Runs xdotool with the arguments and the window's id; false where it failed.
bool Xdotool(const QStringList& arguments, const QWidget& window) {
  QProcess tool;
  tool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
             arguments + QStringList{QString::number(window.winId())});
  return tool.waitForFinished(HangCheckMs) && tool.exitCode() == 0;
}

TEST(KeysOverARunChild, WhatTheWindowSystemDoesToAHeldWindowGivesNothingBack) {
  if (qEnvironmentVariable(ChildVariable).isEmpty()) GTEST_SKIP() << "runs only as the child of KeysOverARun";
  const bool managed = !qEnvironmentVariable(WithManagerVariable).isEmpty();
  if (managed) {
    ASSERT_TRUE(zovtest::WaitForWindowManager()) << "openbox did not start";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
  }
  QWidget other;
  other.setGeometry(700, 100, 200, 150);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, zovtest::XServerHangCheckMs));

  // The user's clicks on the title bar and the task bar, as xdotool reproduces them, in the order of
  // the steps through Qt that stand in for them without a window manager.
  const std::function<void(QWidget&)> managedSteps[] = {
      [](QWidget& w) {
        EXPECT_TRUE(Xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync")}, w));
        EXPECT_TRUE(Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync")}, w));
      },
      [](QWidget& w) {
        EXPECT_TRUE(Xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync")}, w));
        EXPECT_TRUE(Xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync")}, w));
      },
      [&other](QWidget& w) {
        EXPECT_TRUE(Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync")}, other));
        EXPECT_TRUE(Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync")}, w));
      },
  };
  const std::vector<zovtest::TWindowStep> steps = zovtest::WindowSystemSteps();
  ASSERT_EQ(steps.size(), std::size(managedSteps));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const zovtest::TWindowStep& c = steps[i];
    SCOPED_TRACE(c.name);
    THeldWindow held;
    held.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&held.window, zovtest::XServerHangCheckMs));
    TRunInputHold hold;
    hold.Follow(true);
    (managed ? managedSteps[i] : c.step)(held.window);
    EXPECT_TRUE(WaitFor([&] { return held.window.isVisible() && held.window.windowHandle()->isExposed(); }));
    QApplication::processEvents();
    EXPECT_FALSE(held.port->isEnabled()) << "the window got its inputs back mid-run";
    EXPECT_TRUE(held.tabs->isEnabled());
    hold.Follow(false);
    EXPECT_TRUE(held.port->isEnabled());
  }
}

void RunChild(const QString& filter, bool withManager) {
  QProcessEnvironment more;
  if (withManager) more.insert(QString::fromLatin1(WithManagerVariable), QStringLiteral("1"));
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(filter, QString::fromLatin1(ChildVariable), QStringLiteral("1"), more, {},
                            withManager ? zovtest::TXvfbDesktop::Managed : zovtest::TXvfbDesktop::Bare);
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ]")) << child.output.toStdString();
  EXPECT_FALSE(child.output.contains("[  SKIPPED ]")) << child.output.toStdString();
}

TEST(KeysOverARun, AKeyMeantForTheNoticeNeverCancelsTheRun) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  RunChild(QStringLiteral("KeysOverARunChild.AKeyMeantForTheNoticeNeverCancelsTheRun"), false);
}

TEST(KeysOverARun, WhatTheWindowSystemDoesToAHeldWindowGivesNothingBack) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  for (const bool withManager : {false, true}) {
    SCOPED_TRACE(withManager ? "under openbox" : "no window manager");
    if (withManager && zovtest::WindowManagerProgram().isEmpty()) GTEST_SKIP() << "openbox is not installed";
    RunChild(QStringLiteral("KeysOverARunChild.WhatTheWindowSystemDoesToAHeldWindowGivesNothingBack"), withManager);
  }
}

}  // namespace

}  // namespace keysoverarun
