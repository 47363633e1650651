// Modbus RTU TS/TU records: byte layouts against fixed vectors, the module list reader's length
// checks, the count and head length that follow a new list, and the input test of a TS state.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/ZovPackets.h"
#include "protocol/ZovTsTu.h"

namespace zovtstutest {

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Bytes(const char (&text)[N + 1]) {
  std::array<std::uint8_t, N> b{};
  for (std::size_t i = 0; i < N; ++i) b[i] = static_cast<std::uint8_t>(text[i]);
  return b;
}

TEST(ZovTsTu, ModuleEntryLayouts) {
  zov_c::ts_module_config ts;
  ts.set_register(0x1234);
  ts.set_number(0x0102);
  ts.set_count(0x0010);
  ts.set_address(7);
  const auto tsBytes = Bytes<7>("\x34\x12\x02\x01\x10\x00\x07");
  EXPECT_EQ(ts.to_bytes(), tsBytes);
  EXPECT_EQ(zov_c::ts_module_config::from_bytes(tsBytes), ts);

  zov_c::tu_module_config tu;
  tu.set_register(0xABCD);
  tu.set_number(0x0203);
  tu.set_address(0xFE);
  const auto tuBytes = Bytes<5>("\xCD\xAB\x03\x02\xFE");
  EXPECT_EQ(tu.to_bytes(), tuBytes);
  EXPECT_EQ(zov_c::tu_module_config::from_bytes(tuBytes), tu);
  EXPECT_EQ(zov_c::tu_module_config::from_bytes(tuBytes).get_number(), 0x0203);
}

TEST(ZovTsTu, ModuleListReaderChecksTheLength) {
  const std::string three = "\x03" + std::string(21, '\x01') + "tail";
  struct {
    const char* name;
    std::string stream;
    std::size_t length;
    bool ok;
    std::size_t modules;
  } cases[] = {
      {"count 3 in 22 bytes", three, 22, true, 3},
      {"count 3 in 21 bytes", three, 21, false, 0},
      {"nothing available", three, 0, false, 0},
      {"count 0", std::string("\x00", 1), 1, true, 0},
      {"length promises more than the stream holds", "\x02" + std::string(7, '\x01'), 200, false, 0},
      {"empty stream", "", 5, false, 0},
  };
  for (const auto& c : cases) {
    std::istringstream is(c.stream);
    zov_c::ts_external_config config;
    config.set_modules(std::vector<zov_c::ts_module_config>(4));  // the reader starts afresh
    if (!c.ok) {
      try {
        config.read(is, c.length);
        ADD_FAILURE() << c.name << ": no fault";
      } catch (const zov_c::EZOVProto& e) {
        EXPECT_STREQ(e.what(), "Неверный формат сообщения") << c.name;
      }
      continue;
    }
    config.read(is, c.length);
    EXPECT_EQ(config.modules().size(), c.modules) << c.name;
    EXPECT_EQ(config.count(), c.modules) << c.name;
    EXPECT_EQ(static_cast<std::size_t>(is.tellg()), 1 + 7 * c.modules) << c.name << ": read past the entries";
  }

  std::istringstream is(std::string("\x02\xCD\xAB\x03\x02\xFE\x01\x00\x02\x00\x03", 11));
  zov_c::tu_external_config tu;
  tu.read(is, 11);
  ASSERT_EQ(tu.modules().size(), 2u);
  EXPECT_EQ(tu.modules()[0].get_register(), 0xABCD);
  EXPECT_EQ(tu.modules()[1].get_address(), 3);
}

TEST(ZovTsTu, NewListSetsCountSizeAndHeadLength) {
  zov_c::set_external_ts_config_query query(1);
  auto& data = query.command.data;
  EXPECT_EQ(data.head.length(), 8);  // head and count byte of an empty list
  data.set_modules(std::vector<zov_c::ts_module_config>(5));
  EXPECT_EQ(data.config().count(), 5);
  EXPECT_EQ(data.config().serialized_size(), 36u);
  EXPECT_EQ(data.head.length(), 43);
  EXPECT_EQ(data.head.command_kind(), zov_c::kARequest);

  zov_c::tu_external_config tu;
  tu.set_modules(std::vector<zov_c::tu_module_config>(3));
  EXPECT_EQ(tu.count(), 3);
  EXPECT_EQ(tu.serialized_size(), 16u);
}

TEST(ZovTsTu, StateRecordLayouts) {
  const auto tsBytes = Bytes<15>(
      "\x52\x1C\x2D\x0D\xE9\x03\x18"
      "\x11\x34\x12\x03\x04\x05\x80\x01");
  const auto ts = zov_c::ts_external_state::from_bytes(tsBytes);
  EXPECT_EQ(ts.time.Bytes, (Bytes<7>("\x52\x1C\x2D\x0D\xE9\x03\x18")));
  EXPECT_EQ(ts.address, 0x11);
  EXPECT_EQ(ts.first_register, 0x1234);
  EXPECT_EQ(ts.first_number, 3);
  EXPECT_EQ(ts.count, 4);
  EXPECT_EQ(ts.state_bits, 0x8005);
  EXPECT_EQ(ts.channel_state, 1);
  EXPECT_EQ(ts.to_bytes(), tsBytes);

  const auto tuBytes = Bytes<13>(
      "\x52\x1C\x2D\x0D\xE9\x03\x18"
      "\xA1\xA2\xA3\xA4\x01\x07");
  const auto tu = zov_c::tu_external_state::from_bytes(tuBytes);
  EXPECT_EQ(tu.module_data, (Bytes<4>("\xA1\xA2\xA3\xA4")));
  EXPECT_EQ(tu.output_state, 1);
  EXPECT_EQ(tu.channel_state, 7);
  EXPECT_EQ(tu.to_bytes(), tuBytes);

  const auto eventBytes = Bytes<14>(
      "\x52\x1C\x2D\x0D\xE9\x03\x18"
      "\x04\x01\x21\x0A\x01\x09\x00");
  const auto event = zov_c::tu_external_event::from_bytes(eventBytes);
  EXPECT_EQ(event.source, 4);
  EXPECT_EQ(event.output_state, 1);
  EXPECT_EQ(event.address, 0x21);
  EXPECT_EQ(event.register_number, 0x010A);
  EXPECT_EQ(event.tu_number, 9);
  EXPECT_EQ(event.channel_state, 0);
  EXPECT_EQ(event.to_bytes(), eventBytes);

  // A stream shorter than the record is a malformed message, not a partly read state.
  std::istringstream is(std::string(reinterpret_cast<const char*>(tuBytes.data()), 12));
  zov_c::tu_external_state cut;
  EXPECT_THROW(cut.read(is), zov_c::EZOVProto);
}

TEST(ZovTsTu, EmptyMeansAllBytesZero) {
  zov_c::ts_external_state ts;
  EXPECT_TRUE(ts.is_empty());
  ts.time.Bytes[6] = 0x80;  // a bit outside every time field still counts
  EXPECT_FALSE(ts.is_empty());
  zov_c::tu_external_state tu;
  EXPECT_TRUE(tu.is_empty());
  tu.module_data[3] = 1;
  EXPECT_FALSE(tu.is_empty());
}

TEST(ZovTsTu, IsOnTestsTheFirstSixteenInputs) {
  zov_c::ts_external_state s;
  s.first_number = 10;
  s.count = 20;
  s.state_bits = 0x8001;
  struct {
    std::uint8_t number;
    bool on;
  } cases[] = {{10, true}, {11, false}, {25, true}, {26, false}, {29, false}, {255, false}};
  for (const auto& c : cases) EXPECT_EQ(s.is_on(c.number), c.on) << int(c.number);

  try {
    s.is_on(9);
    ADD_FAILURE() << "no range error below the first number";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Номер ТС не может быть меньше начального номера ТС");
  }
}

TEST(ZovTsTu, ClearVersion) {
  zov_c::version v{4, 77};
  zov_c::clear_version(v);
  EXPECT_EQ(v, zov_c::version{});
}

}  // namespace

}  // namespace zovtstutest
