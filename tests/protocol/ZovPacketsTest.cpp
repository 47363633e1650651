// zov_c packets: query bytes against vectors worked out by hand (CRC from an independent X-25
// routine), the 1024-byte limit at its edges, and the answer reader's verdict on every fault.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/ZovPackets.h"

namespace zovpacketstest {

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 0x0F];
  }
  return out;
}

zov_c::ts_module_config TsModule(std::uint8_t address, std::uint16_t reg, std::uint16_t number,
                                 std::uint16_t count) {
  zov_c::ts_module_config m;
  m.set_address(address);
  m.set_register(reg);
  m.set_number(number);
  m.set_count(count);
  return m;
}

zov_c::tu_module_config TuModule(std::uint8_t address, std::uint16_t reg, std::uint16_t number) {
  zov_c::tu_module_config m;
  m.set_address(address);
  m.set_register(reg);
  m.set_number(number);
  return m;
}

template <class Query>
std::string StateQuery(std::uint8_t address, std::uint16_t number) {
  Query query(address);
  query.command.parameter = static_cast<std::uint8_t>(number);
  return zov_c::packet_to_string(query);
}

TEST(ZovPackets, QueriesSerialiseToTheirBytes) {
  zov_c::set_external_ts_config_query tsWrite(3);
  tsWrite.command.data.set_modules({TsModule(7, 0x1234, 0x0102, 16), TsModule(0x20, 1, 300, 4)});
  zov_c::set_external_tu_config_query tuWrite(0x15);
  tuWrite.command.data.set_modules({TuModule(9, 0xABCD, 0x0203)});

  struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"test software version, address 5", zov_c::packet_to_string(zov_c::device_test_version_query(5)),
       "05 00 07 60 01 09 49 01 02 D3 D1"},
      {"TS configuration read", zov_c::packet_to_string(zov_c::external_ts_config_query(1)),
       "01 00 07 60 01 08 01 01 18 E2 8D"},
      {"TU configuration read", zov_c::packet_to_string(zov_c::external_tu_config_query(0xFF)),
       "FF 00 07 60 01 08 01 01 19 A7 6D"},
      {"TS state of module 300 takes its low byte", StateQuery<zov_c::external_ts_state_query>(7, 300),
       "07 00 07 60 01 14 01 01 2C CF 0A"},
      {"TU switch on", StateQuery<zov_c::switch_tu_on_query>(7, 5), "07 00 07 60 01 14 01 03 05 BC 85"},
      {"TU switch off", StateQuery<zov_c::switch_tu_off_query>(7, 5), "07 00 07 60 01 14 01 04 05 B4 C8"},
      {"TS configuration write, two modules", zov_c::packet_to_string(tsWrite),
       "03 00 16 60 01 08 01 02 18 02 34 12 02 01 10 00 07 01 00 2C 01 04 00 20 42 C5"},
      {"TU configuration write, one output", zov_c::packet_to_string(tuWrite),
       "15 00 0D 60 01 08 01 02 19 01 CD AB 03 02 09 94 22"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.bytes), c.expected) << c.name;
}

TEST(ZovPackets, OtherModuleQueriesCarryTheirClassObjectAndOperation) {
  const std::string tu = StateQuery<zov_c::external_tu_state_query>(1, 0x1FF);
  ASSERT_EQ(tu.size(), 11u);
  EXPECT_EQ(Hex(tu.substr(0, 9)), "01 00 07 60 01 14 01 02 FF");
  EXPECT_NO_THROW(zov_c::check_crc16(tu.data(), tu.size()));
}

template <class Query, class Module>
std::string ConfigWrite(std::size_t modules, const Module& module) {
  Query query(1);
  query.command.data.set_modules(std::vector<Module>(modules, module));
  return zov_c::packet_to_string(query);
}

TEST(ZovPackets, ConfigurationWritesStopAt1024Bytes) {
  const auto ts = TsModule(1, 2, 3, 4);
  const auto tu = TuModule(1, 2, 3);
  struct {
    const char* name;
    std::function<std::string()> build;
    std::size_t size;  // 0: refused
  } cases[] = {
      {"144 TS modules", [&] { return ConfigWrite<zov_c::set_external_ts_config_query>(144, ts); }, 1020},
      {"145 TS modules", [&] { return ConfigWrite<zov_c::set_external_ts_config_query>(145, ts); }, 0},
      {"202 TU outputs", [&] { return ConfigWrite<zov_c::set_external_tu_config_query>(202, tu); }, 1022},
      {"203 TU outputs", [&] { return ConfigWrite<zov_c::set_external_tu_config_query>(203, tu); }, 0},
      {"256 TS modules, more than the count byte holds",
       [&] { return ConfigWrite<zov_c::set_external_ts_config_query>(256, ts); }, 0},
      {"empty TS list", [&] { return ConfigWrite<zov_c::set_external_ts_config_query>(0, ts); }, 12},
  };
  for (const auto& c : cases) {
    if (c.size == 0) {
      try {
        c.build();
        ADD_FAILURE() << c.name << ": no fault";
      } catch (const zov_c::EZOVProto& e) {
        EXPECT_STREQ(e.what(), "Слишком длинный пакет") << c.name;
      }
      continue;
    }
    const std::string bytes = c.build();
    ASSERT_EQ(bytes.size(), c.size) << c.name;
    const auto word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2]) |
                                                 static_cast<std::uint8_t>(bytes[3]) << 8);
    EXPECT_EQ(word, 0x6000 + c.size - 4) << c.name;
    EXPECT_NO_THROW(zov_c::check_crc16(bytes.data(), bytes.size())) << c.name;
  }
}

TEST(ZovPackets, RefusedQueryWritesNothing) {
  zov_c::set_external_tu_config_query query(1);
  query.command.data.set_modules(std::vector<zov_c::tu_module_config>(203));
  std::ostringstream os;
  EXPECT_THROW(query.write(os), zov_c::EZOVProto);
  EXPECT_TRUE(os.str().empty());
}

// ---- answers ----

struct TAnswerBytes {
  std::uint8_t address = 5;
  std::uint8_t flags = 1;
  std::uint8_t kind = 4;
  std::uint8_t status = 0;
  std::uint8_t cls = 9;
  std::uint8_t object = 73;
  std::uint8_t operation = 1;
  std::uint8_t result = 0;
  std::string data;
  bool breakCrc = false;

  // The length bits say what the frame check expects; the packet reader does not look at them.
  std::string Build() const {
    const std::size_t length = 7 + data.size();
    std::string b;
    b += static_cast<char>(address);
    b += static_cast<char>(flags);
    b += static_cast<char>(length & 0xFF);
    b += static_cast<char>((kind << 5) | ((length >> 8) & 0x1F));
    b += static_cast<char>(status);
    b += static_cast<char>(cls);
    b += static_cast<char>(object);
    b += static_cast<char>(operation);
    b += static_cast<char>(result);
    b += data;
    std::string sealed = zov_c::seal_packet(b);
    if (breakCrc) sealed.back() ^= 0x01;
    return sealed;
  }
};

template <class Answer>
std::string Verdict(const std::string& bytes, Answer& answer) {
  std::string message = "<unchanged>";
  return zov_c::try_string_to_packet(bytes, answer, message) ? "ok" : message;
}

template <class Answer>
std::string Verdict(const std::string& bytes) {
  Answer answer;
  return Verdict(bytes, answer);
}

TAnswerBytes VersionAnswer() {
  TAnswerBytes a;
  a.data = std::string("\x04\x4D", 2);
  return a;
}

TEST(ZovPackets, AnswerReaderVerdicts) {
  using Version = zov_c::device_test_version_answer;
  auto with = [](std::function<void(TAnswerBytes&)> change) {
    TAnswerBytes a = VersionAnswer();
    change(a);
    return a.Build();
  };
  struct {
    const char* name;
    std::string bytes;
    std::string verdict;
  } cases[] = {
      {"good answer", VersionAnswer().Build(), "ok"},
      {"foreign address and status are not looked at", with([](auto& a) { a.address = 9, a.status = 0x55; }),
       "ok"},
      {"answer bit clear", with([](auto& a) { a.flags = 0x02; }), "Неверный формат сообщения"},
      {"kind 3 instead of 4", with([](auto& a) { a.kind = 3; }), "Неожиданные данные"},
      {"other class", with([](auto& a) { a.cls = 8; }), "Неожиданные данные"},
      {"other object", with([](auto& a) { a.object = 74; }), "Неожиданные данные"},
      {"other operation", with([](auto& a) { a.operation = 2; }), "Неожиданные данные"},
      {"data shorter than the record", with([](auto& a) { a.data = "\x04"; }), "Неверный формат сообщения"},
      {"no data although the result is 0", with([](auto& a) { a.data.clear(); }),
       "Неверный формат сообщения"},
      {"result 6 without data", with([](auto& a) { a.result = 6, a.data.clear(); }), "ok"},
      {"wrong CRC", with([](auto& a) { a.breakCrc = true; }), "Неверная контрольная сумма"},
      {"two bytes", std::string("\x05\x01", 2), "Неверные параметры"},
      {"empty", std::string(), "Неверные параметры"},
      {"packet head and CRC only", zov_c::seal_packet(std::string("\x05\x01", 2)),
       "Неверный формат сообщения"},
      {"answer head cut short", zov_c::seal_packet(std::string("\x05\x01\x09\x80\x00\x09\x49\x01", 8)),
       "Неверный формат сообщения"},
  };
  for (const auto& c : cases) EXPECT_EQ(Verdict<Version>(c.bytes), c.verdict) << c.name;
}

TEST(ZovPackets, AnswerFieldsAreRead) {
  zov_c::device_test_version_answer answer;
  ASSERT_EQ(Verdict(VersionAnswer().Build(), answer), "ok");
  EXPECT_EQ(answer.head.address, 5);
  EXPECT_EQ(answer.answer.command_kind(), zov_c::kAResponse);
  EXPECT_EQ(answer.answer.length(), 9);
  EXPECT_EQ(answer.answer.result, 0);
  EXPECT_EQ(answer.data, (zov_c::version{4, 77}));
}

TEST(ZovPackets, ResultCodeWithoutDataTakesTheNextTwoBytesAsCrc) {
  TAnswerBytes a = VersionAnswer();
  a.result = 6;
  a.data.clear();
  const std::string bytes = a.Build();
  zov_c::device_test_version_answer answer;
  ASSERT_EQ(Verdict(bytes, answer), "ok");
  EXPECT_EQ(answer.answer.result, 6);
  EXPECT_EQ(answer.data, zov_c::version{});
  EXPECT_EQ(answer.crc, zov_c::crc16(bytes.data(), bytes.size() - 2));
}

TEST(ZovPackets, LongerDataLeavesTheCrcFieldBehindTheRecord) {
  TAnswerBytes a = VersionAnswer();
  a.data = std::string("\x04\x4D\x34\x12\x99", 5);
  zov_c::device_test_version_answer answer;
  ASSERT_EQ(Verdict(a.Build(), answer), "ok");
  EXPECT_EQ(answer.data, (zov_c::version{4, 77}));
  EXPECT_EQ(answer.crc, 0x1234);
}

TEST(ZovPackets, ConfigurationAnswersCheckTheListAgainstTheData) {
  TAnswerBytes a;
  a.cls = 8, a.object = 1, a.operation = 1;
  const std::string module1("\x01\x00\x0A\x00\x08\x00\x11", 7);
  const std::string module2("\x02\x00\x2C\x01\x10\x00\x12", 7);
  struct {
    const char* name;
    std::string data;
    std::string verdict;
    std::size_t modules;
  } cases[] = {
      {"two modules", "\x02" + module1 + module2, "ok", 2},
      {"two modules and a spare byte", "\x02" + module1 + module2 + "Z", "ok", 2},
      {"empty list", std::string("\x00", 1), "ok", 0},
      {"count larger than the data", "\x03" + module1 + module2, "Неверный формат сообщения", 0},
      {"no data part", "", "Неверный формат сообщения", 0},
  };
  for (const auto& c : cases) {
    a.data = c.data;
    zov_c::external_ts_config_answer answer;
    ASSERT_EQ(Verdict(a.Build(), answer), c.verdict) << c.name;
    if (c.verdict != "ok") continue;
    ASSERT_EQ(answer.data.modules().size(), c.modules) << c.name;
    EXPECT_EQ(answer.data.count(), c.modules) << c.name;
  }

  a.data = "\x02" + module1 + module2;
  zov_c::external_ts_config_answer answer;
  ASSERT_EQ(Verdict(a.Build(), answer), "ok");
  EXPECT_EQ(answer.data.modules()[1], TsModule(0x12, 2, 300, 16));

  // A TU list with the same bytes reads 5-byte entries: 14 data bytes hold two, three do not fit.
  a.data = "\x02" + module1 + module2;
  EXPECT_EQ(Verdict<zov_c::external_tu_config_answer>(a.Build()), "ok");
  a.data[0] = 3;
  EXPECT_EQ(Verdict<zov_c::external_tu_config_answer>(a.Build()), "Неверный формат сообщения");
}

TEST(ZovPackets, StateAndWriteAnswers) {
  TAnswerBytes a;
  a.cls = 20, a.object = 1, a.operation = 1;
  a.data = std::string(
      "\x10\x27\x05\x0C\x09\x03\x18"
      "\x11\x34\x12\x03\x04\x05\x00\x00",
      15);
  zov_c::external_ts_state_answer ts;
  ASSERT_EQ(Verdict(a.Build(), ts), "ok");
  EXPECT_EQ(ts.data.first_register, 0x1234);
  EXPECT_EQ(ts.data.state_bits, 0x0005);
  // The same bytes answer a TU state request only when they come back from operation 2.
  EXPECT_EQ(Verdict<zov_c::external_tu_state_answer>(a.Build()), "Неожиданные данные");
  a.operation = 3;
  zov_c::switch_tu_on_answer on;
  ASSERT_EQ(Verdict(a.Build(), on), "ok");
  EXPECT_EQ(on.data.output_state, 0x04);
  EXPECT_EQ(Verdict<zov_c::switch_tu_off_answer>(a.Build()), "Неожиданные данные");

  TAnswerBytes w;
  w.cls = 8, w.object = 1, w.operation = 2;
  EXPECT_EQ(Verdict<zov_c::set_external_config_answer>(w.Build()), "ok");
  w.result = 11;
  zov_c::set_external_config_answer written;
  ASSERT_EQ(Verdict(w.Build(), written), "ok");
  EXPECT_EQ(written.answer.result, 11);
}

// The CRC check runs before any field is read, so a CRC fault surfaces as EZOVCRC and a handler
// for packet faults catches it.
TEST(ZovPackets, CrcFaultsAreRaisedAsCrcExceptions) {
  TAnswerBytes a = VersionAnswer();
  a.flags = 0;  // would also fail the answer bit, but the CRC comes first
  a.breakCrc = true;
  zov_c::device_test_version_answer answer;
  EXPECT_THROW(zov_c::string_to_packet(a.Build(), answer), zov_c::EZOVCRC);
}

// The written list reads back as it was: the writer and the reader agree on the entry layout.
TEST(ZovPackets, ConfigurationWriteReadsBackAsAConfiguration) {
  zov_c::set_external_ts_config_query query(1);
  const std::vector<zov_c::ts_module_config> modules = {TsModule(1, 0xFFFF, 0, 0xFFFF),
                                                        TsModule(0xFF, 0, 0xFFFF, 1)};
  query.command.data.set_modules(modules);
  const std::string bytes = zov_c::packet_to_string(query);
  std::istringstream is(bytes.substr(9, bytes.size() - 11));
  zov_c::ts_external_config back;
  back.read(is, bytes.size() - 11);
  EXPECT_EQ(back.modules(), modules);
}

}  // namespace

}  // namespace zovpacketstest
