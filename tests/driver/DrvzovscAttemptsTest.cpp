// The attempt count as a transaction under way sees it: lowered from an event handler during the
// wait (a meter search's Stop), it ends the transaction after the attempt under way. And the line's
// rests around the attempts.

#include "driver/DriverLineKit.h"
#include "platform/DateTime.h"
#include "protocol/MeterFrame.h"

namespace drvtest {
namespace drvzovscattemptstest {

namespace {

class TAttemptsTest : public TSerialLineTest {
 public:
  void AskClassic() { Ask(MeterAddress, 9, 2, 1, {2}); }
  void AskRaw() {
    const TEmuBytes query = EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2);
    std::string error;
    Driver().TransactRaw(false, std::string(query.begin(), query.end()), QStringLiteral("Пакет"), error);
  }
};

TEST_F(TAttemptsTest, ALoweredCountEndsTheTransactionAfterTheAttemptUnderWay) {
  const struct {
    const char* name;
    void (TAttemptsTest::*ask)();
  } cases[] = {{"classic frame", &TAttemptsTest::AskClassic}, {"zov_c packet", &TAttemptsTest::AskRaw}};
  emu_.AddRule(TEmuMatch::Any(), {TEmuReply::Silence()}, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    Driver().Attempts = 3;
    emu_.SetObserver([this](const TEmuRecord&) { Post([this] { Driver().Attempts = 1; }); });
    (this->*c.ask)();
    emu_.SetObserver(nullptr);
    EXPECT_EQ(emu_.RequestCount(), 1u);
  }
}

// 10 ms before the request and 3 ms before each attempt: the first attempt's two rests are one sleep.
// The answer time-outs run on the fixture's jump clock: the third attempt's answer always comes in time.
TEST_F(TAttemptsTest, TheLineRestsBeforeTheRequestAndBeforeEachAttempt) {
  TRecordingClock clock(EncodeDateTime(2024, 3, 9, 12, 0, 0, 0), FixtureClock());
  SetClock(&clock);
  emu_.AddRule(TEmuMatch::Any(), {TEmuReply::Silence(), TEmuReply::Silence()});
  Driver().Attempts = 3;
  Driver().Timeout = 150;
  const int result = Ask(MeterAddress, 9, 2, 1, {2});
  const std::vector<std::int64_t> sleeps = clock.Sleeps();
  SetClock(FixtureClock());
  EXPECT_EQ(result, drv_result::Ok);
  EXPECT_EQ(emu_.RequestCount(), 3u);
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{13, 3, 3}));
}

}  // namespace

}  // namespace drvzovscattemptstest
}  // namespace drvtest
