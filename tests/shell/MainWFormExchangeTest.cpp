// Exchanges under the main window against an emulated meter that answers slowly: the window stays
// alive while it waits, Cancel ends the wait, a close request in the middle is refused and ends
// the wait, and an exception thrown inside the wait leaves the run to its owner.

#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "MainWFormLineKit.h"

namespace shelltest {
namespace mainwformexchangetest {

namespace {

constexpr int SlowAnswerMs = 60000;

class TExchange : public TMainFormLineTest {
 protected:
  void SetUp() override {
    Start();
    ASSERT_NE(AddLineChannel(), nullptr);
    ASSERT_TRUE(List().OpenCurrentChannel());
    SlowAnswers(SlowAnswerMs);
  }
  TDrvZOVSC& Driver() { return *List().GetCurrentDriver(); }
};

TEST_F(TExchange, WindowKeepsWorkingDuringTheWaitAndCancelEndsItWith17) {
  int ticks = 0;
  bool cancelled = false;
  bool enabledDuringWait = true;
  bool progressShown = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (cancelled || ticks < 3 || !Driver().IsBusy()) return;
    cancelled = true;
    enabledDuringWait = form_->isEnabled();
    progressShown = progress_.isVisible();
    progress_.CancelButton->click();
  });
  List().BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Запрос"), 2);
  timer.start();
  const int result = Ask();
  timer.stop();
  List().EndProgress();
  EXPECT_EQ(result, 17);
  EXPECT_TRUE(cancelled);
  EXPECT_GE(ticks, 3);
  EXPECT_FALSE(enabledDuringWait);
  EXPECT_TRUE(progressShown);
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_FALSE(progress_.isVisible());
  EXPECT_TRUE(Driver().IsActive());
}

TEST_F(TExchange, CloseDuringARunIsRefusedAndEndsTheWait) {
  bool closed = true;
  DuringWait([&] { closed = form_->close(); });
  List().BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Запрос"), 2);
  EXPECT_EQ(Ask(), 17);
  List().EndProgress();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(form_->isVisible());
  // Nothing was closed under the waiting request.
  EXPECT_TRUE(Driver().IsActive());
  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(Driver().IsActive());
}

TEST_F(TExchange, CloseDuringTheSessionOpeningOfALevelChangeIsRefused) {
  bool closed = true;
  DuringWait([&] { closed = form_->close(); });
  level_.QueueOk(1, QStringLiteral("123456"));
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);  // the refused session's warning
  EXPECT_FALSE(List().ChangeAccessLevel());
  EXPECT_FALSE(closed);
  EXPECT_TRUE(form_->isVisible());
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса"));
  EXPECT_TRUE(Driver().IsActive());
}

TEST_F(TExchange, AnExceptionInsideTheWaitLeavesTheRunToItsOwner) {
  bool enabledAfterGuard = true;
  bool shownAfterGuard = false;
  DuringWait([&] {
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    form_->RunGuardedHandler([] { throw std::runtime_error("Сбой в обработчике"); });
    enabledAfterGuard = form_->isEnabled();
    shownAfterGuard = progress_.isVisible();
    progress_.CancelButton->click();
  });
  List().BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Запрос"), 2);
  EXPECT_EQ(Ask(), 17);
  EXPECT_FALSE(enabledAfterGuard);
  EXPECT_TRUE(shownAfterGuard);
  List().EndProgress();
  EXPECT_TRUE(form_->isEnabled());
}

TEST_F(TExchange, ClosingTheWindowClosesTheOpenChannel) {
  ASSERT_TRUE(Driver().IsActive());
  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_EQ(TTreeViewMain::Image(TTreeViewMain::Item(List().CurrentChannel->Node)), 2);
}

}  // namespace

}  // namespace mainwformexchangetest
}  // namespace shelltest
