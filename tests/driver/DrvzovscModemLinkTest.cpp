// Kinds 5 and 6 after the call is up: closing the channel ends the call, even on a modem that keeps
// it when its port closes, and a carrier lost between exchanges or during one closes the channel,
// so that the next opening dials again.

#include <algorithm>
#include <utility>

#include "comm/Comdriver.h"
#include "driver/DriverLineKit.h"
#include "support/ModemEmulator.h"

namespace drvtest {
namespace drvzovscmodemlinktest {

namespace {

using TLineControl = std::pair<TModemOutput, bool>;

/// A modem with a meter behind it on a pseudo-terminal, the driver on a modem channel over it, and
/// a clock whose sleeps pass at once (and are recorded), so that the hang-up's second of low DTR
/// costs the test nothing.
class TModemLink : public TDriverTest {
 protected:
  explicit TModemLink(int kind) : clock_(45366.5), clockScope_(clock_), modem_(&emu_) {
    emu_.AddMeter(MeterAddress);
    emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0, {4})}, true);
    UseSerial(kind, modem_.Path(), 69);
    Driver().PhoneNumber = QStringLiteral("1234");
    Driver().InitStrings = {QStringLiteral("ATZ"), QStringLiteral("ATE0")};
    // Hang checks only: the modem and the meter behind it always answer, and the modem is out of
    // the test clock's sight, so a busy machine must not turn an answer into a silence.
    Driver().Timeout = static_cast<int>(Patience.count());
    Driver().ModemConnectTimeout = static_cast<int>(Patience.count());
    Driver().SetLogLevel(1);
    Driver().ComDriver().OnLineControl = [this](TModemOutput line, bool on) { lines_.emplace_back(line, on); };
  }

  /// Opens the channel and makes one exchange over the call.
  void OpenAndExchange() {
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
    ASSERT_EQ(Ask(MeterAddress, 2, 1, 1), 0) << message_.toStdString();
  }

  TRecordingClock clock_;
  TClockScope clockScope_;
  TMeterEmulator emu_;
  TModemEmulator modem_;
  std::vector<TLineControl> lines_;
};

class ModemHangUp : public TModemLink, public ::testing::WithParamInterface<int> {
 protected:
  ModemHangUp() : TModemLink(GetParam()) {}
};

// The modem keeps the call when the port closes, as a real one does on Linux without a hang-up on
// close: only DTR held low, or the escape and ATH, end it, and the next opening's commands would
// otherwise go to the meter as data.
TEST_P(ModemHangUp, ClosingEndsTheCallAndTheNextOpeningDialsAnew) {
  modem_.SetHangUpOnClose(false);
  OpenAndExchange();
  lines_.clear();

  Driver().SetActive(false);

  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.front(), TLineControl(TModemOutput::Dtr, false));
  const auto sleeps = clock_.Sleeps();
  EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 1000), sleeps.end());
  EXPECT_NE(modem_.Received().find("+++"), std::string::npos);
  const std::vector<std::string> commands = modem_.Commands();
  EXPECT_EQ(commands.back(), "ATH");
  EXPECT_TRUE(modem_.WaitForState(EModemState::Command, Patience));
  const QString log = QString::fromUtf8(Logs());
  EXPECT_TRUE(log.contains(QStringLiteral("Завершение модемного соединения: DTR снят")));
  EXPECT_TRUE(log.contains(QStringLiteral("Разрыв соединения : ATH")));

  OpenAndExchange();
  EXPECT_EQ(modem_.CallCount(), 2);
  const std::vector<std::string> again = modem_.Commands();
  ASSERT_GE(again.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(again.end() - 3, again.end()),
            (std::vector<std::string>{"ATZ", "ATE0", "ATD1234"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModemHangUp, ::testing::Values(TDrvZOVSC::GsmDataChannel, TDrvZOVSC::ModemChannel),
                         [](const auto& info) {
                           return std::string(info.param == TDrvZOVSC::GsmDataChannel ? "GsmData" : "Modem");
                         });

struct TLossCase {
  const char* name;
  int kind;
  bool duringWait;
};

void PrintTo(const TLossCase& c, std::ostream* out) { *out << c.name; }

class CarrierLoss : public TModemLink, public ::testing::WithParamInterface<TLossCase> {
 protected:
  CarrierLoss() : TModemLink(GetParam().kind) {}
};

// The carrier goes, idle or in the middle of a wait: the channel is closed and says so, the next
// request finds it closed, and opening it dials again.
TEST_P(CarrierLoss, ClosesTheChannelAndTheNextOpeningDialsAgain) {
  int notices = 0;
  Driver().OnNotify = [&](TDrvZOVSC&) { ++notices; };
  OpenAndExchange();
  if (GetParam().duringWait) {
    Driver().Timeout = 60000;
    emu_.AddRule(TEmuMatch::Op(2, 1, 2), {TEmuReply::Silence()}, true);
    emu_.SetObserver([this](const TEmuRecord&) { modem_.DropCarrier(); });
    EXPECT_EQ(Ask(MeterAddress, 2, 1, 2), 3);
    emu_.SetObserver(nullptr);
    Driver().Timeout = static_cast<int>(Patience.count());
  } else {
    modem_.DropCarrier();
    EXPECT_TRUE(PumpUntil([this] { return !Driver().IsActive(); }));
  }
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_GE(notices, 1);
  EXPECT_TRUE(Logs().contains("NO CARRIER): соединение разорвано"));

  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 3);
  EXPECT_EQ(message_, QStringLiteral("Не открыт канал связи!"));

  OpenAndExchange();
  EXPECT_TRUE(modem_.WaitForDials(2, Patience));
  EXPECT_EQ(modem_.CallCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Moments, CarrierLoss,
                         ::testing::Values(TLossCase{"GsmDataIdle", TDrvZOVSC::GsmDataChannel, false},
                                           TLossCase{"GsmDataDuringWait", TDrvZOVSC::GsmDataChannel, true},
                                           TLossCase{"ModemIdle", TDrvZOVSC::ModemChannel, false},
                                           TLossCase{"ModemDuringWait", TDrvZOVSC::ModemChannel, true}),
                         [](const ::testing::TestParamInfo<TLossCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace drvzovscmodemlinktest
}  // namespace drvtest
