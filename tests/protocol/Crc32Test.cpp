// CRC-32 must agree with zlib's, the reference that firmware files are checked against elsewhere.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "protocol/Crc32.h"

namespace crc32test {

namespace {

TEST(Crc32, CheckValueAndEmptyBuffer) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(Crc32, EqualsZlibOverRandomBuffers) {
  std::mt19937 rng(802);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes(rng() % 5000);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const uLong expected = crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    ASSERT_EQ(Crc32(bytes.data(), bytes.size()), expected) << "size " << bytes.size();
  }
}

}  // namespace

}  // namespace crc32test
