#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "comm/ByteTextUtils.h"

namespace bytetextutilstest {

namespace {

TEST(HexTextToBytesTest, ConvertsPairsIgnoringBlanksAndLineBreaks) {
  struct TCase {
    const char* text;
    TBArray bytes;
  };
  const TCase cases[] = {
      {"0A 1b\r\nFF", {0x0A, 0x1B, 0xFF}}, {"", {}},        {" \t\r\n", {}},
      {"00ff7F", {0x00, 0xFF, 0x7F}},      {"0 A", {0x0A}},  // blanks may split a pair: they are removed
                                                             // first
  };
  for (const TCase& c : cases) EXPECT_EQ(HexTextToBytes(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(HexTextToBytesTest, RefusesOddLengthsAndNonHexPairs) {
  struct TCase {
    const char* text;
    const char* error;
  };
  const TCase cases[] = {
      {"ABC", "Размер строки не кратен двум (без учета пробелов)"},
      {"ZZ", "Неверный формат строки"},
      {"0G", "Неверный формат строки"},  // both characters must be digits
      {"G0", "Неверный формат строки"},
      {"+1", "Неверный формат строки"},
      {"0x", "Неверный формат строки"},
      {"0AЖЖ", "Неверный формат строки"},
  };
  for (const TCase& c : cases) {
    try {
      HexTextToBytes(QString::fromUtf8(c.text));
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

TEST(HexDumpTest, LaysOutLinesWithIndent) {
  const std::uint8_t five[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(HexDump(five, 5, 2, 2), "  01 02 \n  03 04 \n  05 ");
  EXPECT_EQ(HexDump(five, 4, 0, 2), "01 02 \n03 04 ");
  EXPECT_EQ(HexDump(five, 5, 1, 20), " 01 02 03 04 05 ");
  EXPECT_EQ(HexDump(five, 0, 2, 2), "");
  EXPECT_EQ(HexDump(nullptr, 5, 2, 2), "");
  const std::uint8_t high[] = {0xAB, 0xF0};
  EXPECT_EQ(HexDump(high, 2, 0, 20), "AB F0 ");
}

TEST(HexDumpTest, MaskedBytesShowAsStarsWithTheSameLayout) {
  const std::uint8_t frame[] = {0x10, 0x31, 0x32, 0x33, 0x34, 0x20};
  EXPECT_EQ(HexDump(frame, 6, 2, 4, {{1, 4}}), "  10 ** ** ** \n  ** 20 ");
  EXPECT_EQ(HexDump(frame, 6, 0, 20, {{0, 1}, {5, 9}}), "** 31 32 33 34 ** ");
  EXPECT_EQ(HexDump(frame, 6, 0, 20, {{6, 2}}), "10 31 32 33 34 20 ");
}

TEST(BitTest, NumbersBitsFromTheLowBitOfTheFirstByte) {
  std::uint8_t buffer[3] = {0, 0xFF, 0};
  SetBit(buffer, 17);
  EXPECT_EQ(buffer[2], 0x02);
  EXPECT_EQ(TestBit(buffer, 17), 1);
  EXPECT_EQ(TestBit(buffer, 16), 0);
  ClearBit(buffer, 9);
  EXPECT_EQ(buffer[1], 0xFD);
  EXPECT_EQ(TestBit(buffer, 9), 0);
  EXPECT_EQ(TestBit(buffer, 15), 1);
  SetBit(buffer, 0);
  SetBit(buffer, 7);
  EXPECT_EQ(buffer[0], 0x81);
}

TEST(BitTest, CountsAndCompares) {
  const std::uint8_t buffer[2] = {0x81, 0x03};
  EXPECT_EQ(CountSetBits(buffer, 0), 0);
  EXPECT_EQ(CountSetBits(buffer, 1), 1);
  EXPECT_EQ(CountSetBits(buffer, 8), 2);
  EXPECT_EQ(CountSetBits(buffer, 9), 3);
  EXPECT_EQ(CountSetBits(buffer, 16), 4);
  const std::uint8_t empty[3] = {0xFF, 0xFF, 0xFE};
  EXPECT_TRUE(AllBytesEqual(empty, 0xFF, 0));
  EXPECT_TRUE(AllBytesEqual(empty, 0xFF, 2));
  EXPECT_FALSE(AllBytesEqual(empty, 0xFF, 3));
}

TEST(StreamTest, WritesTextAndCrLf) {
  std::ostringstream out;
  StreamWriteString(out, std::string("ab")) << CrLf;
  StreamWriteString(out, QStringLiteral("Ж")) << CrLf;
  EXPECT_EQ(out.str(), "ab\r\n\xD0\x96\r\n");
}

TSystemTime Day(int year, int month, int day) {
  TSystemTime t;
  t.wYear = std::uint16_t(year);
  t.wMonth = std::uint16_t(month);
  t.wDay = std::uint16_t(day);
  t.wHour = 12;
  return t;
}

// wDay-th weekday rule (wDay 5 = last) of a month.
TSystemTime Rule(int month, int weekday, int nth) {
  TSystemTime t;
  t.wMonth = std::uint16_t(month);
  t.wDayOfWeek = std::uint16_t(weekday);
  t.wDay = std::uint16_t(nth);
  t.wHour = 2;
  return t;
}

// Central European rule: UTC-60, summer UTC-120 from the last Sunday of March to the last of October.
TTimeZoneInformation Europe() {
  TTimeZoneInformation tz;
  tz.Bias = -60;
  tz.StandardDate = Rule(10, 0, 5);
  tz.StandardBias = 0;
  tz.DaylightDate = Rule(3, 0, 5);
  tz.DaylightBias = -60;
  return tz;
}

TEST(LocalTimeBiasTest, DaylightRuleCountsWholeTransitionDays) {
  struct TCase {
    TSystemTime t;
    std::int32_t bias;
  };
  // 2024: last Sunday of March is the 31st, of October the 27th. 2023: 26 March and 29 October.
  const TCase cases[] = {
      {Day(2024, 1, 15), -60},   {Day(2024, 3, 30), -60},   {Day(2024, 3, 31), -120}, {Day(2024, 7, 1), -120},
      {Day(2024, 10, 26), -120}, {Day(2024, 10, 27), -60},  {Day(2024, 12, 31), -60}, {Day(2023, 3, 25), -60},
      {Day(2023, 3, 26), -120},  {Day(2023, 10, 28), -120}, {Day(2023, 10, 29), -60},
  };
  for (const TCase& c : cases) {
    std::int32_t bias = 999;
    EXPECT_TRUE(LocalTimeBias(Europe(), c.t, bias));
    EXPECT_EQ(bias, c.bias) << c.t.wYear << "-" << c.t.wMonth << "-" << c.t.wDay;
  }
}

TEST(LocalTimeBiasTest, NthWeekdayAndFixedDayRules) {
  // Second Sunday of March 2024 is the 10th; first Sunday of November the 3rd.
  TTimeZoneInformation tz;
  tz.Bias = 300;
  tz.DaylightDate = Rule(3, 0, 2);
  tz.DaylightBias = -60;
  tz.StandardDate = Rule(11, 0, 1);
  struct TCase {
    TSystemTime t;
    std::int32_t bias;
  };
  for (const TCase& c : {TCase{Day(2024, 3, 9), 300}, TCase{Day(2024, 3, 10), 240},
                         TCase{Day(2024, 11, 2), 240}, TCase{Day(2024, 11, 3), 300}}) {
    std::int32_t bias = 0;
    EXPECT_TRUE(LocalTimeBias(tz, c.t, bias));
    EXPECT_EQ(bias, c.bias) << c.t.wMonth << "-" << c.t.wDay;
  }
  // A weekday field above 6 makes the day field the day of the month itself.
  tz.DaylightDate = Rule(3, 7, 4);
  std::int32_t bias = 0;
  EXPECT_TRUE(LocalTimeBias(tz, Day(2024, 3, 3), bias));
  EXPECT_EQ(bias, 300);
  EXPECT_TRUE(LocalTimeBias(tz, Day(2024, 3, 4), bias));
  EXPECT_EQ(bias, 240);
}

TEST(LocalTimeBiasTest, ZonesWithoutDaylightRule) {
  TTimeZoneInformation tz;
  tz.Bias = -180;
  tz.StandardBias = -15;
  std::int32_t bias = 0;
  EXPECT_TRUE(LocalTimeBias(tz, Day(2024, 7, 1), bias));
  EXPECT_EQ(bias, -180);
  tz.StandardDate = Rule(10, 0, 5);
  for (const TSystemTime& t : {Day(2024, 1, 1), Day(2024, 7, 1), Day(2024, 10, 27)}) {
    EXPECT_TRUE(LocalTimeBias(tz, t, bias));
    EXPECT_EQ(bias, -195);
  }
}

TEST(LocalTimeBiasTest, RefusesBrokenRulesAndLeavesTheBias) {
  std::vector<TTimeZoneInformation> broken(4, Europe());
  broken[0].StandardDate.wMonth = 0;  // daylight rule without standard rule
  broken[1].StandardDate.wDay = 0;
  broken[2].DaylightDate.wDay = 6;
  broken[3].DaylightDate.wDay = 0;
  for (const TTimeZoneInformation& tz : broken) {
    std::int32_t bias = 12345;
    EXPECT_FALSE(LocalTimeBias(tz, Day(2024, 5, 1), bias));
    EXPECT_EQ(bias, 12345);
  }
  // A date whose month cannot be converted fails when it falls in a transition month.
  std::int32_t bias = 12345;
  EXPECT_FALSE(LocalTimeBias(Europe(), Day(50, 3, 1), bias));
  EXPECT_EQ(bias, 12345);
}

TEST(GlobalErrorTest, KeepsTheLastTextAndCode) {
  GlobalError().Set(QStringLiteral("первая"), 1);
  GlobalError().Set(QStringLiteral("Не удалось открыть файл"), -1);
  EXPECT_EQ(GlobalError().GetText(), QStringLiteral("Не удалось открыть файл"));
  EXPECT_EQ(GlobalError().GetCode(), -1);
}

}  // namespace

}  // namespace bytetextutilstest
