#pragma once
// Comparing two channel property records field by field, so that a failure names the field.

#include <gtest/gtest.h>

#include "model/ChProp.h"

namespace modeltest {

inline void ExpectSameChProp(const TChProp& a, const TChProp& b) {
  EXPECT_EQ(a.ComPort, b.ComPort);
  EXPECT_EQ(a.Parity, b.Parity);
  EXPECT_EQ(a.BaudRate, b.BaudRate);
  EXPECT_EQ(a.ChannelType, b.ChannelType);
  EXPECT_EQ(a.AnswerTimeout, b.AnswerTimeout);
  EXPECT_EQ(a.RetryCount, b.RetryCount);
  EXPECT_EQ(a.LogLevel, b.LogLevel);
  EXPECT_EQ(a.IpAddress, b.IpAddress);
  EXPECT_EQ(a.IpPort, b.IpPort);
  EXPECT_EQ(a.PhoneNumber, b.PhoneNumber);
  EXPECT_EQ(a.GsmDataComPort, b.GsmDataComPort);
  EXPECT_EQ(a.UseGsmDataComPort, b.UseGsmDataComPort);
  EXPECT_EQ(a.ModemCommands, b.ModemCommands);
  EXPECT_EQ(a.ModemConnectTimeout, b.ModemConnectTimeout);
  EXPECT_EQ(a.ModemDialAttempts, b.ModemDialAttempts);
  EXPECT_EQ(a.GprsCallByPhone, b.GprsCallByPhone);
  EXPECT_EQ(a.MeterConnectTimeout, b.MeterConnectTimeout);
  EXPECT_EQ(a.CanConverterType, b.CanConverterType);
  EXPECT_EQ(a.IdleTimeout, b.IdleTimeout);
}

}  // namespace modeltest
