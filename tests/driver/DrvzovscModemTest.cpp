// Kinds 5 and 6, the modem channels: the AT dialogue through a modem emulator, a data call to the
// meters behind it, the carrier dropping in the middle of an exchange, and a phone number that
// would smuggle commands to the modem.

#include "comm/Comdriver.h"
#include "driver/DriverLineKit.h"
#include "support/ModemEmulator.h"

namespace drvtest {
namespace drvzovscmodemtest {

namespace {

class TModemTest : public TDriverTest, public ::testing::WithParamInterface<int> {
 protected:
  // Sleeps pass at once: closing an open call holds DTR low for a second first.
  TModemTest() : clock_(45366.5), clockScope_(clock_), modem_(&emu_) {
    emu_.AddMeter(MeterAddress);
    UseSerial(GetParam(), modem_.Path(), 68);
    Driver().PhoneNumber = QStringLiteral("8-800 (555) 12-34");
    Driver().InitStrings = {QStringLiteral("ATZ"), QStringLiteral("ATE0")};
    // Hang checks only: the modem and the meter behind it always answer, and the modem is out of
    // the test clock's sight, so a busy machine must not turn an answer into a silence.
    Driver().Timeout = static_cast<int>(Patience.count());
    Driver().ModemConnectTimeout = static_cast<int>(Patience.count());
    Driver().SetLogLevel(1);
  }

  TRecordingClock clock_;
  TClockScope clockScope_;
  TMeterEmulator emu_;
  TModemEmulator modem_;
};

TEST_P(TModemTest, ConnectsThenExchanges) {
  QStringList status;
  Driver().StatusControl = [&](const QString& text) { status << text; };
  Driver().SetActive(true);
  Driver().StatusControl = nullptr;
  ASSERT_TRUE(Driver().IsActive());
  EXPECT_EQ(modem_.Commands(), (std::vector<std::string>{"ATZ", "ATE0", "ATD8-800 (555) 12-34"}));
  EXPECT_TRUE(status.contains(QStringLiteral("Установление соединения : 8-800 (555) 12-34 (Попытка 1)")));
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Установлено модемное соединение!")), 1);
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0, {4})});
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 0) << message_.toStdString();
}

// BUSY every time: the dialling logs the failure of each attempt but the last, which is what the
// opening reports.
TEST_P(TModemTest, BusyOnEveryAttempt) {
  modem_.SetDefaultDial({EModemDialResult::Busy, 0});
  Driver().DialAttempts = 3;
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_EQ(modem_.Dialled().size(), 3u);
  // Two from the dialling, the third as the opening's failure.
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Не удалось установить соединение [BUSY]")), 3);
}

TEST_P(TModemTest, InitialisationRefused) {
  modem_.SetCommandReply("ATE0", "ERROR");
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_TRUE(modem_.Dialled().empty());
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Инициализация модема : ATE0")), 1);
}

// A "NO CARRIER" in the middle of a wait is the line gone: the exchange ends at once with 3.
TEST_P(TModemTest, CarrierLostDuringTheWait) {
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  Driver().Timeout = 60000;
  Driver().Attempts = 3;
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Silence()}, true);
  emu_.SetObserver([this](const TEmuRecord&) { modem_.DropCarrier(); });
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 3);
  emu_.SetObserver(nullptr);
  EXPECT_EQ(message_, QStringLiteral("Не открыт канал связи!"));
  EXPECT_EQ(emu_.RequestCount(), 1u);
}

TEST_P(TModemTest, CarrierLostDuringAPacketWait) {
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  Driver().Timeout = 60000;
  emu_.AddRule(TEmuMatch::Op(9, 73, 1), {TEmuReply::Silence()}, true);
  emu_.SetObserver([this](const TEmuRecord&) { modem_.DropCarrier(); });
  std::string error;
  const TEmuBytes query = EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2);
  EXPECT_TRUE(Driver()
                  .TransactRaw(false, std::string(query.begin(), query.end()), QStringLiteral("Пакет"), error)
                  .empty());
  emu_.SetObserver(nullptr);
  EXPECT_EQ(error, "Канал связи закрыт.");
}

// On a modem line the words are the modem's own: the same bytes that a TCP or RS485 answer may
// carry as data end the exchange here.
TEST_P(TModemTest, ModemWordsInsideAnswerDataEndTheExchange) {
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0, {1}).WithFault(TEmuFault::ModemWord, 2)});
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 3);
}

TEST_P(TModemTest, NumberThatAddsCommandsIsNotDialled) {
  Driver().PhoneNumber = QStringLiteral("1234\r\nATH");
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_TRUE(modem_.Dialled().empty());
  EXPECT_EQ(modem_.Received().find("ATD"), std::string::npos);
  EXPECT_GE(CountOf(Logs(), QStringLiteral("Недопустимый символ в номере телефона")), 1);
}

TEST_P(TModemTest, CancelDuringTheDial) {
  modem_.SetDefaultDial({EModemDialResult::Silence, 0});
  Driver().ModemConnectTimeout = 600000;
  Driver().StatusControl = [&](const QString& text) {
    if (text.startsWith(QStringLiteral("Установление соединения"))) Post([this] { Driver().Cancel(); });
  };
  Driver().SetActive(true);
  Driver().StatusControl = nullptr;
  EXPECT_FALSE(Driver().IsActive());
  // The modem reads the dial on its own thread, which may come after the driver has given up.
  EXPECT_TRUE(modem_.WaitForDials(1, std::chrono::seconds(10)));
  EXPECT_EQ(modem_.Dialled().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TModemTest,
                         ::testing::Values(TDrvZOVSC::GsmDataChannel, TDrvZOVSC::ModemChannel),
                         [](const auto& info) {
                           return std::string(info.param == TDrvZOVSC::GsmDataChannel ? "GsmData" : "Modem");
                         });

}  // namespace

}  // namespace drvzovscmodemtest
}  // namespace drvtest
