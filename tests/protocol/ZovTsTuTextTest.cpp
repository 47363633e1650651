// Texts of the Modbus RTU module records: the grid cells and journal lines of TS states, TU states
// and TU events, with the time stamp pinned by a fake clock and fixed date and time formats.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/DateTime.h"
#include "protocol/ZovTsTu.h"

namespace zovtstutexttest {

namespace {

// 13:45:07.250 on Saturday 9 March 2024, winter time.
TIecTime Stamp() {
  TIecTime t;
  t.Bytes = {0x52, 0x1C, 45, 13, 9 | (7 << 5), 3, 24};
  return t;
}
const std::string kStampText = "Метка времени: 09.03.2024 13:45:07.250 (з)";

class ZovTsTuText : public ::testing::Test {
 protected:
  void SetUp() override {
    date_ = ShortDateFormat();
    time_ = LongTimeFormat();
    SetShortDateFormat("dd.mm.yyyy");
    SetLongTimeFormat("h:nn:ss");
  }
  void TearDown() override {
    SetShortDateFormat(date_);
    SetLongTimeFormat(time_);
  }

  TFakeClock clock_{EncodeDate(2024, 6, 1)};
  TClockScope scope_{clock_};
  QString date_, time_;
};

zov_c::ts_external_state TsState(std::uint8_t first, std::uint8_t count, std::uint16_t bits,
                                 std::uint8_t channel) {
  zov_c::ts_external_state s;
  s.time = Stamp();
  s.address = 17;
  s.first_register = 40001;
  s.first_number = first;
  s.count = count;
  s.state_bits = bits;
  s.channel_state = channel;
  return s;
}

std::string Journal(const zov_c::ts_external_state& s) {
  std::ostringstream os;
  zov_c::write_ts_external_state(os, s);
  return os.str();
}

TEST_F(ZovTsTuText, TsStateTexts) {
  const std::string head = kStampText + ", адрес модуля ТС: 17, первый регистр: 40001, ";
  struct {
    const char* name;
    zov_c::ts_external_state state;
    std::string grid;
    std::string journal;  // after the head
  } cases[] = {
      {"inputs 3 and 5 on", TsState(3, 4, 0x0005, 0), "ТС3 ТС5 ", "ТС3 ТС5 , состояние канала: норма"},
      {"bits only above the count", TsState(3, 2, 0x0004, 0), "", ", состояние канала: норма"},
      {"all off", TsState(3, 4, 0, 0), "все ТС отключены", "все ТС отключены, состояние канала: норма"},
      {"no answer whatever the bits", TsState(3, 4, 0x0005, 1), "нет ответа", "состояние канала: нет ответа"},
      {"unknown channel state", TsState(3, 4, 0, 7), "неизвестное состояние = 7",
       "состояние канала: неизвестное состояние = 7"},
      {"count 20 lists the first 16 inputs at most", TsState(100, 20, 0x8001, 0), "ТС100 ТС115 ",
       "ТС100 ТС115 , состояние канала: норма"},
      // Numbers are 8 bits wide: past 255 they would restart below the first one, so the list
      // stops at the wrap instead of raising.
      {"numbering wraps past 255", TsState(250, 10, 0xFFFF, 0), "ТС250 ТС251 ТС252 ТС253 ТС254 ТС255 ",
       "ТС250 ТС251 ТС252 ТС253 ТС254 ТС255 , состояние канала: норма"},
      {"first number 255", TsState(255, 255, 0x0003, 0), "ТС255 ", "ТС255 , состояние канала: норма"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zov_c::ts_external_state_text(c.state), c.grid) << c.name;
    EXPECT_EQ(Journal(c.state), head + c.journal) << c.name;
  }
  EXPECT_EQ(zov_c::ts_external_state_text(zov_c::ts_external_state{}), "неизвестно");
}

TEST_F(ZovTsTuText, NumbersAreDecimalWhateverTheStreamSays) {
  std::ostringstream os;
  os << std::hex;
  zov_c::write_ts_external_state(os, TsState(10, 1, 1, 0));
  EXPECT_NE(os.str().find("адрес модуля ТС: 17, первый регистр: 40001, ТС10 "), std::string::npos)
      << os.str();
}

TEST_F(ZovTsTuText, TuStateTexts) {
  auto state = [](std::uint8_t output, std::uint8_t channel) {
    zov_c::tu_external_state s;
    s.time = Stamp();
    s.output_state = output;
    s.channel_state = channel;
    return s;
  };
  struct {
    const char* name;
    zov_c::tu_external_state state;
    std::string text;
  } cases[] = {
      {"all zero", zov_c::tu_external_state{}, "неизвестно"},
      {"on", state(1, 0), "включено"},
      {"any non-zero output is on", state(0x80, 0), "включено"},
      {"off", state(0, 0), "отключено"},
      {"no answer", state(1, 1), "нет ответа"},
      {"unknown channel state", state(0, 9), "неизвестное состояние = 9"},
  };
  for (const auto& c : cases) EXPECT_EQ(zov_c::tu_external_state_text(c.state), c.text) << c.name;
}

TEST_F(ZovTsTuText, TuEventText) {
  zov_c::tu_external_event e;
  e.time = Stamp();
  e.source = 4;
  e.output_state = 2;
  e.address = 33;
  e.register_number = 65535;
  e.tu_number = 200;
  e.channel_state = 1;
  std::ostringstream os;
  zov_c::write_tu_external_event(os, e);
  EXPECT_EQ(os.str(), kStampText +
                          ", адрес модуля ТУ: 33, регистр: 65535, ТУ200=1, источник команды: Ethernet, "
                          "состояние канала: нет ответа");
}

TEST_F(ZovTsTuText, ChannelCodeAndStateTexts) {
  const char* names[] = {"Оптопорт", "RS-485-1", "RS-485-2", "CAN", "Ethernet", "Zigbee", "GSM"};
  for (std::uint8_t code = 0; code < 7; ++code) {
    std::ostringstream os;
    zov_c::write_channel_code(os, code);
    EXPECT_EQ(os.str(), names[code]);
  }
  struct {
    void (*write)(std::ostream&, std::uint8_t);
    std::uint8_t value;
    std::string text;
  } cases[] = {
      {zov_c::write_channel_code, 7, "Неизвестный код канала = 7"},
      {zov_c::write_channel_code, 255, "Неизвестный код канала = 255"},
      {zov_c::write_channel_state, 0, "норма"},
      {zov_c::write_channel_state, 1, "нет ответа"},
      {zov_c::write_channel_state, 2, "неизвестное состояние = 2"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    c.write(os, c.value);
    EXPECT_EQ(os.str(), c.text);
  }
}

TEST_F(ZovTsTuText, VersionText) {
  struct {
    zov_c::version v;
    std::string text;
  } cases[] = {{{4, 77}, "4.77"}, {{0, 0}, "0.0"}, {{255, 5}, "255.5"}};
  for (const auto& c : cases) {
    std::ostringstream os;
    zov_c::write_version_text(os, c.v);
    EXPECT_EQ(os.str(), c.text);
  }
}

}  // namespace

}  // namespace zovtstutexttest
