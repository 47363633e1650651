// The progress window driven as the program drives it: through the channel list's progress
// routines, with a main window as the owner form, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "model/Allchannels.h"
#include "shell/Progressunit.h"
#include "shell/ScrollWindow.h"
#include "support/FormControl.h"
#include "support/WindowInput.h"

namespace progressunittest {

namespace {

// A hang check, not a time the tests rely on: a window's activation arrives within milliseconds.
constexpr int HangCheckMs = 30000;

class TProgressFormTest : public ::testing::Test {
 protected:
  TProgressFormTest() {
    mainWindow_.setObjectName(QStringLiteral("MainForm"));
    mainWindow_.setGeometry(100, 80, 600, 450);
    mainWindow_.show();
    form_.SetOwnerForm(&mainWindow_);
    list_.Progress = &form_;
  }

  template <typename T>
  T* Find(const char* name) {
    return zovtest::Control<T>(form_, name);
  }
  QLabel* Label() { return Find<QLabel>("Label1"); }
  QProgressBar* Bar() { return Find<QProgressBar>("ProgressBar1"); }
  QPushButton* Cancel() { return Find<QPushButton>("CancelButton"); }

  /// Shows the window with no placement pending, so that the next show places it by the fixed edges.
  void UseUpFirstPlacement() {
    form_.Show();
    form_.Close();
  }

  QWidget mainWindow_;
  TProgressForm form_;
  TAllChannelsZovSc list_;
};

struct TRunCase {
  const char* name;
  std::function<void(TAllChannelsZovSc&)> script;
  double maximum;
  double position;
  int barValue;
  bool visible;
  const char* caption;
  const char* text;
};

TEST_F(TProgressFormTest, RunsThroughTheChannelListShowOnTheWindow) {
  const std::vector<TRunCase> cases = {
      {"a begin after a step joins the run",
       [](TAllChannelsZovSc& l) {
         l.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("шаг 1"), 5);
         l.StepProgress(QStringLiteral("шаг 2"));
         l.BeginProgress(QStringLiteral("Запись"), QStringLiteral("вложенный"), 3);
       },
       8, 2, 2500, true, "Запись", "вложенный"},
      // The run is under way from its begin, not from its first step: a begin before any step joins it.
      {"a begin before any step joins the run",
       [](TAllChannelsZovSc& l) {
         l.BeginProgress(QStringLiteral("Первый"), QStringLiteral("x"), 5);
         l.BeginProgress(QStringLiteral("Второй"), QStringLiteral("y"), 3);
       },
       8, 1, 1250, true, "Второй", "y"},
      {"every step done fills the bar",
       [](TAllChannelsZovSc& l) {
         l.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 3);
         for (int i = 0; i < 3; ++i) l.StepProgress(QStringLiteral("s"));
       },
       3, 3, 10000, true, "c", "s"},
      {"a position set directly",
       [](TAllChannelsZovSc& l) {
         l.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 3);
         l.SetProgress(QStringLiteral("треть"), 1);
       },
       3, 1, 3333, true, "c", "треть"},
      {"the end of a run",
       [](TAllChannelsZovSc& l) {
         l.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 4);
         l.StepProgress(QStringLiteral("s"));
         l.EndProgress();
       },
       4, 0, 0, false, "c", "s"},
  };
  for (const TRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(list_);
    EXPECT_EQ(form_.Maximum(), c.maximum);
    EXPECT_EQ(form_.Minimum(), 0);
    EXPECT_EQ(form_.Position(), c.position);
    EXPECT_EQ(Bar()->value(), c.barValue);
    EXPECT_EQ(Bar()->maximum(), TProgressForm::BarScale);
    EXPECT_EQ(form_.isVisible(), c.visible);
    EXPECT_EQ(form_.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(Label()->text(), QString::fromUtf8(c.text));
    // The main window is disabled exactly while the window is up.
    EXPECT_EQ(mainWindow_.isEnabled(), !c.visible);
    list_.EndProgress();
  }
}

struct TBarCase {
  double minimum, maximum, position;
  int barValue;
};

TEST_F(TProgressFormTest, TheBarScalesAnyRangeAndShowsOutOfRangeValuesAtItsEnds) {
  const std::vector<TBarCase> cases = {
      {0, 8, 2, 2500}, {2, 4, 3, 5000}, {0, 1000, 1, 10}, {0, 3, 5, 10000},
      {0, 3, -1, 0},   {0, 0, 0, 0},    {5, 2, 3, 0},     {0, 7, 3.5, 5000},
  };
  for (const TBarCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.position);
    form_.SetMinimum(c.minimum);
    form_.SetMaximum(c.maximum);
    form_.SetPosition(c.position);
    EXPECT_EQ(Bar()->value(), c.barValue);
    EXPECT_EQ(form_.Position(), c.position);  // kept as given, not as shown
  }
}

TEST_F(TProgressFormTest, AnEndWithNoRunClosesTheHiddenWindowAgainAndGivesEverythingBack) {
  QDialog dialog;
  list_.SetProgressOwner(AsProgressOwner(&dialog), fsNormal);
  dialog.setEnabled(false);
  form_.SetCancelEnabled(false);
  list_.EndProgress();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(Cancel()->isEnabled());
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_EQ(form_.GetBusyControl(), &mainWindow_);
  EXPECT_TRUE(form_.OwnerIsForm());
}

// A second end of a run, or an end with none under way, closes nothing that is up: the window the
// user works in keeps the front.
TEST_F(TProgressFormTest, AnEndWithNoRunLeavesTheActiveWindowActive) {
  QDialog dialog(&mainWindow_);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, HangCheckMs));
  list_.EndProgress();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &dialog);
}

struct TBusyCase {
  const char* name;
  bool namedDialog;
};

TEST_F(TProgressFormTest, TheBusyControlIsDisabledDuringARunAndTheOwnerFormTakesOverAfterIt) {
  for (const TBusyCase c : {TBusyCase{"owner form", false}, TBusyCase{"a dialog that named itself", true}}) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    dialog.show();
    if (c.namedDialog) list_.SetProgressOwner(AsProgressOwner(&dialog), fsNormal);
    QWidget* busy = c.namedDialog ? static_cast<QWidget*>(&dialog) : &mainWindow_;
    QWidget* other = c.namedDialog ? &mainWindow_ : static_cast<QWidget*>(&dialog);

    list_.BeginProgress(QStringLiteral("Открытие канала связи"), QStringLiteral("Открытие 1"), 1);
    EXPECT_FALSE(busy->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(form_.OwnerEnabled());
    EXPECT_TRUE(form_.isVisible());
    EXPECT_TRUE(Cancel()->isEnabled());  // the one control that still reacts

    list_.StepProgress(QStringLiteral("шаг"));
    list_.EndProgress();
    EXPECT_TRUE(busy->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(form_.GetBusyControl(), &mainWindow_);
  }
}

TEST_F(TProgressFormTest, AControlDisabledOnlyThroughItsParentDoesNotLookLikeARun) {
  // The channel open routine takes a disabled busy control for an outer run: only the control's own
  // switch may count, not a parent's.
  QWidget panel(&mainWindow_);
  list_.SetProgressOwner(AsProgressOwner(&panel), fsNormal);
  mainWindow_.setEnabled(false);
  EXPECT_TRUE(form_.OwnerEnabled());
  panel.setEnabled(false);
  EXPECT_FALSE(form_.OwnerEnabled());
  mainWindow_.setEnabled(true);
  list_.EndProgress();
  EXPECT_TRUE(panel.isEnabled());
}

TEST_F(TProgressFormTest, ABusyDialogDestroyedDuringTheRunLeavesTheEndSafe) {
  auto dialog = std::make_unique<QDialog>();
  list_.SetProgressOwner(AsProgressOwner(dialog.get()), fsNormal);
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  dialog.reset();
  list_.EndProgress();
  EXPECT_EQ(form_.GetBusyControl(), &mainWindow_);
  EXPECT_TRUE(mainWindow_.isEnabled());
}

struct TCancelCase {
  const char* name;
  std::function<void(TProgressForm&)> press;
};

TEST_F(TProgressFormTest, CancelEscAndAWindowManagerCloseAllCallTheClosureAndNeverHideTheWindow) {
  const std::vector<TCancelCase> cases = {
      {"Cancel button",
       [](TProgressForm& f) { f.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click(); }},
      {"Esc", [](TProgressForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
      {"window-manager close", [](TProgressForm& f) { EXPECT_FALSE(f.close()); }},
  };
  for (const TCancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
    int calls = 0;
    form_.SetCancelHandler([&calls] { ++calls; });
    c.press(form_);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(form_.isVisible());
    EXPECT_FALSE(mainWindow_.isEnabled());

    form_.SetCancelEnabled(false);
    c.press(form_);
    EXPECT_EQ(calls, 1) << "a disabled Cancel is pressed by nothing";

    form_.SetCancelEnabled(true);
    form_.SetCancelHandler({});
    c.press(form_);  // no closure: nothing happens
    EXPECT_TRUE(form_.isVisible());
    list_.EndProgress();
  }
}

// The form a run works for stays while the run lasts: a close of it (the window manager's, or the
// form's own close) presses Cancel once and keeps it shown; after the run a close closes. The main
// window keeps its own rule and is not touched here.
TEST_F(TProgressFormTest, AFormClosedWhileItsRunLastsCancelsTheRunAndStays) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  } cases[] = {
      {"Dialog", [] { return std::make_unique<QDialog>(); }},
      {"ScrollWindow", [] { return std::make_unique<TScrollWindow>(); }},
      {"ControlInsideADialog",
       [] {
         auto dialog = std::make_unique<QDialog>();
         new QLabel(QStringLiteral("поле"), dialog.get());
         return dialog;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> window = c.make();
    window->show();
    QWidget* busy = window->findChild<QLabel*>() != nullptr ? window->findChild<QLabel*>() : window.get();
    list_.SetProgressOwner(AsProgressOwner(busy), fsNormal);
    list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
    int calls = 0;
    form_.SetCancelHandler([&calls] { ++calls; });
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(form_.isVisible());
    list_.EndProgress();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(calls, 1);
  }
  // The main window as the busy control: its own close handler decides, nothing is cancelled here.
  list_.SetProgressOwner(nullptr, fsNormal);
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  int calls = 0;
  form_.SetCancelHandler([&calls] { ++calls; });
  EXPECT_TRUE(mainWindow_.close());
  EXPECT_EQ(calls, 0);
  list_.EndProgress();
  mainWindow_.show();
}

// A run belongs to the window of the control it disables: Cancel clicked or typed through the window
// system reaches a modal dialog's run, and at the run's end that dialog, not the main window beneath,
// is the active window. A run of the main window came first and showed the progress window on it.
TEST_F(TProgressFormTest, CancelReachesAModalDialogsRunAndTheDialogIsActiveAtItsEnd) {
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 1);
  list_.EndProgress();
  QDialog dialog(&mainWindow_);
  dialog.setObjectName(QStringLiteral("Owner"));
  dialog.setWindowModality(Qt::ApplicationModal);
  int cancels = 0;
  QWidget* activeAtEnd = nullptr;
  QTimer::singleShot(0, &dialog, [&] {
    list_.SetProgressOwner(AsProgressOwner(&dialog), fsNormal);
    list_.BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 2);
    form_.SetCancelHandler([&cancels] { ++cancels; });
    zovtest::ClickThroughWindow(*Cancel());
    zovtest::KeyThroughWindow(*Cancel(), Qt::Key_Escape);
    list_.EndProgress();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() != nullptr && !form_.isVisible(); }, HangCheckMs));
    activeAtEnd = QApplication::activeWindow();
    dialog.reject();
  });
  dialog.exec();
  EXPECT_EQ(cancels, 2) << "Cancel did not get what the user pressed";
  EXPECT_EQ(activeAtEnd, &dialog);
}

TEST_F(TProgressFormTest, CancelOfTheCu7009StaysOffUntilTheRunEnds) {
  list_.ActiveBench = list_.CU7009.get();
  list_.BeginProgress(QStringLiteral("Поверка"), QStringLiteral("ожидание"), 3);
  Cancel()->click();
  EXPECT_FALSE(Cancel()->isEnabled());
  QTest::keyClick(&form_, Qt::Key_Escape);
  EXPECT_FALSE(Cancel()->isEnabled());
  EXPECT_TRUE(form_.isVisible());
  list_.EndProgress();
  EXPECT_TRUE(Cancel()->isEnabled());
}

struct TFixedCase {
  int fixedLeft, fixedTop;
  QPoint expected;
};

TEST_F(TProgressFormTest, FixedEdgesApplyEachOnItsOwnAtShow) {
  UseUpFirstPlacement();
  const QPoint last(50, 70);
  const std::vector<TFixedCase> cases = {
      {0, -1, {0, 70}},
      {-1, 5, {50, 5}},
      {10, 20, {10, 20}},
      {-1, -1, {50, 70}},
  };
  for (const TFixedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixedLeft << ", " << c.fixedTop);
    form_.move(last);
    form_.FixedLeft = c.fixedLeft;
    form_.FixedTop = c.fixedTop;
    list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
    EXPECT_EQ(form_.pos(), c.expected);
    list_.EndProgress();
  }
}

TEST_F(TProgressFormTest, TheFirstShowAndTheShowAfterSetProgressOwnerAreCentredOverTheFixedEdges) {
  const auto expectCentred = [this] {
    const QPoint delta = form_.frameGeometry().center() - mainWindow_.frameGeometry().center();
    EXPECT_LE(delta.manhattanLength(), 1) << delta.x() << ", " << delta.y();
  };
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  expectCentred();
  list_.EndProgress();

  form_.FixedLeft = 0;
  form_.FixedTop = 0;
  QDialog dialog;
  list_.SetProgressOwner(AsProgressOwner(&dialog), fsNormal);
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  expectCentred();
  list_.EndProgress();

  // The centring was used up: the next show goes by the fixed edges.
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  EXPECT_EQ(form_.pos(), QPoint(0, 0));
  list_.EndProgress();
}

TEST_F(TProgressFormTest, CentringNeverPutsTheWindowAboveOrLeftOfTheDesktop) {
  UseUpFirstPlacement();
  mainWindow_.move(-500, -400);
  list_.SetProgressOwner(nullptr, fsNormal);
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  const QRect desktop = mainWindow_.screen()->virtualGeometry();
  EXPECT_EQ(form_.frameGeometry().topLeft(), desktop.topLeft());
  list_.EndProgress();
}

TEST_F(TProgressFormTest, AStayOnTopCallerGetsAStayOnTopWindowWithoutMovingAShownOne) {
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  list_.StepProgress(QStringLiteral("s"));
  form_.move(33, 44);
  list_.SetProgressOwner(nullptr, fsStayOnTop);
  EXPECT_TRUE(form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form_.isVisible());
  EXPECT_EQ(form_.pos(), QPoint(33, 44));
  list_.EndProgress();
  list_.SetProgressOwner(nullptr, fsNormal);
  EXPECT_FALSE(form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // No close box, whatever the style.
  EXPECT_FALSE(form_.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(form_.windowFlags().testFlag(Qt::CustomizeWindowHint));
}

TEST_F(TProgressFormTest, TheEndOfARunActivatesTheOwnerFormButNeverShowsAHiddenOne) {
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 2);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_.isActiveWindow(); }, HangCheckMs));
  list_.EndProgress();
  EXPECT_TRUE(QTest::qWaitFor([this] { return mainWindow_.isActiveWindow(); }, HangCheckMs));

  mainWindow_.hide();
  list_.BeginProgress(QStringLiteral("Закрытие канала связи"), QStringLiteral("t"), 1);
  list_.EndProgress();
  EXPECT_FALSE(mainWindow_.isVisible());
}

}  // namespace

}  // namespace progressunittest
