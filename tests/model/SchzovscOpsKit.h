#pragma once
// The meter-object fixture of the current-value, threshold, display and tariff tests: a meter of a
// chosen family whose parameters count as read, scripted answer codes, and the user's cancel while
// the driver waits for one chosen request.

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <memory>

#include "MeterLineKit.h"
#include "protocol/DeviceCatalogueTables.h"  // OperationCancelledText

namespace schops {

using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuRecord;
using zovemu::TEmuReply;

inline TEmuMatch Match(const TEmuKey& key) {
  return TEmuMatch::Op(std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

class TMeterOps : public meterline::TMeterLineTest {
 protected:
  void TearDown() override {
    line_.Emu().SetObserver({});
    // A cancel posted for a request that was answered after all must not reach a later test.
    QCoreApplication::processEvents();
    meterline::TMeterLineTest::TearDown();
  }

  /// The meter object is of this family and software minor version, with its parameters read, so
  /// that no operation starts with the full parameter read.
  void Family(std::uint8_t family, std::uint32_t minor = 0) {
    meter_.DevInfo.Build(0, QStringLiteral("0123456789"), family, 0);
    meter_.FirmwareMinor = minor;
    meter_.ParamsReadTime = 45000;
  }

  /// The next request that matches gets this answer code and no data.
  void AnswerCode(const TEmuMatch& match, std::uint8_t code) {
    line_.Emu().AddRule(match, {TEmuReply::Answer(code)});
  }

  /// The meter stays silent on the first request that matches, and the user cancels while the
  /// driver waits for its answer.
  void CancelAt(const TEmuMatch& match) {
    line_.Emu().AddRule(match, {TEmuReply::Silence()});
    TDrvZOVSC* driver = &line_.Drv();
    auto fired = std::make_shared<std::atomic<bool>>(false);
    line_.Emu().SetObserver([driver, match, fired](const TEmuRecord& record) {
      if (!match.Matches(record.frame) || fired->exchange(true)) return;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [driver] { driver->Cancel(); }, Qt::QueuedConnection);
    });
  }

  int Requests() const { return static_cast<int>(line_.RequestKeys().size()); }
  bool Cancelled() const { return error_.contains(OperationCancelledText); }

  meterline::TRecordingSteps steps_;
};

}  // namespace schops
