#pragma once
// The channel list with a tree, a progress window and a prompt that the test reads: the tree's
// roots are those of the main window, and its change handler keeps the selection as the main
// window's does (a channel node makes its channel current).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "comm/TimerProc.h"
#include "model/Allchannels.h"
#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "platform/Prompt.h"
#include "support/ChannelTreeDouble.h"
#include "support/ProgressViewDouble.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace modeltest {

/// The system clock moved on by whatever the test adds: exchanges, pauses and waits run in real
/// time, while idle times can be made to pass at once.
class TSkewClock final : public TClock {
 public:
  void Advance(std::int64_t ms) { offsetMs_ += ms; }
  /// From now on the real time no longer moves the clock, only Advance does (the waits stay real).
  void Stand() {
    standNow_ = real_.Now();
    standNs_ = real_.SteadyNs();
    standing_ = true;
  }
  TDateTime Now() override {
    return (standing_ ? standNow_.load() : real_.Now()) + static_cast<double>(offsetMs_.load()) / 86400000.0;
  }
  std::int64_t SteadyMs() override { return SteadyNs() / 1000000; }
  std::int64_t SteadyNs() override {
    return (standing_ ? standNs_.load() : real_.SteadyNs()) + offsetMs_.load() * 1000000;
  }
  void Sleep(std::int64_t ms) override { real_.Sleep(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return real_.WaitFor(lock, cv, timeoutMs, pred);
  }

 private:
  TSystemClock real_;
  std::atomic<std::int64_t> offsetMs_{0};
  std::atomic<bool> standing_{false};
  std::atomic<TDateTime> standNow_{0};
  std::atomic<std::int64_t> standNs_{0};
};

class TChannelListTest : public ::testing::Test {
 protected:
  /// With `skewClock` every clock reading of the test (driver idle times, the scheduler) is the
  /// skew clock's.
  explicit TChannelListTest(bool skewClock = false)
      : fake_(skewClock ? std::make_unique<TSkewClock>() : nullptr),
        clockScope_(fake_ ? std::make_unique<TClockScope>(*fake_) : nullptr) {
    previousPrompt_ = &Prompt();
    SetPrompt(&prompt_);
    channelsRoot_ = tree_.AddChild(nullptr, QStringLiteral("Каналы связи"), 0, nullptr);
    benchRoot_ = tree_.AddChild(nullptr, QStringLiteral("Настройка и поверка"), 8, nullptr);
    tree_.OnChange = [this](TChannelTreeNode* node) { TreeChange(node); };
    list_.TreeView = &tree_;
    list_.Progress = &progress_;
  }
  ~TChannelListTest() override {
    list_.CloseAllChannels();
    list_.Channels.clear();
    // Back to the double the test main installed: later tests must never see a real box.
    SetPrompt(previousPrompt_);
    ClearComPortOverrides();
  }
  void TearDown() override { prompt_.CheckAllUsed(); }

  /// The main window's tree handler as far as the list relies on it: the first root moves the
  /// selection to its first child; a node under it makes its channel current, and its meter (a
  /// channel node: the channel's first meter, or none).
  void TreeChange(TChannelTreeNode* node) {
    if (node == nullptr) return;
    if (node == channelsRoot_) {
      if (TChannelTreeNode* first = tree_.FirstChild(node)) tree_.Select(first);
      return;
    }
    TChannelTreeNode* channelNode = node;
    TChannelTreeNode* meterNode = nullptr;
    while (tree_.Parent(channelNode) != nullptr && tree_.Level(channelNode) > 1) {
      if (tree_.Level(channelNode) == 2) meterNode = channelNode;
      channelNode = tree_.Parent(channelNode);
    }
    if (tree_.Parent(channelNode) != channelsRoot_) return;
    auto* channel = static_cast<TChannelZovSc*>(tree_.Data(channelNode));
    list_.CurrentChannel = channel;
    if (meterNode != nullptr)
      list_.CurrentMeter = static_cast<TSchZovSc*>(tree_.Data(meterNode));
    else
      list_.CurrentMeter = channel->Meters.empty() ? nullptr : channel->Meters.front().get();
  }

  static TChProp Props(int com, int kind = TDrvZOVSC::Rs485Channel) {
    TChProp p;
    p.ComPort = com;
    p.ChannelType = kind;
    return p;
  }
  /// The one warning shown since the last call, as "caption|text"; empty when none or several.
  QString TakeWarning() {
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    if (boxes.size() != 1 || boxes[0].icon != TPromptIcon::Warning) return {};
    return boxes[0].caption + QLatin1Char('|') + boxes[0].text;
  }
  /// The test expects one box.
  void ExpectBox() { prompt_.QueueAnswer(TPromptAnswer::Ok); }

  zovtest::TFreshHome home_;
  std::unique_ptr<TSkewClock> fake_;  // outlives the scheduler and the drivers that read it
  std::unique_ptr<TClockScope> clockScope_;
  TPrompt* previousPrompt_ = nullptr;
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_{timers_};
  zovtest::TPromptDouble prompt_;
  zovtest::TChannelTreeDouble tree_;
  zovtest::TProgressViewDouble progress_;
  TChannelTreeNode* channelsRoot_ = nullptr;
  TChannelTreeNode* benchRoot_ = nullptr;
  TAllChannelsZovSc list_;
};

}  // namespace modeltest
