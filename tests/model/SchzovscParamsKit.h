#pragma once
// The meters of the parameter-read tests: one kind per family and software version, and the
// fixture that makes the emulated meter one of them.

#include <set>
#include <string>
#include <vector>

#include "MeterLineKit.h"
#include "driver/MeterTypes.h"

namespace paramstest {

using meterline::TMeterLineTest;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;

/// A code of the execution-code table whose meter has a load profile and one RS-485 port.
inline QString ProfileExecutionCode() {
  return ImplementationsQ92()[9].Code;
}

struct TMeterKind {
  const char* name;
  std::uint8_t family;
  std::uint8_t type;
  std::uint8_t major;
  std::uint8_t minor;
  std::uint8_t options = 0;  // identity byte 23: bit 5 a second RS-485 port, bit 7 CAN
};

inline const TMeterKind Family0Minor3{"family 0, minor 3", 0, 0, 1, 3};
inline const TMeterKind Family0Minor13{"family 0, minor 13", 0, 0, 1, 13};
inline const TMeterKind Family0Minor16{"family 0, minor 16", 0, 0, 1, 16};
inline const TMeterKind Family1{"family 1", 1, 0, 2, 12};
inline const TMeterKind Family2{"family 2", 2, 3, 5, 12};
inline const TMeterKind Family7{"family 7", 7, 0, 1, 30};

class TParamsLine : public TMeterLineTest {
 protected:
  void SetUp() override {
    TMeterLineTest::SetUp();
    // The clock was read: the time settings are another group's business.
    meter_.ClockDifferenceTime = 1;
  }

  void MakeMeter(const TMeterKind& kind) {
    const QString number =
        kind.family == 7 ? ProfileExecutionCode() + QStringLiteral("1705001") : QStringLiteral("0123456789");
    std::vector<std::uint8_t> identity = meterline::IdentityBytes(kind.family, kind.type, number);
    identity[23] = kind.options;
    line_.Meter([&](TEmuMeterState& s) {
      s.setup.params[1] = {kind.major, kind.minor};
      s.setup.params[2] = identity;
    });
  }
  static TEmuMatch Conn(std::uint8_t parameter) {
    TEmuMatch match = TEmuMatch::Op(8, 1, 1).Prefix({parameter});
    match.packet = false;
    return match;
  }

  meterline::TRecordingSteps steps_;
};

}  // namespace paramstest
