// The 144-byte load-profile slice and the 112-byte slice of the older layout: the stored bytes at
// their offsets, the older slice taken over, and the missing-count tests.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "model/PowerData.h"

namespace powerdatatest {

namespace {

template <std::size_t N>
void PutLe(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

TPowerData Filled() {
  TPowerData slice;
  slice.Time = 45000.25;
  slice.IntervalMinutes = 30;
  slice.SummerTime = 1;
  slice.Invalid = 1;
  for (int k = 0; k < 4; ++k) {
    slice.Counts[k] = 0x11111111u * std::uint32_t(k + 1);
    slice.Energies[k] = 0.5 + k;
    slice.Readings[k] = 100.25 * (k + 1);
    slice.OldCounters[k] = 7.0 * k;
  }
  slice.LossValue = 2.5f;
  slice.SliceIndex = -3;
  return slice;
}

bool SameBytes(const TPowerData& a, const TPowerData& b) {
  return a.ToBytes() == b.ToBytes();
}

TEST(PowerData, NewSliceIsAllZeroBytes) {
  const TPowerData slice;
  std::array<std::uint8_t, TPowerData::Size> raw;
  std::memcpy(raw.data(), &slice, raw.size());
  EXPECT_EQ(raw, (std::array<std::uint8_t, TPowerData::Size>{}));
  EXPECT_EQ(slice.ToBytes(), (std::array<std::uint8_t, TPowerData::Size>{}));
}

TEST(PowerData, StoredBytesSitAtTheirOffsetsLittleEndian) {
  const TPowerData slice = Filled();
  std::array<std::uint8_t, TPowerData::Size> expected{};
  PutLe(expected, 0, std::bit_cast<std::uint64_t>(slice.Time), 8);
  PutLe(expected, 8, 30, 4);
  expected[12] = 1;
  expected[13] = 1;
  for (int k = 0; k < 4; ++k) {
    PutLe(expected, 16 + 4 * k, slice.Counts[k], 4);
    PutLe(expected, 32 + 8 * k, std::bit_cast<std::uint64_t>(slice.Energies[k]), 8);
    PutLe(expected, 64 + 8 * k, std::bit_cast<std::uint64_t>(slice.Readings[k]), 8);
    PutLe(expected, 96 + 8 * k, std::bit_cast<std::uint64_t>(slice.OldCounters[k]), 8);
  }
  PutLe(expected, 128, std::bit_cast<std::uint32_t>(2.5f), 4);
  PutLe(expected, 136, 0xFFFFFFFD, 4);
  EXPECT_EQ(slice.ToBytes(), expected);
  EXPECT_TRUE(SameBytes(TPowerData::FromBytes(expected), slice));
}

TEST(PowerData, AssignCopiesTheWholeRecord) {
  TPowerData copy;
  copy.Assign(Filled());
  EXPECT_TRUE(SameBytes(copy, Filled()));
}

TEST(PowerData, OlderSliceReplacesTheFirst112BytesWithItsCountersAsDoubles) {
  std::array<std::uint8_t, TOldPowerData::Size> stored{};
  PutLe(stored, 0, std::bit_cast<std::uint64_t>(44000.5), 8);
  PutLe(stored, 8, 60, 4);
  stored[12] = 1;
  PutLe(stored, 16, 123456, 4);
  PutLe(stored, 64, std::bit_cast<std::uint64_t>(9.75), 8);
  const std::uint32_t counters[4] = {0xFFFFFFFF, 0, 1, 0x80000000};
  for (int k = 0; k < 4; ++k) PutLe(stored, 96 + 4 * k, counters[k], 4);
  const TOldPowerData old = TOldPowerData::FromBytes(stored);
  EXPECT_EQ(old.ToBytes(), stored);

  TPowerData slice = Filled();
  slice.AssignRawSlice(old);
  EXPECT_EQ(slice.Time, 44000.5);
  EXPECT_EQ(slice.IntervalMinutes, 60u);
  EXPECT_EQ(slice.SummerTime, 1);
  EXPECT_EQ(slice.Invalid, 0);
  EXPECT_EQ(slice.Counts[0], 123456u);
  EXPECT_EQ(slice.Counts[1], 0u);
  EXPECT_EQ(slice.Energies[0], 0.0);
  EXPECT_EQ(slice.Readings[0], 9.75);
  EXPECT_EQ(slice.OldCounters[0], 4294967295.0);
  EXPECT_EQ(slice.OldCounters[1], 0.0);
  EXPECT_EQ(slice.OldCounters[2], 1.0);
  EXPECT_EQ(slice.OldCounters[3], 2147483648.0);
  // Offsets 128..143 are not part of the older slice and keep their values.
  EXPECT_EQ(slice.LossValue, 2.5f);
  EXPECT_EQ(slice.SliceIndex, -3);
}

TEST(PowerData, EachChannelTestsItsOwnCount) {
  using TTest = bool (TPowerData::*)() const;
  const TTest tests[4] = {&TPowerData::IsChannel1Missing, &TPowerData::IsChannel2Missing,
                          &TPowerData::IsChannel3Missing, &TPowerData::IsChannel4Missing};
  for (int missing = 0; missing < 4; ++missing) {
    TPowerData slice;
    slice.Counts[missing] = TPowerData::Missing;
    for (int k = 0; k < 4; ++k) EXPECT_EQ((slice.*tests[k])(), k == missing) << missing << " " << k;
  }
  TPowerData almost;
  for (std::uint32_t& count : almost.Counts) count = 0xFFFFFFFE;
  for (TTest test : tests) EXPECT_FALSE((almost.*test)());
}

}  // namespace

}  // namespace powerdatatest
