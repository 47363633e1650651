// The bound meters' pulse-output mode around a verification run against emulated meters on a
// pseudo-terminal: all meters or one, the first failure ending it, the masks that need no switch;
// and the verdict records of the bench tests.
#include "ClockModeKit.h"
#include "model/Schzovsc.h"
#include "support/SoundDouble.h"

namespace metermodetest {

namespace {

using namespace clockmodetest;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

constexpr std::uint8_t ModeParameter = 28;  // the meter's pulse-output mode (bit 0: verification)

class MeterMode : public TClockModeMeters {
 protected:
  void BindMeters(int count) {
    Bind(count, 1);
    Meters.ClearRequests();
  }
  std::uint8_t ModeOf(std::uint8_t address) const { return Meters.Meter(address)->setup.params.at(ModeParameter).at(0); }
  std::size_t ModeWrites(std::uint8_t address) const { return RequestsTo(address, 9, ModeParameter, 2).size(); }
};

TEST_F(MeterMode, EveryBoundMeterIsSwitchedBothWays) {
  struct TCase {
    bool verification;
    std::uint8_t mode;
    const char* line;
  };
  const TCase cases[] = {{true, 1, "На счетчиках установлен режим поверки"},
                         {false, 0, "На счетчиках установлен режим телеметрии"}};
  BindMeters(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    const bool done = c.verification ? Form.SetMetersVerificationMode(true) : Form.ReturnMetersToTelemetryMode();
    ASSERT_TRUE(done) << Form.RunErrorText.toStdString();
    for (std::uint8_t address : {1, 2, 3}) EXPECT_EQ(ModeOf(address), c.mode) << int(address);
    EXPECT_TRUE(LogHas(QString::fromUtf8(c.line)));
  }
  EXPECT_TRUE(RedLines().isEmpty());
}

// The first meter that cannot be reached or switched ends it: the meters before it keep their new
// mode, the ones after it are not talked to, and the line names the meter (and its port).
TEST_F(MeterMode, TheFirstFailureEndsItWithTheMetersText) {
  struct TCase {
    const char* name;
    bool refuseSession;
    const char* red;
  };
  const QString port = QString::number(gainphasetest::MeterCom);
  const TCase cases[] = {
      {"session refused", true, "Не удалось открыть сеанс со счетчиком 2 : "},
      {"switch refused", false, "Счетчик 2 на канале %1. Не удалось установить режим поверки : "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (Bench().BoundMeters.empty()) BindMeters(3);
    for (std::uint8_t address : {1, 2, 3})
      Meters.UpdateMeter(address, [](zovemu::TEmuMeterState& s) { s.setup.params[ModeParameter] = {0}; });
    Meters.ClearRules();
    Meters.ClearRequests();
    Form.LogsMemo->clear();
    if (c.refuseSession)
      RefuseSessions(2);
    else
      Meters.AddRule(TEmuMatch::Op(9, ModeParameter, 2).At(2), {TEmuReply::Answer(2)}, true);
    EXPECT_FALSE(Form.SetMetersVerificationMode(true));
    EXPECT_EQ(ModeOf(1), 1);
    EXPECT_EQ(ModeOf(2), 0);
    EXPECT_EQ(RequestCountTo(3), 0u);
    const QString red = QString::fromUtf8(c.red);
    EXPECT_TRUE(RedLineHas(red.contains(QStringLiteral("%1")) ? red.arg(port) : red)) << RedLines().join('\n').toStdString();
    EXPECT_FALSE(LogHas(QStringLiteral("установлен режим")));
    EXPECT_EQ(zovtest::Sounds().Played().size(), 1);
    zovtest::Sounds().Clear();
  }
}

TEST_F(MeterMode, OneMeterIsSwitchedByItsIndex) {
  BindMeters(3);
  ASSERT_TRUE(Form.SetMeterVerificationMode(true, 1)) << Form.RunErrorText.toStdString();
  EXPECT_EQ(ModeOf(1), 0);
  EXPECT_EQ(ModeOf(2), 1);
  EXPECT_EQ(ModeOf(3), 0);
  // The index, not the address; the last letter of "счетчикe" is a Latin e.
  EXPECT_TRUE(LogHas(QStringLiteral("На счетчикe 1 установлен режим поверки")));

  RefuseSessions(3);
  EXPECT_FALSE(Form.SetMeterVerificationMode(true, 2));
  EXPECT_TRUE(RedLineHas(QStringLiteral("Не удалось открыть сеанс со счетчиком 3 : ")));
  EXPECT_FALSE(Form.SetMeterVerificationMode(true, 5)) << "no meter at that place";
}

TEST_F(MeterMode, NoBoundMeterNeedsNoExchange) {
  BindMeters(1);
  Bench().BoundMeters.clear();
  EXPECT_TRUE(Form.SetMetersVerificationMode(true));
  EXPECT_TRUE(LogHas(QStringLiteral("На счетчиках установлен режим поверки")));
  EXPECT_EQ(Meters.RequestCount(), 0u);
}

// Only tests that count the meters' pulses need verification mode; current, voltage and clock do not.
TEST_F(MeterMode, VerificationModeOnlyForTestsThatCountPulses) {
  struct TCase {
    const char* name;
    std::uint32_t mask;
    bool switched;
  };
  const TCase cases[] = {
      {"nothing", 0, false},
      {"current, voltage, clock", (1u << 8) | (1u << 9) | (1u << 14), false},
      {"clock", 1u << 14, false},
      {"start current", 1u << 0, true},
      {"energy and clock", (1u << 10) | (1u << 14), true},
      {"defaults", 1u << 15, true},
  };
  BindMeters(2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint8_t address : {1, 2})
      Meters.UpdateMeter(address, [](zovemu::TEmuMeterState& s) { s.setup.params[ModeParameter] = {0}; });
    Meters.ClearRequests();
    Form.TestMask = c.mask;
    ASSERT_TRUE(Form.EnterVerificationModeForTests()) << Form.RunErrorText.toStdString();
    EXPECT_EQ(Meters.RequestCount() > 0, c.switched);
    for (std::uint8_t address : {1, 2}) EXPECT_EQ(ModeOf(address), c.switched ? 1 : 0);
  }
}

// A verdict is the bench's pass flag with the time it was stored; a later verdict replaces it.
TEST(StoreTestVerdict, KeepsTheFlagAndTheTimeItWasStored) {
  zovtest::TAutoAdvanceClock clock(45000.25);
  TClockScope scope{clock};
  TBenchResult verdict;
  verdict.Data = {0, 7, 7, 7, 7, 7, 7, 7};
  for (bool passed : {true, false, true}) {
    SCOPED_TRACE(passed);
    TCntTestNSetupForm::StoreTestVerdict(verdict, passed);
    EXPECT_EQ(verdict.Data[0] != 0, passed);
    EXPECT_EQ(verdict.Time, 45000.25);
  }
  EXPECT_EQ(verdict.Data[1], 7) << "the bench's other bytes are not the verdict's";
}

}  // namespace

}  // namespace metermodetest
