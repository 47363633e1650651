#pragma once
// A meter object bound to an emulated meter on a pseudo-terminal, for the tests of the meter
// object's operations: the fixture (for the base meter object and for the full one), a step
// reporter that records what it is told, the user's cancel while a chosen request waits, and the
// bytes of identities, passwords and session openings as the meter sees them.
//
// The exchanges run on a test clock that moves only while nothing is on its way on the line: an
// answering meter answers inside the driver's time-out however busy the machine is, and a silent
// meter's time-out runs out at once. A test whose subject is the real-time path opts out.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "comm/Comdriver.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "driver/ExecutionCodeTable.h"
#include "driver/MeterTypes.h"
#include "model/Baseschzovsc.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"
#include "support/AutoAdvanceClock.h"
#include "support/DriverMeterLine.h"
#include "support/DuringWait.h"
#include "support/MeterEmulator.h"
#include "support/PromptDouble.h"

namespace meterline {

inline constexpr std::uint8_t MeterAddress = 1;

/// A factory number of a family-7 execution with or without a load profile.
inline QString Q92FactoryNumber(bool withProfile) {
  const auto& profile = ProfileExecutionCodes();
  for (const ImplementationQ92& row : ExecutionCodeTable()) {
    const bool keeps = std::find(profile.begin(), profile.end(), row.Code) != profile.end();
    if (keeps == withProfile) return row.Code + QStringLiteral("1234567");
  }
  return {};
}

/// (class, object, operation) of the session requests.
inline const zovemu::TEmuKey OpenKey{7, 1, 6};
inline const zovemu::TEmuKey CloseKey{7, 1, 7};

/// Records every caption and every bar movement instead of showing them.
class TRecordingSteps : public TStepReporter {
 public:
  void SetText(const QString& text) override { texts.push_back(text); }
  void Advance(int n = 1) override { advanced += n; }
  void GrowMaximum(int n) override { grown += n; }
  void SetMaximum(int value) override { maximum = value; }
  void SetPosition(int value) override { position = value; }

  std::vector<QString> texts;
  int advanced = 0;
  int grown = 0;
  int maximum = 0;
  int position = 0;
};

using zovtest::DuringWait;

/// Every request with this (class, object, operation).
inline zovemu::TEmuMatch Match(const zovemu::TEmuKey& key) {
  return zovemu::TEmuMatch::Op(std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

/// The 26 identity bytes of a meter of the family and type with the factory number.
inline std::vector<std::uint8_t> IdentityBytes(std::uint8_t family, std::uint8_t type,
                                               const QString& number) {
  TDevInfo info;
  info.Build(0, number, family, type);
  return {info.Bytes().begin(), info.Bytes().end()};
}

/// A password as the meter keeps it and as a session opening carries it: 8 bytes, zero-padded.
inline zovemu::TEmuBytes PasswordBytes(const QString& password) {
  const QByteArray latin = password.toLatin1();
  zovemu::TEmuBytes bytes(latin.begin(), latin.end());
  bytes.resize(8, 0);
  return bytes;
}

/// The data of a session opening: the level, then the padded password.
inline zovemu::TEmuBytes OpenData(int level, const QString& password) {
  zovemu::TEmuBytes data{static_cast<std::uint8_t>(level)};
  const zovemu::TEmuBytes padded = PasswordBytes(password);
  data.insert(data.end(), padded.begin(), padded.end());
  return data;
}

/// The service password setting, replaced when one is given, put back when the test ends.
class TServicePasswordScope {
 public:
  TServicePasswordScope() : previous_(GetServicePassword()) {}
  explicit TServicePasswordScope(const QString& password) : TServicePasswordScope() {
    SetServicePassword(password);
  }
  ~TServicePasswordScope() { SetServicePassword(previous_); }
  TServicePasswordScope(const TServicePasswordScope&) = delete;
  TServicePasswordScope& operator=(const TServicePasswordScope&) = delete;

 private:
  QString previous_;
};

/// The test clock of a line test, whose wall time can be made to stand where the test puts it.
class TLineTestClock final : public zovtest::TAutoAdvanceClock {
 public:
  explicit TLineTestClock(TDateTime start) : TAutoAdvanceClock(start) {}
  ~TLineTestClock() override { Stop(); }

  /// From now on the wall time stands at `now` (until the next call); the steady time goes on.
  void SetNow(TDateTime now) {
    now_ = now;
    still_ = true;
  }
  TDateTime Now() override { return still_ ? now_.load() : TAutoAdvanceClock::Now(); }

 private:
  std::atomic<TDateTime> now_{0};
  std::atomic<bool> still_{false};
};

/// The clock the exchanges of a line test run on.
enum class TLineClock {
  /// The test clock (pseudo-terminal lines only: a TCP line has no look at what is in flight).
  Test,
  /// The real clock, for a test whose subject is the real-time path, or that puts its own clock
  /// in force.
  Real,
};

/// A meter object of class TMeter on meter 1 of an emulated line. Every box a test expects needs a
/// queued answer.
template <class TMeter>
class TMeterObjectLineTest : public ::testing::Test {
 protected:
  explicit TMeterObjectLineTest(const zovtest::TDriverLineSetup& setup = {}, TLineClock clock = TLineClock::Test)
      // The clock is in force before the line, whose driver's threads tell it as they start. It
      // starts at the computer's time: the emulated meters' clocks keep the computer's.
      : clock_(clock == TLineClock::Test && setup.kind == zovtest::TDriverLineKind::Pty
                   ? std::make_unique<TLineTestClock>(TSystemClock().Now())
                   : nullptr),
        clockScope_(clock_ ? std::make_unique<TClockScope>(*clock_) : nullptr),
        line_(setup) {
    meter_.Driver = &line_.Drv();
    meter_.Address = MeterAddress;
    if (clock_) {
      const TComDriver* port = &line_.Drv().ComDriver();
      clock_->AddQuietProbe([this, port, clock = clock_.get()] {
        return line_.Quiet() && zovtest::PortSettled(*port, *clock);
      });
    }
  }
  ~TMeterObjectLineTest() override { DropClock(); }
  void SetUp() override {
    ASSERT_TRUE(line_.Drv().IsActive());
    zovtest::Prompts().Clear();
  }
  void TearDown() override {
    line_.Emu().SetObserver({});
    // A cancel posted for a request that was answered after all must not reach a later test.
    QCoreApplication::processEvents();
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
    CloseLine();
  }

  /// Closes the line (its logs are complete afterwards); the test clock goes first, since it
  /// looks at the line.
  void CloseLine() {
    DropClock();
    line_.Close();
  }

  /// How many requests with this (class, object, operation) the meter received.
  int CountOf(const zovemu::TEmuKey& key) const {
    int n = 0;
    for (const auto& k : line_.RequestKeys()) n += k == key ? 1 : 0;
    return n;
  }
  /// The data of every session opening the meter received, oldest first.
  std::vector<zovemu::TEmuBytes> Openings() const {
    std::vector<zovemu::TEmuBytes> data;
    for (const auto& record : line_.Emu().Requests())
      if (zovemu::TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == OpenKey)
        data.push_back(record.frame.data);
    return data;
  }

  /// The meter stays silent on the first request that matches, and the user cancels (as the
  /// progress window's Cancel button does) while the driver waits for its answer.
  void CancelAt(const zovemu::TEmuMatch& match) {
    line_.Emu().AddRule(match, {zovemu::TEmuReply::Silence()});
    TDrvZOVSC* driver = &line_.Drv();
    auto fired = std::make_shared<std::atomic<bool>>(false);
    line_.Emu().SetObserver([driver, match, fired](const zovemu::TEmuRecord& record) {
      if (match.Matches(record.frame) && !fired->exchange(true)) DuringWait([driver] { driver->Cancel(); });
    });
  }
  /// The same for the first request with this key whose data begin with `prefix`.
  void CancelAt(const zovemu::TEmuKey& key, zovemu::TEmuBytes prefix = {}) {
    CancelAt(Match(key).Prefix(std::move(prefix)));
  }

  void DropClock() {
    if (clock_) clock_->ClearProbes();
    clockScope_.reset();
    clock_.reset();
  }

  std::unique_ptr<TLineTestClock> clock_;
  std::unique_ptr<TClockScope> clockScope_;
  zovtest::TDriverMeterLine line_;
  TMeter meter_;
};

/// A TSchZovSc on meter 1 of an emulated line.
class TMeterLineTest : public TMeterObjectLineTest<TSchZovSc> {
 protected:
  explicit TMeterLineTest(const zovtest::TDriverLineSetup& setup = {}, TLineClock clock = TLineClock::Test)
      : TMeterObjectLineTest(setup, clock) {}

  /// The emulated meter answers the identity request with this family, type and factory number.
  void SetIdentity(std::uint8_t family, std::uint8_t type, const QString& number) {
    const std::vector<std::uint8_t> bytes = IdentityBytes(family, type, number);
    line_.Meter([&](zovemu::TEmuMeterState& state) { state.setup.params[2] = bytes; });
  }
  /// The steps a full parameter read of the emulated meter takes by itself, read by a second meter
  /// object on the same line; false, with the text in error_, when that read fails.
  bool ReadParametersAlone(TRecordingSteps& steps) {
    TSchZovSc reference;
    reference.Driver = &line_.Drv();
    reference.Address = MeterAddress;
    return reference.ReadParameters(error_, &steps);
  }

  QString error_;
};

}  // namespace meterline
