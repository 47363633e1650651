// The frame CRC: the X-25 check value, one value behind all three entry points, and the argument
// and mismatch faults of the packet layer's checked forms.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "protocol/ZovCrc16.h"

namespace zovcrc16test {

namespace {

std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

TEST(ZovCrc16, CheckValueOfX25) {
  const char* text = "123456789";
  EXPECT_EQ(CalcCrc16(text, 9), 0x906E);
  EXPECT_EQ(zov_c::crc16(text, 9), 0x906E);
}

// Appending a CRC low byte first leaves the X-25 residue 0x0F47 over the whole buffer: a property
// that holds for every message, so it checks the table on data other than the check string.
TEST(ZovCrc16, StoredCrcGivesTheResidueAndPassesTheCheck) {
  std::mt19937 rng(1055);
  for (std::size_t size : {3u, 9u, 11u, 64u, 1024u, 8195u}) {
    std::vector<std::uint8_t> frame = RandomBytes(rng, size);
    StoreCrc16(frame.data(), frame.size());
    EXPECT_EQ(CalcCrc16(frame.data(), frame.size()), 0x0F47) << size;
    EXPECT_EQ(zov_c::check_crc16(frame.data(), frame.size()), CalcCrc16(frame.data(), size - 2)) << size;
    frame[size / 2] ^= 0x10;
    EXPECT_THROW(zov_c::check_crc16(frame.data(), frame.size()), zov_c::EZOVCRC) << size;
  }
}

std::string FaultText(const std::function<void()>& call) {
  try {
    call();
  } catch (const zov_c::EZOVProto& e) {  // the CRC faults are caught as packet faults
    EXPECT_NE(dynamic_cast<const zov_c::EZOVCRC*>(&e), nullptr) << "not raised as EZOVCRC";
    return e.what();
  }
  return "<no fault>";
}

TEST(ZovCrc16, ArgumentAndMismatchFaults) {
  const std::uint8_t two[2] = {0x12, 0x34};
  const std::uint8_t wrong[4] = {0x01, 0x02, 0x00, 0x00};
  struct {
    const char* name;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"crc16 null", [] { zov_c::crc16(nullptr, 5); }, "Неверные параметры для расчета контрольной суммы"},
      {"crc16 one byte", [&] { zov_c::crc16(two, 1); }, "Неверные параметры для расчета контрольной суммы"},
      {"crc16 two bytes", [&] { zov_c::crc16(two, 2); }, "<no fault>"},
      {"check null", [] { zov_c::check_crc16(nullptr, 5); }, "Неверные параметры"},
      {"check two bytes", [&] { zov_c::check_crc16(two, 2); }, "Неверные параметры"},
      {"check mismatch", [&] { zov_c::check_crc16(wrong, 4); }, "Неверная контрольная сумма"},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultText(c.call), c.text) << c.name;
}

}  // namespace

}  // namespace zovcrc16test
