// The bench form's own waits on the clock, nested and cancelled, and the runs' parameter read of
// one meter against the meter emulator: a cancel marks the run, any other failure is boxed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <thread>

#include "bench/CntTestNSetupFrm.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "support/AutoAdvanceClock.h"
#include "support/DriverMeterLine.h"
#include "support/DuringWait.h"
#include "support/PromptDouble.h"

namespace cnttestnsetupfrmwaitstest {

namespace {

using zovtest::DuringWait;
using zovtest::Prompts;

class CntTestNSetupFrmWaits : public ::testing::Test {
 protected:
  void SetUp() override { Form.SetChannels(&Channels); }

  zovtest::TAutoAdvanceClock Clock;
  TClockScope ClockScope{Clock};
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

// On a clock that moves only when told: the inner wait starts at 0 and ends at 100, and the outer
// one must still be running then, and end only at 2000.
TEST(CntTestNSetupFrmNestedWait, AWaitStartedInsideAnotherLeavesItToItsOwnEnd) {
  TFakeClock clock;
  TClockScope scope(clock);
  TCntTestNSetupForm form;
  const std::int64_t start = clock.SteadyMs();
  std::int64_t innerEnd = -1;
  bool activeAfterInner = false;
  bool outerReturned = false;
  bool outerRanOn = false;
  // Both waits are on the clock: then the inner one's time passes.
  std::thread advancer([&] {
    clock.AwaitWaiters(2);
    clock.Advance(100);
  });
  // A timer job of the run that waits again while the outer wait pumps.
  DuringWait([&] {
    EXPECT_TRUE(form.Delay(100));
    innerEnd = clock.SteadyMs();
    activeAfterInner = form.WaitActive;
    DuringWait([&] {
      outerRanOn = !outerReturned;
      clock.Advance(1900);
    });
  });
  EXPECT_TRUE(form.Delay(2000));
  outerReturned = true;
  const std::int64_t outerEnd = clock.SteadyMs();
  advancer.join();

  EXPECT_EQ(innerEnd, start + 100);
  EXPECT_TRUE(activeAfterInner) << "the outer wait still runs";
  EXPECT_TRUE(outerRanOn) << "the inner wait did not end the outer one";
  EXPECT_EQ(outerEnd, start + 2000);
  EXPECT_FALSE(form.WaitActive);
}

TEST_F(CntTestNSetupFrmWaits, NoTimeToWaitReturnsAtOnce) {
  for (int ms : {0, -5}) {
    const std::int64_t start = Clock.SteadyMs();
    EXPECT_TRUE(Form.Delay(ms)) << ms;
    EXPECT_EQ(Clock.SteadyMs(), start) << ms;
    EXPECT_FALSE(Form.WaitActive) << ms;
  }
}

TEST_F(CntTestNSetupFrmWaits, CancelDoesNotEndAFormWait) {
  const std::int64_t start = Clock.SteadyMs();
  bool activeDuring = false;
  DuringWait([&] {
    activeDuring = Form.WaitActive;
    Channels.OnProgressCancel();
  });
  QString error = QStringLiteral("как было");
  EXPECT_TRUE(Form.DelayOrCancel(500, error));
  EXPECT_TRUE(activeDuring);
  EXPECT_GE(Clock.SteadyMs(), start + 500);
  EXPECT_EQ(error, QStringLiteral("как было"));
}

/// A meter object on an emulated meter line.
class CntTestNSetupFrmParams : public ::testing::Test {
 protected:
  CntTestNSetupFrmParams() : Line({.addresses = {Address}, .timeout = 400}) {
    Meter.Driver = &Line.Drv();
    Meter.Address = Address;
    // The clock was read: the time settings are not this read's business.
    Meter.ClockDifferenceTime = 1;
    // A family-2 meter, version 5.12.
    TDevInfo info;
    info.Build(0, QStringLiteral("0123456789"), 2, 3);
    const std::vector<std::uint8_t> identity(info.Bytes().begin(), info.Bytes().end());
    Line.Meter([&](zovemu::TEmuMeterState& s) {
      s.setup.params[1] = {5, 12};
      s.setup.params[2] = identity;
    });
  }
  void SetUp() override {
    ASSERT_TRUE(Line.Drv().IsActive());
    Prompts().Clear();
    Form.SetChannels(&Channels);
  }
  void TearDown() override {
    Line.Emu().SetObserver({});
    QCoreApplication::processEvents();
    Prompts().CheckAllUsed();
    Prompts().Clear();
    Line.Close();
  }

  static constexpr std::uint8_t Address = 1;
  zovtest::TDriverMeterLine Line;
  TSchZovSc Meter;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrmParams, AReadThatWorksShowsNothing) {
  EXPECT_TRUE(Form.RequestMeterParams(&Meter, false));
  EXPECT_FALSE(Form.RunCancelled);
  EXPECT_TRUE(Prompts().Boxes().empty());
}

TEST_F(CntTestNSetupFrmParams, TheUsersCancelMarksTheRunAndShowsNoBox) {
  // The journal probe shows no box of its own; the meter keeps silent there and the user cancels.
  zovemu::TEmuMatch probe = zovemu::TEmuMatch::Op(8, 1, 1).Prefix({23});
  probe.packet = false;
  Line.Emu().AddRule(probe, {zovemu::TEmuReply::Silence()});
  TDrvZOVSC* driver = &Line.Drv();
  auto fired = std::make_shared<std::atomic<bool>>(false);
  Line.Emu().SetObserver([driver, probe, fired](const zovemu::TEmuRecord& record) {
    if (probe.Matches(record.frame) && !fired->exchange(true)) DuringWait([driver] { driver->Cancel(); });
  });
  Channels.BeginProgress(QStringLiteral("Настройка"), QStringLiteral("Идет настройка"), 1);

  EXPECT_FALSE(Form.RequestMeterParams(&Meter, true));
  EXPECT_TRUE(fired->load());
  EXPECT_TRUE(Form.RunCancelled);
  EXPECT_TRUE(Prompts().Boxes().empty());
}

TEST_F(CntTestNSetupFrmParams, ASilentMeterIsBoxedUnderTheReadsCaption) {
  Line.Emu().AddRule(zovemu::TEmuMatch::Any(), {zovemu::TEmuReply::Silence()}, true);
  // The read's own step box comes first, then the run's.
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Form.RequestMeterParams(&Meter, false));
  EXPECT_FALSE(Form.RunCancelled);
  const auto boxes = Prompts().Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().caption, QStringLiteral("Запрос параметров счетчика"));
  EXPECT_EQ(boxes.back().icon, TPromptIcon::Warning);
  EXPECT_FALSE(boxes.back().text.isEmpty());
  Prompts().Clear();
}

}  // namespace

}  // namespace cnttestnsetupfrmwaitstest
