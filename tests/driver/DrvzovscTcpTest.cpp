// Kind 3, the Ethernet channel: opening against a listening meter, a refused port and a connect
// that never completes, the exchange over the connection and the meter going away.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractSocket>
#include <vector>

#include "driver/DriverLineKit.h"

namespace drvtest {
namespace drvzovsctcptest {

namespace {

class TEthernetTest : public TDriverTest {
 protected:
  explicit TEthernetTest(TTestClock clock = TTestClock::Real) : TDriverTest(clock) {
    emu_.AddMeter(MeterAddress);
    Driver().SetChannelType(TDrvZOVSC::EthernetChannel);
    Driver().SetLogLevel(1);
    // Hang check only: every meter of these tests answers (a TCP peer is out of the test clock's
    // sight, so a busy machine must not turn its answer into a silence).
    Driver().Timeout = static_cast<int>(Patience.count());
  }

  TMeterEmulator emu_;
};

/// A connect that never completes: nothing can come from the port, so the opening's wait passes on
/// the jump clock, which moves as soon as the program has nothing left to do.
class TStuckConnectTest : public TEthernetTest {
 protected:
  TStuckConnectTest() : TEthernetTest(TTestClock::Jump) {}
};

TEST_F(TEthernetTest, OpensExchangesAndCloses) {
  TEmuTcpListener listener(emu_);
  Driver().Port = listener.Port();
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  ASSERT_TRUE(listener.WaitConnections(1, Patience));
  emu_.AddRule(TEmuMatch::Op(2, 1, 1),
               {TEmuReply::Answer(0, {7}), TEmuReply::Answer(0, {7}).WithFault(TEmuFault::ModemWord, 0)});
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 0) << message_.toStdString();
  // The modem's words mean nothing inside the data of a TCP answer.
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 0) << message_.toStdString();
  Driver().SetActive(false);
  EXPECT_FALSE(Driver().IsActive());
  ASSERT_TRUE(listener.WaitConnections(0, Patience));

  const QByteArray log = Logs();
  EXPECT_EQ(CountOf(log, QStringLiteral("Канал Ethernet. Адрес : 127.0.0.1 Порт : ") +
                             QString::number(listener.Port())),
            1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Запись данных доступна (событие OnWrite())...")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Socket открыт")), 1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Socket закрыт")), 1);
}

TEST(SocketErrors, KindsAndTexts) {
  EXPECT_EQ(SocketErrorKind(QAbstractSocket::ConnectionRefusedError), 3);
  EXPECT_EQ(SocketErrorKind(QAbstractSocket::RemoteHostClosedError), 4);
  EXPECT_EQ(SocketErrorKind(QAbstractSocket::HostNotFoundError), 6);
  EXPECT_EQ(SocketErrorText(3), QStringLiteral("Принятый запрос на соединение не может быть выполнен"));
  EXPECT_EQ(SocketErrorText(6), QStringLiteral("Ошибка при поиске серверного сокета"));
  // Errors none of the seven kinds describes.
  EXPECT_EQ(SocketErrorText(SocketErrorKind(QAbstractSocket::UnknownSocketError)),
            QStringLiteral("Неизвестная ошибка"));
  EXPECT_EQ(SocketErrorText(-1), QStringLiteral("Неизвестная ошибка"));
  EXPECT_EQ(SocketErrorKind(12345), 7);
}

TEST_F(TEthernetTest, RefusedPortFailsAtOnce) {
  Driver().Port = FreePort();
  Driver().MeterConnectTimeout = 600000;  // the refusal, not the bound, ends this opening
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  const QByteArray log = Logs();
  EXPECT_EQ(
      CountOf(log, QStringLiteral(
                       "Socket error : Принятый запрос на соединение не может быть выполнен : 0x00000003")),
      1);
  EXPECT_EQ(CountOf(log, QStringLiteral("Socket закрыт")), 1);
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 19);
  EXPECT_EQ(message_, QStringLiteral("Ошибка при записи данных Socket->SendBuf()!"));
}

/// A port whose accept queue is full: the kernel drops further connection requests, so a connect
/// to it stays pending.
class TStuckPort {
 public:
  TStuckPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    // Fill the queue; these connects complete (or stay pending) on their own.
    for (int i = 0; i < 3; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(fd);
    }
  }
  ~TStuckPort() {
    for (const int fd : fillers_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  TStuckPort(const TStuckPort&) = delete;
  TStuckPort& operator=(const TStuckPort&) = delete;
  quint16 Port() const { return port_; }

 private:
  int listener_ = -1;
  quint16 port_ = 0;
  std::vector<int> fillers_;
};

// A connect that never completes gives up with the meter connect wait instead of waiting forever.
TEST_F(TStuckConnectTest, ConnectThatNeverCompletesGivesUp) {
  TStuckPort stuck;
  ASSERT_NE(stuck.Port(), 0);
  Driver().Port = stuck.Port();
  Driver().MeterConnectTimeout = 300;
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_FALSE(Driver().IsBusy());
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Socket закрыт")), 1);
}

TEST_F(TEthernetTest, CancelEndsTheOpening) {
  TStuckPort stuck;
  ASSERT_NE(stuck.Port(), 0);
  Driver().Port = stuck.Port();
  Driver().MeterConnectTimeout = 600000;
  Post([this] { Driver().Cancel(); });
  Driver().SetActive(true);
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Socket закрыт")), 1);
}

TEST_F(TEthernetTest, MeterGoingAwayIsNoticed) {
  TEmuTcpListener listener(emu_);
  Driver().Port = listener.Port();
  int notices = 0;
  Driver().OnNotify = [&](TDrvZOVSC&) { ++notices; };
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  ASSERT_TRUE(listener.WaitConnections(1, Patience));
  listener.DropAll();
  EXPECT_TRUE(PumpUntil([this] { return !Driver().IsActive(); }));
  EXPECT_EQ(notices, 1);
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0)});
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 19);
  // Opening again connects anew.
  Driver().SetActive(true);
  EXPECT_TRUE(Driver().IsActive());
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1), 0) << message_.toStdString();
}

}  // namespace

}  // namespace drvzovsctcptest
}  // namespace drvtest
