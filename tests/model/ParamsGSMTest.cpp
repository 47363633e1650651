// The GSM settings record with its reset values, the packed reset period, the phone book's
// comparison and the settings records with read time.

#include <gtest/gtest.h>

#include "driver/RelayRecords.h"
#include "model/ParamsGSM.h"
#include "model/SchTransferInitiativeGSMChParam.h"
#include "model/TimedRecord.h"
#include "model/TimedValue.h"

namespace paramsgsmtest {

namespace {

void ExpectResetValues(const TParamsGSM& gsm) {
  EXPECT_EQ(gsm.Reserved0, 0);
  EXPECT_EQ(gsm.ChannelType, 3);
  EXPECT_EQ(gsm.ConnectionType, 2);
  EXPECT_TRUE(gsm.ServerAddress.isEmpty());
  EXPECT_EQ(gsm.ServerPort, 0u);
  EXPECT_TRUE(gsm.CsdPhone.isEmpty());
  EXPECT_TRUE(gsm.InternetLogin.isEmpty());
  EXPECT_TRUE(gsm.InternetPassword.isEmpty());
  EXPECT_TRUE(gsm.Apn.isEmpty());
  EXPECT_EQ(gsm.PhoneBook, TPhoneBook{});
  EXPECT_EQ(gsm.ResetTimeout, TGsmResetTimeout{});
  EXPECT_EQ(gsm.GsmSettings.Timeout, 20u);
  EXPECT_TRUE(gsm.GsmSettings.Enabled());
  EXPECT_EQ(gsm.ModuleReadTime, 0);
  EXPECT_EQ(gsm.ReadTime, 0);
  EXPECT_EQ(gsm.SmsEncoding, 1);
  EXPECT_EQ(gsm.ServiceInfo, 1);
  EXPECT_EQ(gsm.AntiSpam, 2);
  for (std::uint8_t supported : gsm.SettingSupported) EXPECT_EQ(supported, 1);
}

TEST(ParamsGSM, NewRecordHoldsTheResetValues) {
  ExpectResetValues(TParamsGSM{});
}

TEST(ParamsGSM, ResetForgetsEveryReadValueButTheOtherFlagBits) {
  TParamsGSM gsm;
  gsm.Reserved0 = 9;
  gsm.ChannelType = 0;
  gsm.ConnectionType = 0;
  gsm.ServerAddress = "10.0.0.1";
  gsm.ServerPort = 5000;
  gsm.CsdPhone = "+70000000000";
  gsm.InternetLogin = "user";
  gsm.InternetPassword = "gprs-secret";
  gsm.Apn = "internet";
  gsm.PhoneBook.Phones[4] = "+71111111111";
  gsm.ResetTimeout.SetPacked(0x01020304);
  gsm.GsmSettings.Timeout = 5;
  gsm.GsmSettings.Flags = 0xF6;  // channel off, other bits set
  gsm.ModuleReadTime = 45000;
  gsm.ReadTime = 45001;
  gsm.SmsEncoding = 0;
  gsm.ServiceInfo = 0;
  gsm.AntiSpam = 0;
  gsm.SettingSupported.fill(0);

  gsm.Reset();
  ExpectResetValues(gsm);
  EXPECT_EQ(gsm.GsmSettings.Flags, 0xF7);
}

TEST(ParamsGSM, ResetPeriodPacksAsTheDriverCarriesIt) {
  TGsmResetTimeout period;
  period.SetPacked(0x04030201);  // 4 days, 3 hours, 2 minutes, 1 second
  EXPECT_EQ(period.Days, 4);
  EXPECT_EQ(period.Hours, 3);
  EXPECT_EQ(period.Minutes, 2);
  EXPECT_EQ(period.Seconds, 1);
  EXPECT_EQ(period.Packed(), 0x04030201u);
  period.Days = 0xFF;
  EXPECT_EQ(period.Packed(), 0xFF030201u);
}

TEST(PhoneBook, DiffersWhenAnyNumberDiffersExactly) {
  TPhoneBook book;
  for (int i = 0; i < TPhoneBook::Count; ++i) book.Phones[i] = QStringLiteral("+7900000000%1").arg(i);
  EXPECT_EQ(book, book);
  for (int i = 0; i < TPhoneBook::Count; ++i) {
    SCOPED_TRACE(i);
    TPhoneBook other = book;
    other.Phones[i] += QStringLiteral("0");
    EXPECT_NE(other, book);
  }
  TPhoneBook a, b;
  a.Phones[2] = QStringLiteral("abc");
  b.Phones[2] = QStringLiteral("ABC");
  EXPECT_NE(a, b);
  a.Clear();
  EXPECT_EQ(a, TPhoneBook{});
}

TEST(TimedRecords, ClearingForgetsOnlyTheReadTime) {
  TTimedValue ratio;
  EXPECT_TRUE(ratio.IsEmpty());
  ratio.Value = 40.0f;
  ratio.ReadTime = 45000.5;
  EXPECT_FALSE(ratio.IsEmpty());
  ratio.Clear();
  EXPECT_TRUE(ratio.IsEmpty());
  EXPECT_EQ(ratio.Value, 40.0f);

  TTimedRecord<TRelaySettingsEx> relay;
  EXPECT_TRUE(relay.IsEmpty());
  EXPECT_EQ(relay.Value.Timeout, 0u);
  EXPECT_EQ(relay.Value.Flags, 0);
  EXPECT_EQ(relay.Value.RouteMap, TRouteMap{});
  relay.Value.RouteMap[3] = 0x40;
  relay.ReadTime = 1;
  relay.Clear();
  EXPECT_TRUE(relay.IsEmpty());
  EXPECT_EQ(relay.Value.RouteMap[3], 0x40);

  const TSchTransferInitiativeGSMChParam initiative;
  EXPECT_EQ(initiative.ReadTime, 0);
  EXPECT_EQ(initiative.PhoneBook, TPhoneBook{});
  EXPECT_FALSE(initiative.Enabled());
}

}  // namespace

}  // namespace paramsgsmtest
