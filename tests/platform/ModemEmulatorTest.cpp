#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "EmuLineClient.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModemEmulator.h"

namespace modememulatortest {

namespace {

using namespace zovemu;
using zovtest::TEmuLineClient;

constexpr std::chrono::milliseconds Patience{TEmuLineClient::Patience};
constexpr std::uint8_t Address = 0x21;
constexpr TEmuKey EchoKey{1, 2, 3};

std::string result(std::string_view word) {
  return ModemResultText(word);
}

// ---- the command codec ----

struct TParseCase {
  const char* line;
  TAtCommand::EKind kind;
  std::optional<bool> echo = std::nullopt;
  std::string number = {};
  bool voice = false;
};

TEST(ModemAtCodec, ReadsTheCommandsOfTheDialogue) {
  using EKind = TAtCommand::EKind;
  const std::vector<TParseCase> cases = {
      {"AT", EKind::Plain},
      {"ATE0", EKind::Plain, false},
      {"ate1", EKind::Plain, true},
      {"ATE", EKind::Plain, false},
      {" ATS0=0 E1V1 ", EKind::Plain, true},
      {"AT&FE0", EKind::Reset, false},
      {"ATZ", EKind::Reset},
      {"AT&C1&D2", EKind::Plain},
      {"AT+CGDCONT=1,\"IP\",\"E1\"", EKind::Plain},  // an extended command's text is no echo setting
      {"ATD1234", EKind::Dial, std::nullopt, "1234"},
      {"ATD 8(495)123-45-67;", EKind::Dial, std::nullopt, "8(495)123-45-67;", true},
      {"atdt1234", EKind::Dial, std::nullopt, "t1234"},
      {"ATE0D5", EKind::Dial, false, "5"},
      {"ATH", EKind::HangUp},
      {"ATH0", EKind::HangUp},
      {"ATO", EKind::Online},
      {"hello", EKind::NotAt},
      {"A", EKind::NotAt},
      {"", EKind::NotAt},
  };
  for (const TParseCase& c : cases) {
    const TAtCommand command = ParseAtCommand(c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.echo, c.echo) << c.line;
    EXPECT_EQ(command.number, c.number) << c.line;
    EXPECT_EQ(command.voice, c.voice) << c.line;
  }
}

TEST(ModemAtCodec, CutsCommandLinesAtCarriageReturns) {
  TModemLineReader reader;
  EXPECT_EQ(reader.Feed("AT\r\nATE0\r"), (std::vector<std::string>{"AT", "ATE0"}));
  EXPECT_EQ(reader.Feed("\nA"), std::vector<std::string>{});
  EXPECT_EQ(reader.Feed("TD1"), std::vector<std::string>{});
  EXPECT_EQ(reader.Feed("\r\r\n"), std::vector<std::string>{"ATD1"});
  const auto cut = reader.Feed("AT" + std::string(1000, '1') + "\r");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_LT(cut[0].size(), 1000u);
}

// ---- the modem on a line ----

class ModemEmulatorTest : public testing::Test {
 protected:
  ModemEmulatorTest() : meters_(TEmuMedium::Slip), modem_(&meters_), client_(modem_.Path()) {
    meters_.AddMeter(Address);
    meters_.SetHandler(EchoKey, [](TEmuMeterState&, const TEmuFrame& request) {
      return TEmuResult{0, request.data};
    });
  }

  /// Sends a command line the way the configurator does and reads through the result word.
  std::string Command(const std::string& line, std::string_view word = "OK") {
    EXPECT_TRUE(client_.Send(line + "\r\n"));
    return client_.ReadUntilEnd(result(word));
  }
  void Connect() {
    ASSERT_EQ(Command("ATD1234", "CONNECT 9600"), "ATD1234\r\n" + result("CONNECT 9600"));
    ASSERT_EQ(modem_.State(), EModemState::Online);
  }
  /// Sends a request in a SLIP frame and reads its SLIP answer.
  TEmuBytes Ask(const TEmuBytes& data) {
    EXPECT_TRUE(
        client_.SendBytes(EmuSlipEncode(EmuBuildRequest(Address, frame::KindRequest, 1, 2, 3, data))));
    const std::string text = client_.ReadUntil([](const std::string& read) {
      return read.size() > 2 && std::count(read.begin(), read.end(), char(slip::End)) >= 2 &&
             read.back() == char(slip::End);
    });
    TEmuBytes payload;
    EXPECT_TRUE(EmuSlipDecode(TEmuBytes(text.begin(), text.end()), payload)) << text;
    return payload;
  }
  static TEmuBytes Answer(const TEmuBytes& data) {
    return EmuBuildAnswer(Address, 1, frame::KindResponse, 1, 2, 3, 0, data, false);
  }

  TMeterEmulator meters_;
  TModemEmulator modem_;
  TEmuLineClient client_;
};

TEST_F(ModemEmulatorTest, EchoesCommandLinesUntilTurnedOff) {
  const std::vector<std::pair<std::string, std::string>> dialogue = {
      {"AT", "AT\r\n" + result("OK")},
      {"ATE0", "ATE0\r\n" + result("OK")},  // typed while the echo was still on
      {"AT", result("OK")},
      {"ATE1", result("OK")},
      {"AT", "AT\r\n" + result("OK")},
      {"ATE0", "ATE0\r\n" + result("OK")},
      {"ATZ", result("OK")},  // back to the echo of switch-on
      {"AT", "AT\r\n" + result("OK")},
  };
  for (const auto& [line, answer] : dialogue) EXPECT_EQ(Command(line), answer) << line;
  EXPECT_TRUE(modem_.Echo());
}

TEST_F(ModemEmulatorTest, AnswersInitStringsAsConfigured) {
  modem_.SetCommandReply("AT+CBST=71,0,1", "ERROR");
  modem_.SetCommandReply("ATE0", "ERROR");
  modem_.SetCommandReply("AT&K3", "");
  EXPECT_EQ(Command("at+cbst=71,0,1", "ERROR"), "at+cbst=71,0,1\r\n" + result("ERROR"));
  EXPECT_EQ(Command("ATE0", "ERROR"), "ATE0\r\n" + result("ERROR"));
  EXPECT_TRUE(modem_.Echo());  // a refused command changes nothing
  EXPECT_EQ(Command("AT&C1"), "AT&C1\r\n" + result("OK"));
  ASSERT_TRUE(client_.Send("AT&K3\r\n"));
  EXPECT_EQ(Command("AT"), "AT&K3\r\nAT\r\n" + result("OK"));  // no word for AT&K3
  EXPECT_EQ(modem_.Commands(), (std::vector<std::string>{"at+cbst=71,0,1", "ATE0", "AT&C1", "AT&K3", "AT"}));
}

TEST_F(ModemEmulatorTest, AnswersEachDialResultAfterItsDelay) {
  struct TCase {
    EModemDialResult result;
    std::string word;
    EModemState after;
  };
  const std::vector<TCase> cases = {
      {EModemDialResult::Busy, "BUSY", EModemState::Command},
      {EModemDialResult::NoCarrier, "NO CARRIER", EModemState::Command},
      {EModemDialResult::NoDialtone, "NO DIALTONE", EModemState::Command},
      {EModemDialResult::Error, "ERROR", EModemState::Command},
      {EModemDialResult::Connect, "CONNECT 9600", EModemState::Online},
  };
  for (const TCase& c : cases) {
    modem_.QueueDial({c.result, 30});
    EXPECT_EQ(Command("ATD5551234", c.word), "ATD5551234\r\n" + result(c.word)) << c.word;
    EXPECT_EQ(modem_.State(), c.after) << c.word;
  }
  EXPECT_EQ(modem_.CallCount(), 1);
}

TEST_F(ModemEmulatorTest, ASilentDialLeavesTheNextDialToAnswer) {
  modem_.QueueDial({EModemDialResult::Silence, 0});
  modem_.QueueDial({EModemDialResult::Busy, 0});
  ASSERT_TRUE(client_.Send("ATD1\r\n"));
  EXPECT_EQ(Command("ATD2", "BUSY"), "ATD1\r\nATD2\r\n" + result("BUSY"));
  EXPECT_EQ(modem_.Dialled(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ModemEmulatorTest, AVoiceCallWakesTheGprsMeterOnceTheCallIsOver) {
  // The woken meter connects to a listening port, as to the configurator's GPRS server.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  TEmuGprsPeer peer(meters_, "127.0.0.1", ntohs(address.sin_port));

  std::mutex mutex;
  std::condition_variable woken;
  std::vector<std::string> numbers;
  modem_.SetVoiceCall({20, 20});
  modem_.SetWakeUp([&](const std::string& number) {
    {
      std::lock_guard lock(mutex);
      numbers.push_back(number);
    }
    woken.notify_all();
    peer.WakeUp();
  });

  EXPECT_EQ(Command("ATD1234;", "NO CARRIER"), "ATD1234;\r\n" + result("OK") + result("NO CARRIER"));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(woken.wait_for(lock, Patience, [&] { return !numbers.empty(); }));
    EXPECT_EQ(numbers, std::vector<std::string>{"1234;"});
  }
  pollfd entry{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&entry, 1, int(Patience.count())), 1);
  const int accepted = ::accept(listener, nullptr, nullptr);
  EXPECT_GE(accepted, 0);
  EXPECT_TRUE(peer.WaitConnected(true, Patience));
  EXPECT_EQ(modem_.State(), EModemState::Command);
  EXPECT_EQ(modem_.CallCount(), 0);  // a voice call is no data call
  if (accepted >= 0) ::close(accepted);
  ::close(listener);
}

TEST_F(ModemEmulatorTest, CarriesADataCallToTheMeters) {
  Connect();
  const TEmuBytes data = {0x01, 0xC0, 0xDB, 0x02};  // escaped on the line both ways
  EXPECT_EQ(Ask(data), Answer(data));
  const auto requests = meters_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].frame.crcOk);
  EXPECT_EQ(requests[0].frame.data, data);
  EXPECT_NE(modem_.Received().find("ATD1234\r\n"), std::string::npos);
}

TEST_F(ModemEmulatorTest, DropsTheCarrierMidSessionAndForgetsTheAnswerOnItsWay) {
  Connect();
  // The drop follows the request at once; the answer is held far longer than that takes even on a
  // busy machine, and well inside the client's patience, so that an answer kept over the drop
  // would still show below.
  meters_.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDelay(3000)});
  ASSERT_TRUE(
      client_.SendBytes(EmuSlipEncode(EmuBuildRequest(Address, frame::KindRequest, 1, 2, 3, {0x11}))));
  ASSERT_TRUE(meters_.WaitForRequests(1, Patience));
  modem_.DropCarrier();
  EXPECT_EQ(client_.ReadUntilEnd(result("NO CARRIER")), result("NO CARRIER"));
  EXPECT_TRUE(modem_.WaitForState(EModemState::Command, Patience));
  EXPECT_EQ(Command("AT"), "AT\r\n" + result("OK"));

  // Had the first answer survived the drop, it would come before the second one.
  Connect();
  EXPECT_EQ(Ask({0x22}), Answer({0x22}));
}

TEST_F(ModemEmulatorTest, AnAnswerThatDropsTheLineEndsTheCall) {
  Connect();
  meters_.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDrop()});
  ASSERT_TRUE(
      client_.SendBytes(EmuSlipEncode(EmuBuildRequest(Address, frame::KindRequest, 1, 2, 3, {0x33}))));
  const std::string text = client_.ReadUntilEnd(result("NO CARRIER"));
  EXPECT_EQ(text, [] {
    const TEmuBytes line = EmuSlipEncode(Answer({0x33}));
    return std::string(line.begin(), line.end()) + result("NO CARRIER");
  }());
  EXPECT_TRUE(modem_.WaitForState(EModemState::Command, Patience));
}

TEST_F(ModemEmulatorTest, ClosingThePortHangsUp) {
  Connect();
  client_.Close();
  ASSERT_TRUE(modem_.WaitForState(EModemState::Command, Patience));
  client_.Open(modem_.Path());
  ASSERT_TRUE(client_.IsOpen());
  EXPECT_EQ(Command("AT"), "AT\r\n" + result("OK"));  // commands, not data
}

TEST_F(ModemEmulatorTest, EscapesToCommandsAndBackWithTheCallKept) {
  Connect();
  ASSERT_TRUE(client_.Send("+++"));
  EXPECT_EQ(client_.ReadUntilEnd(result("OK")), result("OK"));
  EXPECT_EQ(modem_.State(), EModemState::OnlineCommand);
  EXPECT_EQ(Command("ATO", "CONNECT 9600"), "ATO\r\n" + result("CONNECT 9600"));
  EXPECT_EQ(Ask({0x44}), Answer({0x44}));

  ASSERT_TRUE(client_.Send("+++"));
  EXPECT_EQ(client_.ReadUntilEnd(result("OK")), result("OK"));
  EXPECT_EQ(Command("ATH"), "ATH\r\n" + result("OK"));
  EXPECT_EQ(modem_.State(), EModemState::Command);
  EXPECT_EQ(Command("ATO", "NO CARRIER"), "ATO\r\n" + result("NO CARRIER"));
}

TEST(ModemEmulator, RefusesMetersThatAnswerTheCanWay) {
  TMeterEmulator meters(TEmuMedium::Can);
  EXPECT_THROW(TModemEmulator{&meters}, std::invalid_argument);
}

}  // namespace

}  // namespace modememulatortest
