#pragma once
// A base meter object bound to an emulated meter on a real line, and the names of the requests its
// operations send, for the tests of sessions, identification and the work mode.

#include <QString>
#include <cstdint>
#include <vector>

#include "MeterLineKit.h"
#include "model/Baseschzovsc.h"

namespace basesch {

using meterline::CloseKey;
using meterline::IdentityBytes;
using meterline::MeterAddress;
using meterline::OpenData;
using meterline::OpenKey;
using meterline::PasswordBytes;
using meterline::TServicePasswordScope;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;

// (class, object, operation) of the requests of the meter object.
inline const TEmuKey IdentityKey{9, 2, 1};
inline const TEmuKey VersionKey{9, 1, 1};
inline const TEmuKey CurrentRatioKey{9, 24, 1};
inline const TEmuKey VoltageRatioKey{9, 25, 1};
inline const TEmuKey PulseModeKey{9, 28, 1};
inline const TEmuKey SectorWriteKey{10, 148, 2};
inline const TEmuKey OffsetWriteKey{10, 147, 2};
inline const TEmuKey FlashReadKey{10, 149, 1};

/// Puts the program-wide default password and level back as at a fresh start when the test ends.
struct TDefaultAccessScope {
  TDefaultAccessScope() = default;
  TDefaultAccessScope(const TDefaultAccessScope&) = delete;
  TDefaultAccessScope& operator=(const TDefaultAccessScope&) = delete;
  ~TDefaultAccessScope() { ResetDefaultMeterAccess(); }
};

/// A TBaseSchZovSc on meter 1 of an emulated line; the prompt double must have been given an answer
/// for every box the test expects.
class TMeterObjectLine : public meterline::TMeterObjectLineTest<TBaseSchZovSc> {
 protected:
  explicit TMeterObjectLine(const zovtest::TDriverLineSetup& setup = {}) : TMeterObjectLineTest(setup) {}

  /// "caption|text" of every box shown.
  static std::vector<QString> Boxes() {
    std::vector<QString> shown;
    for (const auto& box : zovtest::Prompts().Boxes())
      shown.push_back(box.caption + QLatin1Char('|') + box.text);
    return shown;
  }

  QString message_;
};

}  // namespace basesch
