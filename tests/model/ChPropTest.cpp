// The channel properties record: its defaults, and the way it reaches the driver and comes back.

#include <gtest/gtest.h>

#include "driver/Drvzovsc.h"
#include "model/ChProp.h"
#include "model/ChPropKit.h"
#include "support/TestEnvironment.h"

namespace chproptest {

namespace {

TChProp Unusual() {
  TChProp p;
  p.ComPort = 7;
  p.Parity = 2;
  p.BaudRate = 19200;
  p.ChannelType = TDrvZOVSC::ModemChannel;
  p.AnswerTimeout = 2345;
  p.RetryCount = 5;
  p.LogLevel = 2;
  p.IpAddress = QStringLiteral("10.0.0.9");
  p.IpPort = 4001;
  p.PhoneNumber = QStringLiteral("+79001234567");
  p.GsmDataComPort = 9;
  p.UseGsmDataComPort = true;
  p.ModemCommands = {QStringLiteral("ATZ"), QStringLiteral("ATE0")};
  p.ModemConnectTimeout = 45000;
  p.ModemDialAttempts = 4;
  p.GprsCallByPhone = false;
  p.MeterConnectTimeout = 30000;
  p.CanConverterType = 0;
  p.IdleTimeout = 30;
  return p;
}

TEST(ChProp, ConstructionGivesTheDefaultsAndSetDefaultsKeepsNumberAndCommands) {
  TChProp fresh;
  EXPECT_TRUE(fresh.PhoneNumber.isEmpty());
  EXPECT_TRUE(fresh.ModemCommands.isEmpty());
  EXPECT_EQ(fresh.IpAddress, QStringLiteral("127.0.0.1"));

  TChProp reset = Unusual();
  reset.SetDefaults();
  TChProp expected;  // the defaults, with the two kept fields
  expected.PhoneNumber = QStringLiteral("+79001234567");
  expected.ModemCommands = {QStringLiteral("ATZ"), QStringLiteral("ATE0")};
  modeltest::ExpectSameChProp(reset, expected);
  EXPECT_EQ(expected.ComPort, 1);
  EXPECT_EQ(expected.BaudRate, 9600);
  EXPECT_EQ(expected.RetryCount, 3);
  EXPECT_EQ(expected.IpPort, 5050);
  EXPECT_EQ(expected.GsmDataComPort, 1);
  EXPECT_EQ(expected.ModemConnectTimeout, 60000);
  EXPECT_EQ(expected.ModemDialAttempts, 1);
  EXPECT_TRUE(expected.GprsCallByPhone);
  EXPECT_EQ(expected.MeterConnectTimeout, 60000);
  EXPECT_EQ(expected.CanConverterType, 1);
  EXPECT_EQ(expected.IdleTimeout, 0);
}

TEST(ChProp, EveryFieldReachesTheDriverAndComesBack) {
  zovtest::TFreshHome home;
  TDrvZOVSC driver;
  const TChProp sent = Unusual();
  sent.ApplyTo(driver);
  TChProp back;
  back.ReadFrom(driver);
  modeltest::ExpectSameChProp(back, sent);
}

struct TTimeoutCase {
  int channelType;
  int stored;
  int expected;
};

TEST(ChProp, AZeroAnswerTimeoutBecomesTheKindsDefault) {
  const TTimeoutCase cases[] = {
      {TDrvZOVSC::Rs485Channel, 0, 1500},    {TDrvZOVSC::OpticalChannel, 0, 1500},
      {TDrvZOVSC::CanChannel, 0, 1500},      {TDrvZOVSC::EthernetChannel, 0, 1500},
      {TDrvZOVSC::GprsChannel, 0, 10000},    {TDrvZOVSC::GsmDataChannel, 0, 10000},
      {TDrvZOVSC::ModemChannel, 0, 4000},    {TDrvZOVSC::GprsChannel, 700, 700},
      {TDrvZOVSC::Rs485Channel, 20000, 20000},
  };
  zovtest::TFreshHome home;
  for (const TTimeoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.channelType << " stored " << c.stored);
    TDrvZOVSC driver;
    TChProp p;
    p.ChannelType = c.channelType;
    p.AnswerTimeout = c.stored;
    p.ApplyTo(driver);
    EXPECT_EQ(driver.Timeout, c.expected);
  }
}

TEST(ChProp, SpacesTypedIntoTheAddressNeverReachTheDriver) {
  zovtest::TFreshHome home;
  TDrvZOVSC driver;
  TChProp p;
  p.ChannelType = TDrvZOVSC::EthernetChannel;
  p.IpAddress = QStringLiteral(" 192.168. 1. 25 ");
  p.ApplyTo(driver);
  EXPECT_EQ(driver.IPAddress, QStringLiteral("192.168.1.25"));
}

}  // namespace

}  // namespace chproptest
