#include <gtest/gtest.h>

#include "platform/ComPortMap.h"

namespace comportmaptest {

namespace {

class ComPortMapTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearComPortOverrides(); }
  void TearDown() override { ClearComPortOverrides(); }
};

TEST_F(ComPortMapTest, NumbersMapToSerialDevicesCountedFromZero) {
  EXPECT_EQ(ComPortDevicePath(1), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(ComPortDevicePath(12), QStringLiteral("/dev/ttyS11"));
  EXPECT_TRUE(ComPortOverrides().empty());
}

TEST_F(ComPortMapTest, AnOverrideReplacesOnlyItsOwnNumberUntilDropped) {
  SetComPortDevicePath(3, QStringLiteral("/dev/ttyUSB0"));
  SetComPortDevicePath(4, QStringLiteral("/dev/pts/7"));
  EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(ComPortDevicePath(2), QStringLiteral("/dev/ttyS1"));
  EXPECT_EQ(ComPortOverrides(), (std::map<std::int32_t, QString>{{3, QStringLiteral("/dev/ttyUSB0")},
                                                                 {4, QStringLiteral("/dev/pts/7")}}));

  SetComPortDevicePath(3, QString());
  EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/ttyS2"));
  ClearComPortOverrides();
  EXPECT_EQ(ComPortDevicePath(4), QStringLiteral("/dev/ttyS3"));
}

}  // namespace

}  // namespace comportmaptest
