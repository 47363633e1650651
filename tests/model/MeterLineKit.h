#pragma once
// A meter object bound to an emulated meter on a pseudo-terminal, for the tests of the meter
// object's operations: the fixture, a step reporter that records what it is told, and a way to act
// from inside a waiting request (the user's cancel).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "support/DriverMeterLine.h"
#include "support/MeterEmulator.h"
#include "support/PromptDouble.h"

namespace meterline {

inline constexpr std::uint8_t MeterAddress = 1;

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

/// Runs fn on the user-interface thread once it gets there: inside a waiting request.
inline void DuringWait(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

/// The 26 identity bytes of a meter of the family and type with the factory number.
inline std::vector<std::uint8_t> IdentityBytes(std::uint8_t family, std::uint8_t type,
                                               const QString& number) {
  TDevInfo info;
  info.Build(0, number, family, type);
  return {info.Bytes().begin(), info.Bytes().end()};
}

/// A TSchZovSc on meter 1 of an emulated line. Every box a test expects needs a queued answer.
class TMeterLineTest : public ::testing::Test {
 protected:
  explicit TMeterLineTest(const zovtest::TDriverLineSetup& setup = {}) : line_(setup) {
    meter_.Driver = &line_.Drv();
    meter_.Address = MeterAddress;
  }
  void SetUp() override {
    ASSERT_TRUE(line_.Drv().IsActive());
    zovtest::Prompts().Clear();
  }
  void TearDown() override {
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
    line_.Close();
  }

  /// The emulated meter answers the identity request with this family, type and factory number.
  void SetIdentity(std::uint8_t family, std::uint8_t type, const QString& number) {
    const std::vector<std::uint8_t> bytes = IdentityBytes(family, type, number);
    line_.Meter([&](zovemu::TEmuMeterState& state) { state.setup.params[2] = bytes; });
  }
  /// How many requests with this (class, object, operation) the meter received.
  int CountOf(const zovemu::TEmuKey& key) const {
    int n = 0;
    for (const auto& k : line_.RequestKeys()) n += k == key ? 1 : 0;
    return n;
  }

  zovtest::TDriverMeterLine line_;
  TSchZovSc meter_;
  QString error_;
};

}  // namespace meterline
