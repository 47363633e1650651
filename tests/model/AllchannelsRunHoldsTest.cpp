// What a run holds is its own: a bench run its meters and their channels, a group operation its
// channels, a meter exchange its channel for its progress run. The run's own calls open, close,
// change and query them; the same calls from a handler run inside one of the run's waits (a click,
// a timer) are turned away without a box, which would hold the run up, and the idle poll never
// closes a held channel. Once the run lets go, they reach the channel again.

#include <QString>
#include <functional>
#include <string>

#include "AllchannelsLineKit.h"
#include "platform/PumpingWait.h"
#include "support/LevelDialogDouble.h"

namespace modeltest {
namespace allchannelsrunholdstest {

namespace {

class RunHolds : public TChannelLine {
 protected:
  RunHolds() : TChannelLine(true) { list_.LevelDialog = &dialog_; }

  void SetUp() override {
    channel_ = AddLineChannel();
    ASSERT_NE(channel_, nullptr);
    meter_ = list_.AddMeter(Meter);
    ASSERT_NE(meter_, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(dialog_.AllAnswersUsed());
    TChannelLine::TearDown();
  }

  /// Runs `call` as a handler of an event inside a wait of the run, as a click or a timer runs.
  static void InsideAWait(const std::function<void()>& call) {
    TPumpingWait wait([] { return false; });
    DuringWait([&] {
      call();
      wait.Cancel();
    });
    // A hang check only: the call ends the wait.
    EXPECT_EQ(wait.Run(60000), TPumpingWait::TResult::Cancelled);
  }

  zovtest::TLevelDialogDouble dialog_;
  TChannelZovSc* channel_ = nullptr;
  TSchZovSc* meter_ = nullptr;
};

TEST_F(RunHolds, OnlyTheRunsOwnCallsReachWhatItHolds) {
  struct THoldKind {
    const char* name;
    std::function<int(TAllChannelsZovSc&, TChannelZovSc&, TSchZovSc&)> take;
    std::function<void(TAllChannelsZovSc&, int)> release;
  };
  const THoldKind holds[] = {
      {"bench run",
       [](TAllChannelsZovSc& list, TChannelZovSc&, TSchZovSc& meter) {
         return list.HoldForBenchRun({&meter});
       },
       [](TAllChannelsZovSc& list, int id) { list.ReleaseRun(id); }},
      {"group operation",
       [](TAllChannelsZovSc& list, TChannelZovSc& channel, TSchZovSc&) {
         return list.HoldForGroupRun({&channel});
       },
       [](TAllChannelsZovSc& list, int id) { list.ReleaseRun(id); }},
      {"meter exchange",
       [](TAllChannelsZovSc& list, TChannelZovSc&, TSchZovSc&) {
         list.BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"),
                            5);
         return 0;
       },
       [](TAllChannelsZovSc& list, int) { list.EndProgress(); }},
  };
  struct TEntry {
    const char* name;
    bool open;                      // the channel is open before the call
    std::function<void()> call;     // what the run, or someone else, does
    std::function<bool()> reached;  // whether the call did its work
    bool ownReaches;
  };
  std::size_t requestsBefore = 0;
  const TEntry entries[] = {
      {"open the channel", false, [&] { list_.SetChannelOpen(&channel_->Driver, true); },
       [&] { return channel_->Driver.IsActive(); }, true},
      {"close the channel", true, [&] { list_.SetChannelOpen(&channel_->Driver, false); },
       [&] { return !channel_->Driver.IsActive(); }, true},
      {"change the channel's properties", false,
       [&] {
         TChProp p;
         list_.ReadChannelProperties(channel_, p);
         p.RetryCount = 5;
         list_.ChangeCurrentChannel(p);
       },
       [&] { return channel_->Driver.Attempts == 5; }, true},
      {"a one-shot job's session", true, [&] { list_.ReadTitParametersOnce(); },
       [&] { return emu_.RequestCount() > requestsBefore; }, true},
      {"the access level", true,
       [&] {
         // Only a dialog that is shown takes the answer: the same level and password, nothing sent.
         if (dialog_.AllAnswersUsed()) dialog_.QueueOk(meter_->AccessLevel, meter_->Password);
         list_.ChangeAccessLevel();
       },
       [&] { return dialog_.AllAnswersUsed(); }, true},
      {"the idle poll", true,
       [&] {
         list_.SetChannelIdleTimeout(&channel_->Driver, 1);
         fake_->Advance(5000);
         list_.OnChannelPollTimer(list_.PollJob);
       },
       [&] { return !channel_->Driver.IsActive(); }, false},
  };
  for (const THoldKind& hold : holds) {
    for (const TEntry& entry : entries) {
      for (const bool own : {true, false}) {
        SCOPED_TRACE(std::string(hold.name) + ": " + entry.name +
                     (own ? ", the run's own call" : ", from a wait"));
        list_.SetChannelIdleTimeout(&channel_->Driver, 0);
        channel_->Driver.Attempts = 1;
        ASSERT_EQ(list_.SetChannelOpen(&channel_->Driver, entry.open), true);
        requestsBefore = emu_.RequestCount();
        const int id = hold.take(list_, *channel_, *meter_);
        if (own)
          entry.call();
        else
          InsideAWait(entry.call);
        EXPECT_EQ(entry.reached(), own && entry.ownReaches);
        hold.release(list_, id);
        EXPECT_TRUE(prompt_.Boxes().empty()) << prompt_.Boxes().front().text.toStdString();
        prompt_.Clear();
        // Whatever a refused access-level call left queued is not for the next case.
        if (!dialog_.AllAnswersUsed()) list_.ChangeAccessLevel();
      }
    }
  }
  // Once the runs have let go, a handler inside a wait reaches the channel as anyone does.
  list_.SetChannelOpen(&channel_->Driver, false);
  InsideAWait([&] { list_.SetChannelOpen(&channel_->Driver, true); });
  EXPECT_TRUE(channel_->Driver.IsActive());
}

// A held channel's driver is idle between the run's requests, and in a bench's own wait it is idle
// for long: the idle poll leaves it open however long that lasts, and closes it once the run is over.
TEST_F(RunHolds, ThePollClosesAHeldChannelOnlyAfterTheRun) {
  ASSERT_TRUE(list_.OpenChannel(&channel_->Driver));
  list_.SetChannelIdleTimeout(&channel_->Driver, 1);
  const int id = list_.HoldForBenchRun({meter_});
  fake_->Advance(5000);
  InsideAWait([&] { list_.OnChannelPollTimer(list_.PollJob); });
  EXPECT_TRUE(channel_->Driver.IsActive());
  EXPECT_EQ(tree_.Image(channel_->Node), TAllChannelsZovSc::OpenChannelImage);
  list_.ReleaseRun(id);
  list_.OnChannelPollTimer(list_.PollJob);
  EXPECT_FALSE(channel_->Driver.IsActive());
  EXPECT_EQ(tree_.Image(channel_->Node), TAllChannelsZovSc::ClosedChannelImage);
}

}  // namespace

}  // namespace allchannelsrunholdstest
}  // namespace modeltest
