// On a real X server (Xvfb, the xcb platform): a run's three questions "Ввод значения" answered by
// Return that another program hands the question's window through the X server, as remote-control
// and automation tools do: by an event sent to the window; as "xdotool key --window" does it (the
// server's test keyboard while the window has the focus, else a sent event); and by the test
// keyboard alone, as typed keys come. The second way leaves Return down in the server once the
// question it answered has gone, repeating into every window that takes the focus after it.
// Whatever the way, each question waits for its own key; the next run's bench wait runs its time
// under the run's progress window, whose focused "Отмена" takes Return; and "Добавить канал" shows
// its dialog until the user closes it. Skipped where xvfb-run is not installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/ChProp.h"
#include "shell/ConnectionParForm.h"
#include "shell/Progressunit.h"
#include "shell/VvodFreqUnit.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace keysfromanotherprogramtest {

namespace {

using zovtest::TXKeyPath;

/// Set by the parent test only: the child runs on its own X server.
const char* const ChildVariable = "ZOV_KEYS_FROM_ANOTHER_PROGRAM";
constexpr std::uint32_t ReturnKeySym = 0xff0d;
/// Longer than the server's delay before a held key repeats, and many repeats after it.
constexpr int BenchWaitMs = 2000;

/// A bench that does nothing but wait as every bench does.
class TWaitingBench final : public TCUManage {
 public:
  bool Activate(QString&) override { return true; }
  bool Deactivate(QString&) override { return true; }
  bool Reset(QString&) override { return true; }
  bool SoftReset(QString&) override { return true; }
  bool Prepare(QString&) override { return true; }
};

/// Runs `user` once `dialog` is up with the focus, or has gone again before that; says which.
void WhenUp(QWidget& dialog, bool& up, const std::function<void()>& user) {
  QTimer::singleShot(0, &dialog, [&dialog, &up, user] {
    // A hang check: a dialog comes up at once.
    up = QTest::qWaitFor([&dialog] { return dialog.isActiveWindow() || !dialog.isVisible(); }, 10000) &&
         dialog.isVisible();
    if (up) user();
  });
}

TEST(KeysFromAnotherProgramChild, LeaveTheNextRunAndEveryDialogAsTypedKeysDo) {
  if (qEnvironmentVariable(ChildVariable).isEmpty())
    GTEST_SKIP() << "runs only as the child of KeysFromAnotherProgram";
  QWidget main;
  main.setObjectName(QStringLiteral("MainForm"));
  main.setGeometry(100, 80, 600, 450);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, zovtest::XServerHangCheckMs));
  TProgressForm progress;
  progress.SetOwnerForm(&main);
  TAllChannelsZovSc list;
  list.Progress = &progress;
  TWaitingBench bench;
  list.ActiveBench = &bench;
  // Made once, with no parent, and shown for each question, as the program's own.
  TVvodFreqForm question;
  TConnectionParameterForm channelDialog;

  const struct {
    const char* name;
    TXKeyPath path;
    /// The server drops a press of a key it still holds down, as it holds Return after a question
    /// answered this way: the user sees the question stay and presses Return once more.
    bool pressedTwice;
  } cases[] = {
      {"an event sent to the window", TXKeyPath::SendEvent, false},
      {"as xdotool key --window", TXKeyPath::AsXdotool, true},
      {"the test keyboard", TXKeyPath::TestKeyboard, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list.BeginProgress(QStringLiteral("Поверка"), QStringLiteral("Проверка часов"), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      question.FreqValEdit->setText(QStringLiteral("1"));
      bool up = false;
      WhenUp(question, up, [&] {
        zovtest::KeyThroughXServer(question, ReturnKeySym, c.path);
        if (c.pressedTwice && question.isVisible()) zovtest::KeyThroughXServer(question, ReturnKeySym, c.path);
      });
      EXPECT_EQ(question.exec(), QDialog::Accepted);
      EXPECT_TRUE(up) << "answered before its key";
    }
    list.EndProgress();

    list.BeginProgress(QStringLiteral("Поверка"), QStringLiteral("Сброс установки..."), 3);
    EXPECT_TRUE(progress.isVisible());
    QString error;
    EXPECT_TRUE(bench.DelayOrCancel(BenchWaitMs, error)) << error.toStdString();
    list.EndProgress();

    TChProp record;
    channelDialog.ChProp = &record;
    bool up = false;
    WhenUp(channelDialog, up, [&] { zovtest::KeyThroughWindow(channelDialog, Qt::Key_Escape); });
    EXPECT_FALSE(channelDialog.ShowModal()) << "taken without the user";
    EXPECT_TRUE(up) << "never shown";
    channelDialog.ChProp = nullptr;

    // Whatever a row left down in the server goes up with a key typed on the test keyboard.
    zovtest::KeyThroughXServer(main, ReturnKeySym, TXKeyPath::TestKeyboard);
  }
}

TEST(KeysFromAnotherProgram, LeaveTheNextRunAndEveryDialogAsTypedKeysDo) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TXvfbChild child = zovtest::RunXvfbChild(QStringLiteral("KeysFromAnotherProgramChild.*"),
                                                          QString::fromLatin1(ChildVariable), QStringLiteral("1"));
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

}  // namespace

}  // namespace keysfromanotherprogramtest
