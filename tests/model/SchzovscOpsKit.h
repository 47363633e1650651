#pragma once
// The meter-object fixture of the current-value, threshold, display and tariff tests: a meter of a
// chosen family whose parameters count as read, scripted answer codes, and the user's cancel while
// the driver waits for one chosen request (CancelAt, from the line fixture).

#include "MeterLineKit.h"
#include "protocol/DeviceCatalogueTables.h"  // OperationCancelledText

namespace schops {

using meterline::Match;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuRecord;
using zovemu::TEmuReply;

class TMeterOps : public meterline::TMeterLineTest {
 protected:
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

  int Requests() const { return static_cast<int>(line_.RequestKeys().size()); }
  bool Cancelled() const { return error_.contains(OperationCancelledText); }

  meterline::TRecordingSteps steps_;
};

}  // namespace schops
