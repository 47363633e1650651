// Kind 4, GSM-GPRS/CSD: meters connect to the driver's server port. Which connections a request
// reaches, that a secret request reaches only the meter that answered for its address, peers that
// go, closing and reopening on the same port, and the wake-up call through the modem.

#include <algorithm>

#include "comm/Comdriver.h"
#include "driver/DriverLineKit.h"
#include "support/LoopbackPeer.h"
#include "support/ModemEmulator.h"

namespace drvtest {
namespace drvzovscgprstest {

namespace {

using zovtest::LoopbackRefused;

constexpr std::uint8_t MeterA = 5;  // behind peer A
constexpr std::uint8_t MeterB = 7;  // behind peer B

/// Requests of (class, object, operation) a meter emulator recorded.
std::size_t CountOps(const TMeterEmulator& emu, std::uint8_t c, std::uint8_t o, std::uint8_t op) {
  const auto requests = emu.Requests();
  return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const TEmuRecord& r) {
    return r.frame.classId == c && r.frame.object == o && r.frame.operation == op;
  }));
}

/// The answer time-out of a test whose meters stay silent: nothing can come, so its length does
/// not matter, only that it is short.
constexpr int SilentTa = 300;
/// The answer time-out of a question that one connection answers while another stays silent: the
/// question ends only on the silent one's time-out, so it is waited out in real time, and the
/// answer (a few milliseconds over the loopback) comes far inside it however busy the machine is.
constexpr int MixedTa = 1000;

class TGprsTest : public TDriverTest {
 protected:
  TGprsTest() : port_(FreePort()), peerA_(emuA_, "127.0.0.1", port_), peerB_(emuB_, "127.0.0.1", port_) {
    emuA_.AddMeter(MeterA);
    emuB_.AddMeter(MeterB);
    for (TEmuGprsPeer* peer : {&peerA_, &peerB_}) peer->SetRetry(400, 25);
    Driver().SetChannelType(TDrvZOVSC::GprsChannel);
    Driver().Port = port_;
    Driver().WakeUpCall = false;
    Driver().MeterConnectTimeout = static_cast<int>(Patience.count());
    // Hang check only: a TCP peer is out of the test clock's sight, so the clock stays real and a
    // busy machine must not turn an answer into a silence. A test of a silence sets SilentTa.
    Driver().Timeout = static_cast<int>(Patience.count());
    Driver().Attempts = 2;
    Driver().SetLogLevel(2);
  }
  void TearDown() override {
    TDriverTest::TearDown();
    ClearComPortOverrides();
  }

  /// Opens with both peers trying to connect, and waits until the driver holds both.
  void OpenWithBoth() {
    peerA_.Connect();
    peerB_.Connect();
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
    ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 2; }));
  }

  const quint16 port_;
  TMeterEmulator emuA_;
  TMeterEmulator emuB_;
  TEmuGprsPeer peerA_;
  TEmuGprsPeer peerB_;
};

TEST_F(TGprsTest, RequestsGoToTheConnectionThatAnsweredOnceItIsKnown) {
  OpenWithBoth();
  const QByteArray opened = Logs();
  EXPECT_EQ(CountOf(opened, QStringLiteral("Канал GPRS/CSD Активизация ServerSocket Порт : ") +
                                QString::number(port_)),
            1);
  EXPECT_EQ(CountOf(opened, QStringLiteral("Счетчик подключился")), 1);
  EXPECT_EQ(CountOf(opened, QStringLiteral("Подключился счетчик. Адрес : 127.0.0.1 Порт : ")), 2);

  // Nobody is known for address 5 yet: the request goes to both, and A answers.
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();
  EXPECT_EQ(emuA_.RequestCount(), 1u);
  // A's answer may end the exchange before B's peer has taken in its copy of the request.
  EXPECT_TRUE(emuB_.WaitForRequests(1, Patience));
  EXPECT_EQ(emuB_.RequestCount(), 1u);
  // From now on only A gets the requests for address 5.
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();
  EXPECT_EQ(emuA_.RequestCount(), 2u);
  EXPECT_EQ(emuB_.RequestCount(), 1u);
}

// A password goes only to a connection that has answered for the meter's address: the unknown
// connections are first asked a harmless question.
TEST_F(TGprsTest, SecretRequestOnlyAfterIdentification) {
  OpenWithBoth();
  Driver().Timeout = MixedTa;
  const TEmuBytes password = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0, 0};
  TEmuBytes data = {1};
  data.insert(data.end(), password.begin(), password.end());
  EXPECT_EQ(Ask(MeterB, 7, 1, 6, data, 1, {{1, 8}}), 0) << message_.toStdString();
  // Both were asked who answers for 7; only B got the password.
  EXPECT_EQ(CountOps(emuA_, 7, 1, 1), 1u);
  EXPECT_EQ(CountOps(emuB_, 7, 1, 1), 1u);
  EXPECT_EQ(CountOps(emuA_, 7, 1, 6), 0u);
  EXPECT_EQ(CountOps(emuB_, 7, 1, 6), 1u);
  // A second secret request needs no question: B is known for address 7.
  EXPECT_EQ(Ask(MeterB, 7, 1, 6, data, 1, {{1, 8}}), 0) << message_.toStdString();
  EXPECT_EQ(CountOps(emuA_, 7, 1, 1), 1u);
  EXPECT_EQ(CountOps(emuB_, 7, 1, 6), 2u);
}

TEST_F(TGprsTest, SecretRequestWithoutAnAnsweringMeterIsNotSent) {
  OpenWithBoth();
  Driver().Timeout = SilentTa;
  EXPECT_EQ(Ask(9, 7, 1, 6, {1, 0x31, 0x32, 0, 0, 0, 0, 0, 0}, 1, {{1, 8}}), 14);
  EXPECT_EQ(CountOps(emuA_, 7, 1, 6) + CountOps(emuB_, 7, 1, 6), 0u);
  // One question per attempt to each.
  EXPECT_EQ(CountOps(emuA_, 7, 1, 1), 2u);
  EXPECT_EQ(CountOps(emuB_, 7, 1, 1), 2u);
}

TEST_F(TGprsTest, AddressZeroGoesToTheNewestConnectionOnly) {
  peerA_.Connect();
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  peerB_.Connect();
  ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 2; }));
  EXPECT_EQ(Ask(0, 7, 1, 1, {1}), 0) << message_.toStdString();
  EXPECT_EQ(emuA_.RequestCount(), 0u);
  EXPECT_EQ(emuB_.RequestCount(), 1u);
}

TEST_F(TGprsTest, PeerThatDropsIsForgotten) {
  OpenWithBoth();
  int notices = 0;
  Driver().OnNotify = [&](TDrvZOVSC&) { ++notices; };
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();
  peerA_.Drop();
  ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 1; }));
  EXPECT_TRUE(Driver().IsActive());
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Отключился счетчик. Адрес : 127.0.0.1 Порт : ")), 1);
  // Address 5 is known nowhere now: the request goes to B, which has no such meter.
  Driver().Timeout = SilentTa;
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 14);
  EXPECT_EQ(emuB_.RequestCount(), 3u);
}

// A meter that comes back on a new connection while its old one still stands, silent (that socket
// errors out only minutes later): the first request after the reconnect reaches the newcomer, and a
// password still goes only where the meter answered.
TEST_F(TGprsTest, AMeterBackOnANewConnectionIsReachedAtOnce) {
  peerA_.Connect();
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  ASSERT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();  // the first connection is known for 5
  emuA_.AddRule(TEmuMatch::Any(), {TEmuReply::Silence()}, true);
  TMeterEmulator back;
  back.AddMeter(MeterA);
  TEmuGprsPeer again(back, "127.0.0.1", port_);
  again.Connect();
  ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 2; }));
  Driver().Attempts = 1;

  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();
  EXPECT_EQ(back.RequestCount(), 1u);
  const TEmuBytes data = {1, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0, 0};
  EXPECT_EQ(Ask(MeterA, 7, 1, 6, data, 1, {{1, 8}}), 0) << message_.toStdString();
  EXPECT_EQ(CountOps(back, 7, 1, 6), 1u);
  EXPECT_EQ(CountOps(emuA_, 7, 1, 6), 0u);
}

// Once its meters have gone the channel is not active, yet closing must still release the port,
// and opening again must listen afresh on it.
TEST_F(TGprsTest, ClosesAndReopensOnTheSamePortAfterTheMetersWent) {
  peerA_.Connect();
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  peerA_.Drop();
  ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 0; }));
  EXPECT_FALSE(Driver().IsActive());
  Driver().SetActive(false);
  EXPECT_TRUE(LoopbackRefused(port_));
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("ServerSocket отключен")), 1);

  peerA_.Connect();
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();
}

TEST_F(TGprsTest, NoMeterConnectsWithinTheWait) {
  Driver().MeterConnectTimeout = 300;
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Нет подключений счетчика")), 1);
  EXPECT_TRUE(LoopbackRefused(port_));
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 19);
}

struct TWakeCase {
  const char* name;
  QString number;
  std::string dialled;
};
void PrintTo(const TWakeCase& c, std::ostream* out) {
  *out << c.name;
}

class WakeUpCall : public TGprsTest, public ::testing::WithParamInterface<TWakeCase> {};

// The wake-up call is a voice call: the number gets one ";", the meter rejects the call and then
// connects, and the modem's port is closed again.
TEST_P(WakeUpCall, DialsAVoiceCallAndWaitsForTheMeter) {
  TModemEmulator modem;
  modem.SetVoiceCall({100, 200});
  modem.SetWakeUp([this](const std::string&) { peerA_.WakeUp(); });
  UseSerial(TDrvZOVSC::GprsChannel, modem.Path(), 66);
  Driver().WakeUpCall = true;
  Driver().PhoneNumber = GetParam().number;
  Driver().InitStrings = {QStringLiteral("ATZ")};
  QStringList status;
  Driver().StatusControl = [&](const QString& text) { status << text; };
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive()) << status.join('\n').toStdString();
  EXPECT_EQ(modem.Dialled(), std::vector<std::string>{GetParam().dialled});
  EXPECT_NE(modem.Received().find("ATD" + GetParam().dialled + "\r\n"), std::string::npos);
  EXPECT_FALSE(Driver().ComDriver().Active());
  EXPECT_TRUE(status.contains(QStringLiteral("Счетчик подключился")));
  EXPECT_EQ(Ask(MeterA, 7, 1, 1, {1}), 0) << message_.toStdString();
  Driver().SetActive(false);
  EXPECT_EQ(status.last(), QStringLiteral("ServerSocket отключен"));
  Driver().StatusControl = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Numbers, WakeUpCall,
                         ::testing::Values(TWakeCase{"Plain", QStringLiteral("1234"), "1234;"},
                                           TWakeCase{"AlreadyVoice", QStringLiteral("1234;"), "1234;"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TGprsTest, FailedWakeUpCallReleasesEverything) {
  TModemEmulator modem;
  modem.SetDefaultDial({EModemDialResult::Busy, 0});
  UseSerial(TDrvZOVSC::GprsChannel, modem.Path(), 67);
  Driver().WakeUpCall = true;
  Driver().DialAttempts = 1;
  Driver().PhoneNumber = QStringLiteral("1234");
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_FALSE(Driver().ComDriver().Active());
  EXPECT_TRUE(LoopbackRefused(port_));
  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral("Не удалось установить соединение [BUSY]")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("ServerSocket отключен")), 1);
}

}  // namespace

}  // namespace drvzovscgprstest
}  // namespace drvtest
