// The relay board switch of the bench form against real peers on loopback: zov-relay-board (a Modbus
// server on libmodbus) for the coils it ends up with, and a raw listener of our own for the exact bytes,
// the connections and answers no Modbus library would give. The settle after the connect goes to a
// clock that records it instead of waiting.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "RelayBoardKit.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/Clock.h"
#include "support/LoopbackPeer.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace relayswitchtest {

namespace {

using relayboardtest::TRelayBoard;
using zovtest::Prompts;

/// Real time and waits, but sleeps are only recorded.
class TRecordingClock final : public TClock {
 public:
  TDateTime Now() override { return real_.Now(); }
  std::int64_t SteadyMs() override { return real_.SteadyMs(); }
  std::int64_t SteadyNs() override { return real_.SteadyNs(); }
  void Sleep(std::int64_t ms) override { Sleeps.push_back(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return real_.WaitFor(lock, cv, timeoutMs, pred);
  }
  std::vector<std::int64_t> Sleeps;

 private:
  TSystemClock real_;
};

/// One connection as the raw listener saw it: every byte the client sent until it closed.
using TConnectionBytes = QByteArray;

/// A listener of our own on a thread: for each of `connections` connections it reads the 12-byte
/// request, writes the chunks `reply` gives for it (closing when asked), then keeps what else comes
/// until the client closes.
class TRawBoard {
 public:
  struct TReply {
    std::vector<QByteArray> Chunks;
    bool CloseAfter = false;
  };
  TRawBoard(int connections, std::function<TReply(const QByteArray&)> reply)
      : thread_([this, connections, reply] { Run(connections, reply); }) {}
  ~TRawBoard() { Join(); }
  std::int32_t Port() const { return listener_.Port(); }
  /// Waits for the listener to finish and gives what each connection carried.
  std::vector<TConnectionBytes> Join() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  static QByteArray ReadUpTo(int fd, qsizetype wanted) {
    QByteArray bytes;
    char buffer[64];
    while (wanted < 0 || bytes.size() < wanted) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 10000) != 1) break;
      const ssize_t got = ::read(
          fd, buffer, wanted < 0 ? sizeof buffer : std::min<size_t>(sizeof buffer, wanted - bytes.size()));
      if (got <= 0) break;
      bytes.append(buffer, got);
    }
    return bytes;
  }
  void Run(int connections, const std::function<TReply(const QByteArray&)>& reply) {
    for (int i = 0; i < connections; ++i) {
      const int fd = listener_.Accept(std::chrono::seconds(10));
      if (fd < 0) return;
      QByteArray bytes = ReadUpTo(fd, 12);
      const TReply answer = reply(bytes);
      for (const QByteArray& chunk : answer.Chunks) {
        if (::write(fd, chunk.constData(), size_t(chunk.size())) != chunk.size()) break;
      }
      if (!answer.CloseAfter) bytes += ReadUpTo(fd, -1);
      ::close(fd);
      seen_.push_back(bytes);
    }
  }

  zovtest::TLoopbackListener listener_;
  std::vector<TConnectionBytes> seen_;
  std::thread thread_;
};

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes.append(char(v));
  return bytes;
}

class RelaySwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts().Clear();
    Form.SetChannels(&Channels);
  }
  void TearDown() override {
    EXPECT_EQ(Form.RelaySocket, nullptr);
    Prompts().CheckAllUsed();
    Prompts().Clear();
  }
  struct TLine {
    QString Text;
    QColor Colour;
  };
  /// The memo's lines without their time stamps, with their colours; empty lines left out.
  std::vector<TLine> Lines() const {
    std::vector<TLine> lines;
    for (QTextBlock block = Form.LogsMemo->document()->begin(); block.isValid(); block = block.next()) {
      const QString text = block.text();
      if (text.isEmpty()) continue;
      lines.push_back({text.mid(text.indexOf(QStringLiteral("] ")) + 2),
                       block.begin().fragment().charFormat().foreground().color()});
    }
    return lines;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const TLine& line : Lines()) texts << line.Text;
    return texts;
  }
  void ClearLog() { Form.LogsMemo->clear(); }

  TRecordingClock Clock;
  TClockScope ClockScope{Clock};
  zovtest::TFreshHome Home;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(RelaySwitch, TheBoardKeepsTheCoilsAsSwitched) {
  TRelayBoard board;
  ASSERT_NE(board.Port(), 0);
  struct TStep {
    std::int32_t Output;
    bool On;
    QString Coils;
  };
  const TStep steps[] = {
      {0, true, QStringLiteral("100000000")},
      {3, true, QStringLiteral("100100000")},
      {0, false, QStringLiteral("000100000")},
      {8, true, QStringLiteral("000100001")},
  };
  int connection = 0;
  for (const TStep& step : steps) {
    SCOPED_TRACE(testing::Message() << "output " << step.Output << (step.On ? " on" : " off"));
    ClearLog();
    Form.RelaySwitched = false;
    Form.SwitchRelay(QStringLiteral("127.0.0.1"), board.Port(), step.Output, step.On);
    EXPECT_TRUE(Form.RelaySwitched);
    EXPECT_EQ(board.NextLine(), QStringLiteral("COILS %1 CONNECTIONS %2").arg(step.Coils).arg(++connection));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("Реле 127.0.0.1:%1, выход %2: %3")
                                       .arg(board.Port())
                                       .arg(step.Output)
                                       .arg(step.On ? QStringLiteral("вкл") : QStringLiteral("выкл"))});
  }
  // The board's answer confirmed each switch: nothing was waited for beyond the settle.
  EXPECT_EQ(Clock.Sleeps, std::vector<std::int64_t>(std::size(steps), 500));
}

TEST_F(RelaySwitch, AHostNameIsResolved) {
  TRelayBoard board;
  Form.SwitchRelay(QStringLiteral("localhost"), board.Port(), 2, true);
  EXPECT_TRUE(Form.RelaySwitched);
  EXPECT_EQ(board.NextLine(), QStringLiteral("COILS 001000000 CONNECTIONS 1"));
}

TEST_F(RelaySwitch, EachSwitchSendsItsTwelveBytesOnAConnectionOfItsOwn) {
  TRawBoard raw(2, [](const QByteArray& request) { return TRawBoard::TReply{{request}}; });
  Form.SwitchRelay(QStringLiteral("127.0.0.1"), raw.Port(), 3, true);
  EXPECT_TRUE(Form.RelaySwitched);
  Form.SwitchRelay(QStringLiteral("127.0.0.1"), raw.Port(), 0, false);
  EXPECT_TRUE(Form.RelaySwitched);
  EXPECT_EQ(raw.Join(),
            (std::vector<TConnectionBytes>{
                Bytes({0x55, 0x55, 0x00, 0x00, 0x00, 0x06, 0x01, 0x05, 0x00, 0x03, 0xFF, 0x00}),
                Bytes({0x55, 0x55, 0x00, 0x00, 0x00, 0x06, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00})}));
}

TEST_F(RelaySwitch, OnlyTheBoardsEchoConfirmsTheSwitch) {
  const QString refused = QStringLiteral("Реле не подтвердило переключение выхода 4");
  struct TCase {
    const char* Name;
    std::function<TRawBoard::TReply(const QByteArray&)> Reply;
    bool Switched;
    QString Last;  // the last log line; red when the switch failed
  };
  const TCase cases[] = {
      {"echo in two pieces",
       [](const QByteArray& r) {
         return TRawBoard::TReply{{r.left(5), r.mid(5)}};
       },
       true, QStringLiteral("Реле 127.0.0.1:%1, выход 4: вкл")},
      {"echo of another coil",
       [](const QByteArray& r) {
         QByteArray other = r;
         other[9] = 5;
         return TRawBoard::TReply{{other}};
       },
       false, refused},
      {"echo with the coil off",
       [](const QByteArray& r) {
         QByteArray other = r;
         other[10] = 0;
         return TRawBoard::TReply{{other}};
       },
       false, refused},
      {"exception",
       [](const QByteArray&) {
         return TRawBoard::TReply{{Bytes({0x55, 0x55, 0, 0, 0, 3, 1, 0x85, 2})}};
       },
       false, refused},
      {"half an answer, then closed",
       [](const QByteArray& r) {
         return TRawBoard::TReply{{r.left(6)}, true};
       },
       false, refused},
      {"closed without an answer",
       [](const QByteArray&) {
         return TRawBoard::TReply{{}, true};
       },
       false, refused},
      {"the echo and more", [](const QByteArray& r) { return TRawBoard::TReply{{r + r.left(3)}}; }, false,
       refused},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLog();
    TRawBoard raw(1, c.Reply);
    Form.RelaySwitched = !c.Switched;
    Form.SwitchRelay(QStringLiteral("127.0.0.1"), raw.Port(), 4, true);
    EXPECT_EQ(Form.RelaySwitched, c.Switched);
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().Text, c.Last.contains(u'%') ? c.Last.arg(raw.Port()) : c.Last);
    EXPECT_EQ(lines.back().Colour, c.Switched ? TCntTestNSetupForm::clWindowText : TCntTestNSetupForm::clRed);
    EXPECT_EQ(raw.Join().size(), 1u);
  }
}

TEST_F(RelaySwitch, BoardFaultsOfTheModbusServer) {
  struct TCase {
    QStringList Options;
    std::int32_t Output;
    bool Switched;
    QString Coils;
    QStringList Last;  // acceptable last lines
  };
  const TCase cases[] = {
      {{QStringLiteral("--silent")},
       2,
       true,
       QStringLiteral("000000000"),
       {QStringLiteral("Реле не ответило")}},
      {{QStringLiteral("--coils"), QStringLiteral("4")},
       5,
       false,
       QStringLiteral("0000"),
       {QStringLiteral("Реле не подтвердило переключение выхода 5")}},
      // The board may go before or after the request was written: either way it is not switched.
      {{QStringLiteral("--close-at-accept")},
       1,
       false,
       QStringLiteral("000000000"),
       {QStringLiteral("Реле не подтвердило переключение выхода 1"),
        QStringLiteral("Ошибка соединения с реле!!! Данные не переданы.")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Options.join(u' ').toStdString());
    ClearLog();
    TRelayBoard board(c.Options);
    ASSERT_NE(board.Port(), 0);
    Form.RelaySwitched = !c.Switched;
    QElapsedTimer elapsed;
    elapsed.start();
    Form.SwitchRelay(QStringLiteral("127.0.0.1"), board.Port(), c.Output, true);
    EXPECT_EQ(Form.RelaySwitched, c.Switched);
    EXPECT_EQ(board.NextLine(), QStringLiteral("COILS %1 CONNECTIONS 1").arg(c.Coils));
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(c.Last.contains(lines.back().Text)) << lines.back().Text.toStdString();
    EXPECT_EQ(lines.back().Colour, c.Switched ? TCntTestNSetupForm::clWindowText : TCntTestNSetupForm::clRed);
    // The silent board is given its second for the answer (the upper bound is a hang check, ten times
    // that second).
    if (c.Switched) {
      EXPECT_GE(elapsed.elapsed(), 1000);
      EXPECT_LT(elapsed.elapsed(), 10000) << "hang check";
    }
  }
}

TEST_F(RelaySwitch, AnUnreachableBoardClearsTheFlagAfterAnEarlierSuccess) {
  TRelayBoard board;
  Form.SwitchRelay(QStringLiteral("127.0.0.1"), board.Port(), 6, true);
  ASSERT_TRUE(Form.RelaySwitched);
  ClearLog();
  Clock.Sleeps.clear();
  const std::uint16_t nobody = zovtest::LoopbackFreePort();
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Form.SwitchRelay(QStringLiteral("127.0.0.1"), nobody, 6, false);
  EXPECT_FALSE(Form.RelaySwitched);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].Text, QStringLiteral("Не удается связаться с реле"));
  EXPECT_EQ(lines[1].Colour, TCntTestNSetupForm::clRed);
  EXPECT_EQ(lines[2].Text, QStringLiteral("Ошибка соединения сокета !!! Данные не переданы."));
  EXPECT_EQ(lines[2].Colour, TCntTestNSetupForm::clWindowText);
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Предупреждение!"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Не удается связаться с реле"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(boxes[0].buttons, TPromptButtons::Ok);
  // No settle without a connection.
  EXPECT_TRUE(Clock.Sleeps.empty());
}

TEST_F(RelaySwitch, ABadOutputHostOrPortIsNotTried) {
  zovtest::TLoopbackListener listener;
  const std::int32_t port = listener.Port();
  struct TCase {
    QString Host;
    std::int32_t Port;
    std::int32_t Output;
    bool Box;  // the unreachable board's path; otherwise the refused output
  };
  const TCase cases[] = {
      {QStringLiteral("127.0.0.1"), port, 9, false},
      {QStringLiteral("127.0.0.1"), port, -1, false},
      {QStringLiteral("127.0.0.1"), 0, 1, true},
      {QStringLiteral("127.0.0.1"), 70000, 1, true},
      {QStringLiteral("127.0.0.1"), port + 65536, 1, true},
      {QString(), port, 1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Host.toStdString() << ":" << c.Port << " output " << c.Output);
    ClearLog();
    Prompts().Clear();
    if (c.Box) Prompts().QueueAnswer(TPromptAnswer::Ok);
    Form.RelaySwitched = true;
    Form.SwitchRelay(c.Host, c.Port, c.Output, true);
    EXPECT_FALSE(Form.RelaySwitched);
    const QString target = QStringLiteral("Реле %1:%2, выход %3: вкл").arg(c.Host).arg(c.Port).arg(c.Output);
    if (c.Box) {
      EXPECT_EQ(Texts(), (QStringList{target, QStringLiteral("Не удается связаться с реле"),
                                      QStringLiteral("Ошибка соединения сокета !!! Данные не переданы.")}));
      EXPECT_EQ(Prompts().Boxes().size(), 1u);
    } else {
      EXPECT_EQ(Texts(),
                (QStringList{target, QStringLiteral("Недопустимый номер выхода реле: %1").arg(c.Output)}));
      EXPECT_EQ(Lines().back().Colour, TCntTestNSetupForm::clRed);
      EXPECT_TRUE(Prompts().Boxes().empty());
    }
    EXPECT_EQ(listener.Accept(std::chrono::milliseconds(0)), -1) << "a connection was made";
    EXPECT_TRUE(Clock.Sleeps.empty());
  }
}

/// A loopback listener whose accept queue is full: a further connect gets no answer at all.
class TFullListener {
 public:
  TFullListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 0) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    // Fill the queue until a connect hangs.
    for (int i = 0; i < 8; ++i) {
      const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      clients_.push_back(client);
      ::connect(client, reinterpret_cast<sockaddr*>(&address), length);
      pollfd done{client, POLLOUT, 0};
      if (::poll(&done, 1, 500) == 0) {
        full_ = true;
        return;
      }
    }
  }
  ~TFullListener() {
    for (int client : clients_) ::close(client);
    ::close(fd_);
  }
  bool Full() const { return full_; }
  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  bool full_ = false;
  std::vector<int> clients_;
};

TEST_F(RelaySwitch, AConnectThatGetsNoAnswerEndsWithinItsBound) {
  TFullListener listener;
  ASSERT_TRUE(listener.Full()) << "the listener's queue did not fill";
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  QElapsedTimer elapsed;
  elapsed.start();
  Form.SwitchRelay(QStringLiteral("127.0.0.1"), listener.Port(), 1, true);
  EXPECT_GE(elapsed.elapsed(), 2900);
  // A hang check, five times the 3 s bound: the system's own connect time-out would take far longer.
  EXPECT_LT(elapsed.elapsed(), 15000) << "hang check: the system's connect time-out, not ours";
  EXPECT_FALSE(Form.RelaySwitched);
  EXPECT_TRUE(Texts().contains(QStringLiteral("Не удается связаться с реле")));
}

TEST(RelayPreset, OnlyTheSevenOutputsOfThePresetAreOn) {
  // (output, bound meter index) of every entry that is on.
  const std::vector<std::pair<int, int>> on = {{3, 1}, {4, 3}, {5, 5}, {6, 2}, {6, 3}, {7, 4}, {7, 5}};
  const auto& preset = TCntTestNSetupForm::Q92RelayPreset;
  ASSERT_EQ(preset.size(), 5u);
  for (int output = 3; output <= 7; ++output) {
    ASSERT_EQ(preset[output - 3].size(), 6u);
    for (int index = 0; index < 6; ++index) {
      const bool expected = std::find(on.begin(), on.end(), std::pair{output, index}) != on.end();
      EXPECT_EQ(preset[output - 3][index], expected ? 1 : 0) << "output " << output << ", meter " << index;
    }
  }
}

}  // namespace

}  // namespace relayswitchtest
