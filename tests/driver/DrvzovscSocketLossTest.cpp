// Connections that go under a request, on the Ethernet client (kind 3) and the GPRS server
// (kind 4): a peer that resets its connection right before the request makes the write fail at
// once, and a peer that closes while its answer is awaited ends the wait as a dropped line, never
// after the answer time-out. Run under AddressSanitizer: a reset during the GPRS probe once wrote
// into a freed connection record.

#include <QElapsedTimer>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "driver/DriverLineKit.h"
#include "protocol/MeterFrame.h"
#include "support/LoopbackPeer.h"

namespace drvtest {
namespace drvzovscsocketlosstest {

namespace {

using zovtest::LoopbackConnect;
using zovtest::ResetAndAwait;
using zovtest::TLoopbackListener;

constexpr std::uint8_t Meter = 5;
constexpr std::uint8_t OtherMeter = 7;
/// Long enough that a wait which runs its time out cannot pass for one that ended at once, however
/// busy the machine: the bound below, half of it, is a hang check.
constexpr int LongTa = 60000;

const QString SocketSendFailedText = QStringLiteral("Ошибка при записи данных Socket->SendBuf()!");
const std::string RawSocketSendFailedText = "Ошибка записи данных в сокет.";
const QString LineDroppedText = QStringLiteral("Не открыт канал связи!");
const std::string RawLineDroppedText = "Канал связи закрыт.";

/// Which channel and which transaction a case runs.
struct TLossCase {
  const char* name;
  int kind;
  bool raw;  // TransactRaw instead of Transact
};
void PrintTo(const TLossCase& c, std::ostream* out) {
  *out << c.name;
}

const TLossCase LossCases[] = {
    {"EthernetTransact", TDrvZOVSC::EthernetChannel, false},
    {"EthernetTransactRaw", TDrvZOVSC::EthernetChannel, true},
    {"GprsTransact", TDrvZOVSC::GprsChannel, false},
    {"GprsTransactRaw", TDrvZOVSC::GprsChannel, true},
};

class TSocketLossTest : public TDriverTest {
 protected:
  TSocketLossTest() {
    Driver().Timeout = LongTa;
    Driver().Attempts = 2;
    Driver().MeterConnectTimeout = static_cast<int>(Patience.count());
    Driver().WakeUpCall = false;
    Driver().SetLogLevel(1);
  }

  /// Opens a channel of `kind` on `port`, running `whileOpening` inside the opening's wait (where a
  /// GPRS meter has to connect).
  void Open(int kind, std::uint16_t port, const std::function<void()>& whileOpening = {}) {
    Driver().SetChannelType(kind);
    Driver().Port = port;
    if (whileOpening) Post(whileOpening);
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
  }

  /// Opens a channel of `kind` with one plain peer at the other end, whose descriptor is left in
  /// peer_.
  void OpenWithPlainPeer(int kind) {
    if (kind == TDrvZOVSC::EthernetChannel) {
      Open(kind, listener_.Port());
      peer_ = listener_.Accept(Patience);
    } else {
      const std::uint16_t port = FreePort();
      Open(kind, port, [this, port] { peer_ = LoopbackConnect(port); });
      ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 1; }));
    }
    ASSERT_GE(peer_, 0);
  }

  /// One request to `Meter`: Transact's result, or for TransactRaw 0 with an answer and 19 without;
  /// the message or error text lands in text_.
  int Request(bool raw) {
    if (!raw) {
      const int result = Ask(Meter, 7, 1, 1, {1});
      text_ = message_.toStdString();
      return result;
    }
    // The previous access level, sent as a ready packet.
    const std::uint8_t level = 1;
    const QByteArray frame = MakeRequestFrame(Meter, false, 3, 7, 1, 1, &level, 1);
    const std::string packet(frame.constData(), static_cast<std::size_t>(frame.size()));
    text_.clear();
    const std::string answer =
        Driver().TransactRaw(true, packet, QStringLiteral("Пакет для проверки"), text_);
    return answer.empty() ? 19 : 0;
  }

  TLoopbackListener listener_;
  int peer_ = -1;
  std::string text_;
};

class PeerResetBeforeTheRequest : public TSocketLossTest, public ::testing::WithParamInterface<TLossCase> {};

// The socket takes the request into its buffer as if all were well; the reset shows only when it
// writes. That must fail the request at once with the send-failure result, not wait out Ta.
TEST_P(PeerResetBeforeTheRequest, FailsAtOnceAsASendFailure) {
  OpenWithPlainPeer(GetParam().kind);
  ASSERT_TRUE(ResetAndAwait(peer_, Patience));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(Request(GetParam().raw), 19);
  EXPECT_LT(clock.elapsed(), LongTa / 2) << "hang check: the request waited out its time-out";
  EXPECT_EQ(text_, GetParam().raw ? RawSocketSendFailedText : SocketSendFailedText.toStdString());
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_EQ(CountOf(Logs(), QStringLiteral(" попытка ")), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, PeerResetBeforeTheRequest, ::testing::ValuesIn(LossCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PeerClosesDuringTheWait : public TSocketLossTest, public ::testing::WithParamInterface<TLossCase> {
 protected:
  PeerClosesDuringTheWait() {
    emu_.AddMeter(Meter);
    emu_.AddRule(TEmuMatch::Any(), {TEmuReply::Silence().WithDelay(100).WithDrop()});
  }
  TMeterEmulator emu_;
};

// The only connection goes while its answer is awaited: nothing can answer any more, so the wait
// ends as a dropped line at once; the request is not repeated.
TEST_P(PeerClosesDuringTheWait, EndsAsADroppedLineWellBeforeTa) {
  std::unique_ptr<TEmuTcpListener> meterPort;
  std::unique_ptr<TEmuGprsPeer> meter;
  if (GetParam().kind == TDrvZOVSC::EthernetChannel) {
    meterPort = std::make_unique<TEmuTcpListener>(emu_);
    Open(GetParam().kind, meterPort->Port());
  } else {
    const std::uint16_t port = FreePort();
    meter = std::make_unique<TEmuGprsPeer>(emu_, "127.0.0.1", port);
    meter->Connect();
    Open(GetParam().kind, port);
  }
  QElapsedTimer clock;
  clock.start();
  const int result = Request(GetParam().raw);
  EXPECT_LT(clock.elapsed(), LongTa / 2) << "hang check: the request waited out its time-out";
  if (GetParam().raw) {
    EXPECT_EQ(result, 19);
    EXPECT_EQ(text_, RawLineDroppedText);
  } else {
    EXPECT_EQ(result, 3);
    EXPECT_EQ(text_, LineDroppedText.toStdString());
  }
  EXPECT_EQ(emu_.RequestCount(), 1u);
  EXPECT_FALSE(Driver().IsActive());
  Driver().SetActive(false);
}

INSTANTIATE_TEST_SUITE_P(Channels, PeerClosesDuringTheWait, ::testing::ValuesIn(LossCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On the GPRS channel the wait goes on while another connection that got the request is still
// there: its answer counts.
TEST_F(TSocketLossTest, GprsWaitOutlivesAConnectionThatLeavesWhileAnotherAnswers) {
  TMeterEmulator leaving;
  TMeterEmulator staying;
  leaving.AddMeter(Meter);
  staying.AddMeter(Meter);
  leaving.AddRule(TEmuMatch::Any(), {TEmuReply::Silence().WithDelay(50).WithDrop()});
  staying.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDelay(400)});
  const std::uint16_t port = FreePort();
  TEmuGprsPeer first(leaving, "127.0.0.1", port);
  TEmuGprsPeer second(staying, "127.0.0.1", port);
  first.Connect();
  second.Connect();
  Open(TDrvZOVSC::GprsChannel, port);
  ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 2; }));
  EXPECT_EQ(Request(false), 0) << text_;
  EXPECT_EQ(Driver().ConnectedMeters(), 1);
  Driver().SetActive(false);
}

/// A GPRS channel with two connections: the emulator's meter `OtherMeter`, and a plain peer whose
/// descriptor is in peer_ for the test to misbehave with.
class TGprsProbeTest : public TSocketLossTest {
 protected:
  TGprsProbeTest() : port_(FreePort()), meter_(emu_, "127.0.0.1", port_) { emu_.AddMeter(OtherMeter); }
  void SetUp() override {
    meter_.Connect();
    Open(TDrvZOVSC::GprsChannel, port_, [this] { peer_ = LoopbackConnect(port_); });
    ASSERT_TRUE(PumpUntil([this] { return Driver().ConnectedMeters() == 2; }));
  }
  void TearDown() override { Driver().SetActive(false); }
  /// A password write to `OtherMeter`: a secret request, so the connections are asked first.
  int AskSecret() {
    const TEmuBytes data = {1, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0, 0};
    return Ask(OtherMeter, 7, 1, 6, data, 1, {{1, 8}});
  }
  /// The emulator's meter got the question and then the password, nothing else.
  void ExpectQuestionThenPassword() {
    const auto requests = emu_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].frame.operation, 1);
    EXPECT_EQ(requests[1].frame.operation, 6);
  }

  TMeterEmulator emu_;
  std::uint16_t port_;
  TEmuGprsPeer meter_;
};

// A secret request first asks every connection who answers for the address. A connection reset
// right before that question ends inside the write; the question goes on with the others, and the
// password reaches only the meter that answered.
TEST_F(TGprsProbeTest, ItSurvivesAConnectionResetUnderIt) {
  ASSERT_TRUE(ResetAndAwait(peer_, Patience));
  EXPECT_EQ(AskSecret(), 0) << message_.toStdString();
  EXPECT_EQ(Driver().ConnectedMeters(), 1);
  ExpectQuestionThenPassword();
}

// A connection that answers the question with an endless frame (END, then bytes that never end it)
// drops out of the question once it has sent more than the longest frame can hold, so the request
// goes on as soon as the real meter has answered instead of waiting out Ta, and the probe never
// holds more than one frame's worth of noise.
TEST_F(TGprsProbeTest, ItDropsAConnectionThatStreamsPastTheLongestFrame) {
  std::thread noise([fd = peer_] {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return;  // hang check only: the question comes at once
    char question[256];
    if (read(fd, question, sizeof question) <= 0) return;
    std::vector<char> stream(2 * meter_frame::LongestSlipText, 0x55);
    stream[0] = static_cast<char>(0xC0);
    for (std::size_t sent = 0; sent < stream.size();) {
      const ssize_t n = write(fd, stream.data() + sent, stream.size() - sent);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(AskSecret(), 0) << message_.toStdString();
  EXPECT_LT(clock.elapsed(), LongTa / 2) << "hang check: the request waited out its time-out";
  noise.join();
  ExpectQuestionThenPassword();
  close(peer_);
}

}  // namespace

}  // namespace drvzovscsocketlosstest
}  // namespace drvtest
