#pragma once
// Fixtures shared by the meter panels' tests. TPanelOnMeters: a panel on a channel list with two
// meters, the first selected, never talking to a meter. TPanelLine: a panel's exchanges against the
// meter emulator, with the requests it received as (class, object, operation) keys and a cancel
// pressed while the panel waits for a request the meter leaves unanswered.

#include <QCoreApplication>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/AllchannelsKit.h"
#include "model/AllchannelsLineKit.h"

namespace paneltest {

template <class TPanel>
class TPanelOnMeters : public modeltest::TChannelListTest {
 protected:
  TPanelOnMeters(std::uint8_t first, std::uint8_t second) {
    panel_.SetChannels(&list_);
    channel_ = list_.AddChannel(Props(5));
    list_.AddMeter(first);
    list_.AddMeter(second);
    Select(0);
  }
  TSchZovSc& MeterAt(int index) { return *channel_->Meters[static_cast<std::size_t>(index)]; }
  /// The user clicks the meter's node; the panel, shown already, is told so by the main window.
  void Select(int index) {
    list_.SelectNodeByData(&MeterAt(index));
    panel_.CurrentObjectChanged();
  }

  TPanel panel_;
  TChannelZovSc* channel_ = nullptr;
};

inline zovemu::TEmuMatch Match(const zovemu::TEmuKey& key) {
  return zovemu::TEmuMatch::Op(std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

class TPanelLine : public modeltest::TChannelLine {
 protected:
  void TearDown() override {
    emu_.SetObserver({});
    QCoreApplication::processEvents();
    modeltest::TChannelLine::TearDown();
  }

  std::vector<zovemu::TEmuKey> Keys() const {
    std::vector<zovemu::TEmuKey> keys;
    for (const auto& record : emu_.Requests())
      keys.emplace_back(record.frame.classId, record.frame.object, record.frame.operation);
    return keys;
  }
  int CountOf(const zovemu::TEmuKey& key) const {
    int n = 0;
    for (const zovemu::TEmuKey& k : Keys()) n += k == key ? 1 : 0;
    return n;
  }
  /// The meter stays silent on the first matching request and the user presses Cancel in the
  /// progress window while the panel waits for it.
  void CancelAt(const zovemu::TEmuMatch& match) {
    emu_.AddRule(match, {zovemu::TEmuReply::Silence()});
    auto fired = std::make_shared<std::atomic<bool>>(false);
    emu_.SetObserver([this, match, fired](const zovemu::TEmuRecord& record) {
      if (match.Matches(record.frame) && !fired->exchange(true))
        modeltest::DuringWait([this] { progress_.PressCancel(); });
    });
  }
};

}  // namespace paneltest
