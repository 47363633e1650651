// The channel list against an emulated meter on a pseudo-terminal: opening and closing channels
// under a progress run with their icons, Cancel from the progress window, refusals while a request
// waits, and the idle poll on a fake clock.

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <optional>

#include "AllchannelsLineKit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"

namespace modeltest {
namespace allchannelslinetest {

namespace {

using namespace zovemu;

TEST_F(TChannelLine, OpeningAndClosingRunTheirOwnShortRunAndTurnTheIcon) {
  ASSERT_NE(AddLineChannel(), nullptr);
  EXPECT_TRUE(list_.OpenCurrentChannel());
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(Icon(), 3);
  EXPECT_EQ(tree_.SelectedImage(list_.CurrentChannel->Node), 3);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Открытие канала связи"));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Открытие 71 канала RS485"));
  EXPECT_EQ(progress_.Position(), 0);
  EXPECT_FALSE(progress_.Visible());
  EXPECT_TRUE(progress_.OwnerEnabled());
  Ask(Meter);
  EXPECT_EQ(emu_.RequestCount(), 1u);

  const int shows = progress_.Shows();
  EXPECT_TRUE(list_.OpenCurrentChannel());  // already open: nothing shown
  EXPECT_EQ(progress_.Shows(), shows);

  EXPECT_TRUE(list_.SetCurrentChannelOpen(false));
  EXPECT_FALSE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(Icon(), 2);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Закрытие канала связи"));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Закрытие 71 канала RS485"));
  EXPECT_FALSE(progress_.Visible());
}

TEST_F(TChannelLine, OpeningInsideARunLeavesTheRunGoingOneStepFurther) {
  ASSERT_NE(AddLineChannel(), nullptr);
  list_.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("начало"), 10);
  list_.StepProgress(QStringLiteral("шаг"));
  EXPECT_TRUE(list_.OpenCurrentChannel());
  EXPECT_EQ(progress_.Position(), 2);
  EXPECT_EQ(progress_.Maximum(), 11);
  EXPECT_TRUE(progress_.Visible());
  EXPECT_FALSE(progress_.OwnerEnabled());
  list_.EndProgress();
}

TEST_F(TChannelLine, AChannelThatDoesNotOpenIsReportedAndEndsTheCallersRun) {
  TChProp p = Props(72);
  SetComPortDevicePath(72, home_.File(QStringLiteral("no-such-port")));
  ASSERT_NE(list_.AddChannel(p), nullptr);
  list_.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("начало"), 10);
  list_.StepProgress(QStringLiteral("шаг"));
  ExpectBox();
  EXPECT_FALSE(list_.OpenCurrentChannel());
  EXPECT_EQ(TakeWarning(), QStringLiteral("Изменение состояния канала связи|Не удалось открыть канал 72"));
  EXPECT_EQ(progress_.Position(), 0);
  EXPECT_FALSE(progress_.Visible());
  EXPECT_EQ(Icon(), 2);
}

TEST_F(TChannelLine, CancelInTheProgressWindowEndsTheWaitingRequestWith17) {
  ASSERT_NE(AddLineChannel(60000), nullptr);
  ASSERT_TRUE(list_.OpenCurrentChannel());
  list_.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("запрос"), 2);
  DuringWait([this] { progress_.PressCancel(); });
  EXPECT_EQ(Ask(NoMeter), 17);
  EXPECT_EQ(message_, OperationCancelledText);
  list_.EndProgress();
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
}

// Cancel stops the run's exchange whatever the selection points at by then, and any other channel
// in an exchange: the run began on one channel, and the wait below may be on another.
TEST_F(TChannelLine, CancelStopsTheRunsExchangeWhereverTheSelectionMoved) {
  struct Case {
    const char* name;
    bool runBeganOnTheLine;
    std::function<void(TChannelZovSc& other)> move;
  } cases[] = {
      {"AnotherChannelSelected", true, [this](TChannelZovSc& other) { list_.SelectNodeByData(&other); }},
      {"NothingSelected", true,
       [this](TChannelZovSc&) {
         list_.CurrentChannel = nullptr;
         list_.CurrentMeter = nullptr;
       }},
      {"RunBeganOnAnotherChannel", false, [](TChannelZovSc&) {}},
  };
  TChannelZovSc* other = list_.AddChannel(Props(1));
  TChannelZovSc* line = AddLineChannel(20000);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(list_.OpenCurrentChannel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_.SelectNodeByData(c.runBeganOnTheLine ? line : other);
    list_.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("запрос"), 2);
    DuringWait([&] {
      c.move(*other);
      progress_.PressCancel();
    });
    QByteArray answer;
    EXPECT_EQ(line->Driver.Transact(NoMeter, 3, 2, 1, 1, nullptr, 0, QStringLiteral("Запрос"), message_, answer), 17);
    EXPECT_EQ(message_, OperationCancelledText);
    list_.EndProgress();
  }
  list_.SelectNodeByData(line);
}

// A step reported outside any run (a form that moves the bar on its own) leaves the next run a run
// of its own: its window shows, its owner greys only while it lasts, and its end closes it.
TEST_F(TChannelLine, StepsOutsideARunDoNotMakeTheNextRunANestedStep) {
  const std::function<void()> strays[] = {
      [this] { list_.StepProgress(QStringLiteral("шаг")); },
      [this] { list_.SetProgress(QStringLiteral("шаг"), 5); },
  };
  for (const auto& stray : strays) {
    stray();
    EXPECT_TRUE(progress_.OwnerEnabled());
    const int shows = progress_.Shows();
    list_.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("начало"), 10);
    EXPECT_EQ(progress_.Shows(), shows + 1);
    EXPECT_TRUE(progress_.Visible());
    EXPECT_EQ(progress_.Maximum(), 10);
    EXPECT_FALSE(progress_.OwnerEnabled());
    list_.EndProgress();
    EXPECT_FALSE(progress_.Visible());
    EXPECT_TRUE(progress_.OwnerEnabled());
  }
}

// A held run covers several jobs that each begin and end a run: the window stays through them and
// goes with the held run's end.
TEST_F(TChannelLine, AHeldRunOutlastsTheRunsOfItsJobs) {
  list_.BeginHeldProgress(QStringLiteral("Чтение"), QStringLiteral("начало"), 2);
  for (int job = 0; job < 2; ++job) {
    list_.BeginProgress(QStringLiteral("Задание"), QStringLiteral("шаг"), 10);
    list_.EndProgress();
    EXPECT_TRUE(progress_.Visible()) << job;
    EXPECT_FALSE(progress_.OwnerEnabled()) << job;
  }
  list_.EndHeldProgress();
  EXPECT_FALSE(progress_.Visible());
  EXPECT_TRUE(progress_.OwnerEnabled());
}

TEST_F(TChannelLine, DeletingOrChangingAChannelWhileItsRequestWaitsIsRefused) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TChannelZovSc* busy = AddLineChannel(60000);
  ASSERT_NE(busy, nullptr);
  ASSERT_TRUE(list_.OpenCurrentChannel());
  std::optional<bool> deleted;
  std::optional<bool> changed;
  ExpectBox();
  ExpectBox();
  DuringWait([&] {
    deleted = list_.DeleteChannel(1);
    TChProp p = Props(Com);
    p.BaudRate = 19200;
    changed = list_.ChangeCurrentChannel(p);
    busy->Driver.Cancel();
  });
  EXPECT_EQ(Ask(NoMeter), 17);
  EXPECT_EQ(deleted, std::optional<bool>(false));
  EXPECT_EQ(changed, std::optional<bool>(false));
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Удаление канала"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Канал 71 занят обменом. Дождитесь окончания обмена!"));
  EXPECT_EQ(boxes[1].text, boxes[0].text);
  prompt_.Clear();
  EXPECT_EQ(list_.GetChannelCount(), 2);
  EXPECT_EQ(list_.Channels[1].get(), busy);
  EXPECT_EQ(busy->Driver.GetBaudRate(), 9600);
  EXPECT_TRUE(busy->Driver.IsActive());
}

TEST_F(TChannelLine, ChangingAnOpenChannelReopensItWithTheNewSettings) {
  ASSERT_NE(AddLineChannel(), nullptr);
  ASSERT_TRUE(list_.OpenCurrentChannel());
  TChProp p;
  list_.GetCurrentChannelProperties(p);
  p.BaudRate = 19200;
  ASSERT_TRUE(list_.ChangeCurrentChannel(p));
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(list_.CurrentChannel->Driver.GetBaudRate(), 19200);
  EXPECT_EQ(Icon(), 3);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Открытие канала связи"));
  Ask(Meter);
  EXPECT_EQ(emu_.RequestCount(), 1u);
}

// ---- The idle poll, on a fake clock. -----------------------------------------------------------

class TIdlePoll : public TChannelLine {
 protected:
  TIdlePoll() : TChannelLine(true) {}
  void Tick() { list_.OnChannelPollTimer(list_.PollJob); }
};

TEST_F(TIdlePoll, ClosesTheChannelThirtyToThirtyOneSecondsAfterItsLastRequestThenStops) {
  ASSERT_NE(AddLineChannel(zovtest::AnswerHangCheckMs, 30), nullptr);
  EXPECT_FALSE(list_.PollJob.Enabled());
  ASSERT_TRUE(list_.OpenCurrentChannel());
  EXPECT_TRUE(list_.PollJob.Enabled());
  const std::int64_t beforeAsk = fake_->SteadyMs();
  Ask(Meter);
  ASSERT_EQ(emu_.RequestCount(), 1u);  // the meter answered: the last send is this request's
  // From here only the test moves the time, so however long the exchange took on a busy machine,
  // the request went between these two readings.
  fake_->Stand();
  const std::int64_t afterAsk = fake_->SteadyMs();
  fake_->Advance(beforeAsk + 29999 - afterAsk);  // under thirty seconds after the request
  Tick();
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(Icon(), 3);
  fake_->Advance(afterAsk + 30001 - fake_->SteadyMs());  // over thirty seconds after it
  Tick();
  EXPECT_FALSE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(Icon(), 2);
  EXPECT_TRUE(list_.PollJob.Enabled());  // the channel was open at this tick
  fake_->Advance(1000);
  Tick();
  EXPECT_FALSE(list_.PollJob.Enabled());
}

TEST_F(TIdlePoll, ATickDuringALongWaitLeavesTheChannelOpen) {
  ASSERT_NE(AddLineChannel(600000, 1), nullptr);
  ASSERT_TRUE(list_.OpenCurrentChannel());
  std::optional<bool> openAfterTick;
  DuringWait([&] {
    fake_->Advance(5000);  // far past the idle time-out, well inside the answer time-out
    Tick();
    openAfterTick = list_.CurrentChannel->Driver.IsActive();
    list_.CurrentChannel->Driver.Cancel();
  });
  EXPECT_EQ(Ask(NoMeter), 17);
  EXPECT_EQ(openAfterTick, std::optional<bool>(true));
  EXPECT_TRUE(list_.PollJob.Enabled());
  EXPECT_EQ(Icon(), 3);
}

TEST_F(TIdlePoll, ChannelsWithoutAnIdleTimeoutNeverHoldThePollAndSettingOneStartsIt) {
  ASSERT_NE(AddLineChannel(zovtest::AnswerHangCheckMs, 0), nullptr);
  ASSERT_TRUE(list_.OpenCurrentChannel());
  EXPECT_FALSE(list_.PollJob.Enabled());
  fake_->Advance(100000);
  list_.PollJob.SetEnabled(true);
  Tick();
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_FALSE(list_.PollJob.Enabled());
  list_.SetCurrentChannelIdleTimeout(10);
  EXPECT_TRUE(list_.PollJob.Enabled());
  fake_->Advance(10001);
  Tick();
  EXPECT_FALSE(list_.CurrentChannel->Driver.IsActive());
}

}  // namespace

}  // namespace allchannelslinetest
}  // namespace modeltest
