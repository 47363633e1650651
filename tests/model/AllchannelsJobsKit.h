#pragma once
// The one-shot jobs against an emulated meter: the channel list with its channel on a
// pseudo-terminal and meter 1 selected, the request record as short keys, the boxes shown, and the
// state a job must leave the progress window in.

#include <QString>
#include <string>
#include <vector>

#include "AllchannelsLineKit.h"
#include "MeterLineKit.h"
#include "support/MeterEmulator.h"

namespace modeltest {

using zovemu::TEmuBytes;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

/// One box as "caption|text".
inline QString BoxText(const zovtest::TPromptRecord& box) {
  return box.caption + QLatin1Char('|') + box.text;
}

class TJobsLine : public TChannelLine {
 protected:
  TJobsLine() {
    AddLineChannel();
    meter_ = list_.AddMeter(Meter);
  }
  void SetUp() override { ASSERT_NE(meter_, nullptr); }

  /// The requests the meter received as "class/object/operation", in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> keys;
    for (const auto& r : emu_.Requests())
      keys.push_back(std::to_string(r.frame.classId) + '/' + std::to_string(r.frame.object) + '/' +
                     std::to_string(r.frame.operation));
    return keys;
  }
  int CountSent(const std::string& key) const {
    int n = 0;
    for (const auto& k : Sent()) n += k == key ? 1 : 0;
    return n;
  }
  /// Every box shown since the last call, as "caption|text"; the test expects each of them.
  std::vector<QString> TakeBoxes() {
    std::vector<QString> out;
    for (const auto& box : prompt_.Boxes()) out.push_back(BoxText(box));
    prompt_.Clear();
    return out;
  }
  /// The test expects n boxes.
  void ExpectBoxes(int n) {
    for (int i = 0; i < n; ++i) prompt_.QueueAnswer(TPromptAnswer::Ok);
  }
  /// The run is over: window closed, bar at 0, owner control and Cancel enabled.
  void ExpectRunEnded() const {
    EXPECT_EQ(progress_.Position(), 0);
    EXPECT_FALSE(progress_.Visible());
    EXPECT_TRUE(progress_.OwnerEnabled());
    EXPECT_TRUE(progress_.CancelEnabled());
  }
  /// The user presses Cancel while the first request matching `match` waits; the meter never answers it.
  void CancelAt(const TEmuMatch& match) {
    emu_.AddRule(match, {TEmuReply::Silence()});
    zovtest::TProgressViewDouble* progress = &progress_;
    emu_.SetObserver([progress, match](const zovemu::TEmuRecord& record) {
      if (match.Matches(record.frame)) DuringWait([progress] { progress->PressCancel(); });
    });
  }
  /// The meter answers the identity request as a meter of this family, type and factory number.
  void SetIdentity(std::uint8_t family, std::uint8_t type, const QString& number) {
    const std::vector<std::uint8_t> bytes = meterline::IdentityBytes(family, type, number);
    emu_.UpdateMeter(Meter, [&](zovemu::TEmuMeterState& state) { state.setup.params[2] = bytes; });
  }

  TSchZovSc* meter_ = nullptr;
};

}  // namespace modeltest
