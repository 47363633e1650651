// The meter emulator over real lines: a pseudo-terminal, a TCP listener, a GPRS peer and the program.
// The test plays the configurator with plain POSIX calls, so nothing of the program's own line code is used.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <deque>
#include <optional>

#include "support/CanLineCodec.h"
#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorTransport.h"
#include "support/PtyPair.h"

namespace meteremulatorlinetest {

namespace {

using namespace zovemu;
using std::chrono::milliseconds;

constexpr int PatienceMs = 10000;  // only a failing test waits this long
constexpr milliseconds Patience{PatienceMs};

using zovemu::EmuHexBytes;

// The configurator's end of a line: sends bytes, collects SLIP frames, notices the far end going away.
class TClient {
 public:
  explicit TClient(int fd) : fd_(fd) {}
  ~TClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;

  bool Send(const TEmuBytes& bytes) {
    return zovtest::TPtyPair::WriteTo(
        fd_, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  }
  bool Ask(const TEmuBytes& frame) { return Send(EmuSlipEncode(frame)); }

  /// The next SLIP frame (with its ENDs), or empty when none came or the line ended.
  TEmuBytes NextFrame() {
    while (frames_.empty() && Fill()) {
    }
    if (frames_.empty()) return {};
    TEmuBytes frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
  }
  /// The unwrapped next answer.
  TEmuBytes NextAnswer() {
    TEmuBytes payload;
    return EmuSlipDecode(NextFrame(), payload) ? payload : TEmuBytes{};
  }
  /// True when `text` came on the line within the patience (modem words, for example).
  bool SeesText(const std::string& text) {
    while (text_.find(text) == std::string::npos && Fill()) {
    }
    return text_.find(text) != std::string::npos;
  }
  /// True when the far end closed the connection (read gives end of file or an error) within the patience.
  bool SeesEnd() {
    while (Fill()) {
    }
    return ended_;
  }

 private:
  bool Fill() {
    pollfd entry{fd_, POLLIN, 0};
    if (::poll(&entry, 1, PatienceMs) <= 0) return false;
    std::uint8_t buffer[512];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    text_.append(reinterpret_cast<const char*>(buffer), std::size_t(got));
    for (auto& frame : reader_.Feed(buffer, std::size_t(got))) frames_.push_back(std::move(frame));
    return true;
  }

  int fd_;
  TEmuSlipReader reader_;
  std::deque<TEmuBytes> frames_;
  std::string text_;
  bool ended_ = false;
};

int openPort(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios settings{};
  if (fd >= 0 && ::tcgetattr(fd, &settings) == 0) {
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
  }
  return fd;
}

int connectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A listening socket of the test, standing in for the configurator's GPRS server.
class TServer {
 public:
  TServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~TServer() { ::close(fd_); }
  std::uint16_t Port() const { return port_; }
  void Listen() { ::listen(fd_, 4); }
  /// The next connection, or -1 when none came within the patience.
  int Accept() {
    pollfd entry{fd_, POLLIN, 0};
    if (::poll(&entry, 1, PatienceMs) <= 0) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

// The meter's answer to the previous access level read to address 5, as computed apart from this code base.
const TEmuBytes LevelAnswerLine = EmuHexBytes("c005010880000701010000246fc0");

TEmuBytes levelRead(std::uint8_t address) {
  return EmuBuildRequest(address, frame::KindRequest, 7, 1, 1, {1});
}

TEST(MeterEmulatorPty, AnswersOverThePtyAndSurvivesTheProgramReopeningIt) {
  TMeterEmulator meters;
  meters.AddMeter(5);
  meters.AddMeter(6);
  meters.AddRule(TEmuMatch::Op(5, 1, 1).At(6),
                 {TEmuReply::Answer(0, EmuHexBytes("11C0DB")).WithChunks(3, 20)});
  TEmuPtyLine line(meters);
  {
    TClient port(openPort(line.SlavePath()));
    // Noise first, and the request in two writes: the meter still sees one request.
    TEmuBytes request = EmuHexBytes("FF00");
    const TEmuBytes wrapped = EmuSlipEncode(levelRead(5));
    request.insert(request.end(), wrapped.begin(), wrapped.begin() + 5);
    ASSERT_TRUE(port.Send(request));
    ASSERT_TRUE(port.Send(TEmuBytes(wrapped.begin() + 5, wrapped.end())));
    EXPECT_EQ(port.NextFrame(), LevelAnswerLine);
  }
  for (int reopening = 0; reopening < 2; ++reopening) {
    TClient port(openPort(line.SlavePath()));
    ASSERT_TRUE(port.Ask(EmuBuildRequest(6, 3, 5, 1, 1, {})));
    const TEmuBytes answer = port.NextAnswer();
    ASSERT_EQ(answer.size(), 14u) << "a chunked answer arrives whole";
    EXPECT_EQ(answer[0], 6);
    const TEmuBytes expected = reopening == 0 ? EmuHexBytes("11C0DB") : EmuHexBytes("000000");
    EXPECT_EQ(TEmuBytes(answer.begin() + 9, answer.begin() + 12), expected);
    meters.AddRule(TEmuMatch::Any(), {TEmuReply::Answer(0, {0, 0, 0})});
  }
  const auto records = meters.Requests();
  ASSERT_EQ(records.size(), 3u);
  for (const auto& record : records) EXPECT_EQ(record.connection, line.Connection());
  EXPECT_EQ(records[0].frame.raw, levelRead(5));
  EXPECT_EQ(records[0].line, EmuSlipEncode(levelRead(5)));
}

TEST(MeterEmulatorPty, BrokenRequestsAreRecordedAndNotAnswered) {
  TMeterEmulator meters;
  meters.AddMeter(5);
  TEmuPtyLine line(meters);
  TClient port(openPort(line.SlavePath()));
  ASSERT_TRUE(port.Send(EmuHexBytes("C00102DB41C0")));
  ASSERT_TRUE(port.Ask(levelRead(5)));
  EXPECT_EQ(port.NextFrame(), LevelAnswerLine) << "the first answer is the second request's";
  const auto records = meters.Requests();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(records[0].frame.parsed);
  EXPECT_EQ(records[0].line, EmuHexBytes("C00102DB41C0"));
}

TEST(MeterEmulatorTcp, EachConnectionIsALineOfItsOwn) {
  TMeterEmulator meters;
  meters.AddMeter(5);
  meters.AddRule(TEmuMatch::Op(5, 1, 1), {TEmuReply::Meter().WithDrop()});
  TEmuTcpListener listener(meters);
  ASSERT_NE(listener.Port(), 0);
  TClient first(connectTo(listener.Port()));
  TClient second(connectTo(listener.Port()));
  ASSERT_TRUE(listener.WaitConnections(2, Patience));

  ASSERT_TRUE(first.Ask(levelRead(5)));
  EXPECT_EQ(first.NextFrame(), LevelAnswerLine);
  ASSERT_TRUE(second.Ask(levelRead(5)));
  EXPECT_EQ(second.NextFrame(), LevelAnswerLine);
  const auto records = meters.Requests();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].connection, records[1].connection);

  // A reply that drops the connection goes out first.
  ASSERT_TRUE(second.Ask(EmuBuildRequest(5, 3, 5, 1, 1, {})));
  EXPECT_EQ(second.NextAnswer()[frame::Code], 1);
  EXPECT_TRUE(second.SeesEnd());
  ASSERT_TRUE(listener.WaitConnections(1, Patience));

  listener.DropAll();
  EXPECT_TRUE(first.SeesEnd());
  EXPECT_TRUE(listener.WaitConnections(0, Patience));
}

TEST(MeterEmulatorGprs, ConnectsOnWakeUpDropsAndReconnects) {
  TMeterEmulator meters;
  meters.AddMeter(5);
  TServer server;  // bound, not listening yet: the first connects are refused
  TEmuGprsPeer peer(meters, "127.0.0.1", server.Port());
  peer.SetRetry(500, 5);
  EXPECT_FALSE(peer.IsConnected());
  peer.WakeUp();
  server.Listen();
  {
    TClient meter(server.Accept());
    ASSERT_TRUE(peer.WaitConnected(true, Patience));
    const int connection = peer.Connection();
    ASSERT_TRUE(meter.Ask(levelRead(5)));
    EXPECT_EQ(meter.NextFrame(), LevelAnswerLine);
    EXPECT_EQ(meters.Requests().at(0).connection, connection);

    peer.Drop();
    EXPECT_TRUE(meter.SeesEnd());
    ASSERT_TRUE(peer.WaitConnected(false, Patience));
  }
  peer.WakeUp();
  const int again = server.Accept();
  ASSERT_GE(again, 0);
  ASSERT_TRUE(peer.WaitConnectCount(2, Patience));
  EXPECT_EQ(peer.ConnectCount(), 2);
  ::close(again);  // the configurator closes: the peer stays away until told otherwise
  ASSERT_TRUE(peer.WaitConnected(false, Patience));

  peer.SetStayConnected(true);
  peer.Connect();
  ::close(server.Accept());
  const int back = server.Accept();  // it came back by itself
  EXPECT_GE(back, 0);
  EXPECT_TRUE(peer.WaitConnectCount(4, Patience));
  ::close(back);
}

// ---- the program
// ---------------------------------------------------------------------------------------------

class MeterEmulatorProgram : public ::testing::Test {
 protected:
  ~MeterEmulatorProgram() override {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(PatienceMs);
    }
  }
  QString start(const QStringList& arguments) {
    process.start(QStringLiteral(ZOV_METER_EMULATOR), arguments);
    if (!process.waitForStarted(PatienceMs)) return {};
    while (!process.canReadLine())
      if (!process.waitForReadyRead(PatienceMs)) return {};
    return QString::fromLocal8Bit(process.readLine()).trimmed();
  }
  void stopsCleanly() {
    process.terminate();  // SIGTERM
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
  }
  QProcess process;
};

TEST_F(MeterEmulatorProgram, PtyPrintsAPathAndAnswers) {
  const QString path = start({"--pty", "--address", "9", "--address", "5"});
  ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
  TClient port(openPort(path.toStdString()));
  ASSERT_TRUE(port.Ask(levelRead(5)));
  EXPECT_EQ(port.NextFrame(), LevelAnswerLine);
  ASSERT_TRUE(port.Ask(levelRead(9)));
  EXPECT_EQ(port.NextAnswer().at(0), 9);
  stopsCleanly();
}

TEST_F(MeterEmulatorProgram, TcpPrintsThePortAndAnswers) {
  bool number = false;
  const int tcpPort = start({"--tcp", "0", "--address", "5"}).toInt(&number);
  ASSERT_TRUE(number && tcpPort > 0);
  TClient socket(connectTo(std::uint16_t(tcpPort)));
  ASSERT_TRUE(socket.Ask(levelRead(5)));
  EXPECT_EQ(socket.NextFrame(), LevelAnswerLine);
  stopsCleanly();
}

TEST_F(MeterEmulatorProgram, GprsConnectsToTheGivenPort) {
  TServer server;
  server.Listen();
  const QString target = QStringLiteral("127.0.0.1:%1").arg(server.Port());
  EXPECT_EQ(start({"--gprs", target}), target);
  TClient meter(server.Accept());
  ASSERT_TRUE(meter.Ask(levelRead(1)));
  EXPECT_EQ(meter.NextAnswer().at(0), 1) << "one meter at address 1 when none is given";
  stopsCleanly();
}

TEST_F(MeterEmulatorProgram, CanConverterPrintsAPathAndAnswers) {
  const QString path = start({"--can", "1", "--address", "5"});
  ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
  const int fd = openPort(path.toStdString());
  const std::string request =
      EncodeCanFrame(ECanLineType::Icpcon, EmuBuildRequest(5, 3, 7, 1, 1, {1}, frame::CanFlags));
  ASSERT_TRUE(zovtest::TPtyPair::WriteTo(fd, QByteArray::fromStdString(request)));
  TCanFrameAssembler answers(ECanLineType::Icpcon);
  std::optional<TEmuBytes> answer;
  while (!answer) {
    const QByteArray got = zovtest::TPtyPair::ReadFrom(fd, 1, PatienceMs);
    ASSERT_FALSE(got.isEmpty()) << "no answer";
    for (const auto& outcome : answers.Feed(got.toStdString()))
      if (outcome.frame) answer = outcome.frame;
  }
  ::close(fd);
  ASSERT_EQ(answer->size(), 12u);
  EXPECT_EQ((*answer)[0], 5);
  EXPECT_EQ((*answer)[frame::Flags], frame::CanFlags);
  stopsCleanly();
}

TEST_F(MeterEmulatorProgram, ModemCarriesADataCallToTheMeters) {
  const QString path = start({"--modem", "--address", "5"});
  ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
  TClient modem(openPort(path.toStdString()));
  ASSERT_TRUE(modem.Send(EmuBytes("ATD123\r")));
  ASSERT_TRUE(modem.SeesText("CONNECT"));
  ASSERT_TRUE(modem.Ask(levelRead(5)));
  EXPECT_EQ(modem.NextFrame(), LevelAnswerLine) << "the modem's words before it are no frame";
  stopsCleanly();
}

TEST_F(MeterEmulatorProgram, GprsMeterConnectsOnTheModemsWakeUpCall) {
  TServer server;
  server.Listen();
  const QString path = start({"--gprs", QStringLiteral("127.0.0.1:%1").arg(server.Port()), "--modem"});
  ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
  TClient modem(openPort(path.toStdString()));
  ASSERT_TRUE(modem.Send(EmuBytes("ATD1234;\r")));
  TClient meter(server.Accept());
  ASSERT_TRUE(meter.Ask(levelRead(1)));
  EXPECT_EQ(meter.NextAnswer().at(0), 1);
  stopsCleanly();
}

TEST_F(MeterEmulatorProgram, RefusesBadArguments) {
  const QStringList cases[] = {
      {},
      {"--pty", "--tcp", "0"},
      {"--pty", "--address", "256"},
      {"--gprs", "nohost"},
      {"--tcp"},
      {"--pty", "--can"},
      {"--can", "2"},
      {"--modem", "--pty"},
      {"--bogus"},
  };
  for (const QStringList& arguments : cases) {
    process.start(QStringLiteral(ZOV_METER_EMULATOR), arguments);
    ASSERT_TRUE(process.waitForFinished(PatienceMs));
    EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
  }
}

}  // namespace

}  // namespace meteremulatorlinetest
