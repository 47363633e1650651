// The seven layouts of the meter data file, each read from a file that make_fixtures.py wrote from
// the layout alone, compared field by field with the values that script derives from where each
// value stands.

#include <gtest/gtest.h>

#include "DataFileKit.h"
#include "support/PromptDouble.h"

namespace schzovscdatafileversionstest {

namespace {

using datafiletest::Fixture;

struct TVersionCase {
  const char* file;
  const char* tag;
  int journals;
};

const TVersionCase Versions[] = {
    {"version_01_00.dat", "VerFile01.00", 36}, {"version_02_00.dat", "VerFile02.00", 36},
    {"version_02_01.dat", "VerFile02.01", 36}, {"version_02_02.dat", "VerFile02.02", 39},
    {"version_02_03.dat", "VerFile02.03", 39}, {"version_02_04.dat", "VerFile02.04", 43},
    {"version_02_05.dat", "VerFile02.05", 48},
};

bool Above(const char* tag, const char* than) {
  return QByteArray(tag) > QByteArray(than);
}

class TDataFileVersions : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    const TVersionCase& c = Versions[GetParam()];
    tag_ = c.tag;
    old_ = QByteArray(tag_) == "VerFile01.00";
    ASSERT_TRUE(meter_.LoadDataBytes(Fixture(QLatin1String(c.file)))) << c.file;
  }
  void TearDown() override { zovtest::Prompts().CheckAllUsed(); }

  const char* tag_ = "";
  bool old_ = false;
  TSchZovSc meter_;
};

TEST_P(TDataFileVersions, HeaderCurrentValuesAndEnergies) {
  EXPECT_EQ(meter_.Address, 10 + GetParam());
  EXPECT_EQ(meter_.InstantReadTime, 45000.5);
  EXPECT_EQ(meter_.InstantValues[0], 1.25);
  EXPECT_EQ(meter_.InstantValues[25], 26.25) << "the old layout's 8 further bytes are skipped";
  const bool dailyAndLoss = Above(tag_, "VerFile02.02");
  const bool monthly = !Above("VerFile02.05", tag_);
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(meter_.EnergyReadTime[t], 45001 + t);
    EXPECT_EQ(meter_.Energy[t][36].Time, 44036);
    EXPECT_EQ(meter_.Energy[t][36].APlus, std::uint32_t(t * 1000 + 36));
    EXPECT_TRUE(meter_.Energy[t][36].IsRMinusMissing());
    ASSERT_EQ(meter_.DayEnergy[t].size(), dailyAndLoss ? 1u : 0u);
    EXPECT_EQ(meter_.LossEnergyReadTime[t], dailyAndLoss ? 45101 + t : 0);
    ASSERT_EQ(meter_.DayLossEnergy[t].size(), dailyAndLoss ? 2u : 0u);
    ASSERT_EQ(meter_.MonthEnergy[t].size(), monthly ? 1u : 0u);
    if (dailyAndLoss) {
      EXPECT_EQ(meter_.DayEnergy[t][0].RMinus, std::uint32_t(t + 3));
      EXPECT_EQ(meter_.LossEnergy[t][0].AMinus, std::uint32_t(5 + t));
      EXPECT_EQ(meter_.DayLossEnergy[t][1].Time, 44201 + t);
    }
    if (monthly) {
      EXPECT_EQ(meter_.MonthEnergy[t][0].Time, 44300 + t);
    }
  }
}

TEST_P(TDataFileVersions, TimeSettingsMainParametersAndIdentity) {
  EXPECT_EQ(meter_.TimeSettingsReadTime, 45002);
  EXPECT_EQ(meter_.WinterSwitchTime, 44500);
  EXPECT_EQ(meter_.TimeZone, 180);
  EXPECT_EQ(meter_.SeasonSwitchKind, 2);
  EXPECT_EQ(meter_.SummerTimeNow, 1);
  EXPECT_EQ(meter_.ParamsReadTime, 45003);
  EXPECT_EQ(meter_.Channel2SpeedIndex, 7);
  EXPECT_EQ(meter_.FirmwareMinor, 23u);
  EXPECT_EQ(meter_.PointName, QStringLiteral("Точка-1"));
  EXPECT_EQ(meter_.NewCommercialSliceInterval, 30u);
  EXPECT_EQ(meter_.NewTechnicalSliceInterval, 3u);
  EXPECT_EQ(meter_.RunTimeSinceReset, 123456u);
  EXPECT_EQ(meter_.ProductionDate, 43000);
  EXPECT_EQ(meter_.MaxPowerThreshold, 12.5);

  TDevInfo expected;
  if (old_) {
    // Family and type from their blocks, the word and the factory number from block 4.
    expected.Build(0x01020304, QStringLiteral("98765432109876543210"), 2, 1);
    EXPECT_EQ(meter_.DevInfo.GetFactoryNumber(), QStringLiteral("9876543210987"));
  } else {
    ASSERT_TRUE(expected.Assign(QByteArray("\x02\x01\x04\x03\x02\x01", 6) + "22112345678901" +
                                QByteArray("\x00\x00\x01\x10\x00\x20", 6)));
  }
  EXPECT_EQ(meter_.DevInfo.Bytes(), expected.Bytes());
  const QString features = meter_.DevInfo.GetFeatureList();
  EXPECT_EQ(meter_.HasRs485, !old_ && features.contains(QStringLiteral("RS485")) ? 1 : 0)
      << "the old layout sets no capability flag";
}

TEST_P(TDataFileVersions, RatiosJournalsAndSettingsBlocks) {
  // Older files hold doubles; they are rounded to float.
  EXPECT_EQ(meter_.CurrentRatio.Value, static_cast<float>(10.1));
  EXPECT_EQ(meter_.CurrentRatio.ReadTime, 45004);
  EXPECT_EQ(meter_.VoltageRatio.Value, static_cast<float>(100.3));
  EXPECT_EQ(meter_.Thresholds[17], static_cast<float>(1.1 * 17));
  EXPECT_EQ(meter_.ConnectionScheme, 2);
  EXPECT_EQ(meter_.DisplayMask, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(meter_.DisplayScrollPeriod, 7);
  EXPECT_EQ(meter_.DisplayReturnTime, 60u);

  const int journals = Versions[GetParam()].journals;
  for (int j = 0; j < TSchZovSc::JournalCount; ++j) {
    SCOPED_TRACE(j);
    ASSERT_EQ(meter_.Journals[j].size(), std::size_t(j < journals ? j % 3 : 0));
    if (j % 3 != 2 || j >= journals) continue;
    const TEventRecExt& r = meter_.Journals[j][1];
    EXPECT_EQ(r.EventTime, 44000 + j + 0.1);
    if (Above(tag_, "VerFile02.00")) {
      EXPECT_EQ(r.Summer, 1);
      EXPECT_EQ(r.Raw[98], std::uint8_t((j + 1 + 98) % 256));
      EXPECT_EQ(r.Flags, 1u);
    } else {
      // The 24-byte record: the second time stamp 2021-05-06 12:34:56 as second .. year, the event byte.
      const std::array<std::uint8_t, 7> data{56, 34, 12, 6, 5, 21, std::uint8_t(j)};
      EXPECT_TRUE(std::equal(data.begin(), data.end(), r.Raw.begin()));
      EXPECT_EQ(r.Raw[7], 0);
      EXPECT_EQ(r.Flags, 0u);
      EXPECT_EQ(r.Summer, 0);
    }
  }
}

TEST_P(TDataFileVersions, ProfilesSchedulesAndHolidays) {
  EXPECT_EQ(meter_.ProfileReadTime[0], 45009);
  EXPECT_EQ(meter_.ProfileReadTime[1], 45010);
  ASSERT_EQ(meter_.CommercialProfile.size(), 2u);
  ASSERT_EQ(meter_.TechnicalProfile.size(), 1u);
  const TPowerData& slice = meter_.CommercialProfile[1];
  EXPECT_EQ(slice.Counts[0], 11u);
  EXPECT_TRUE(slice.IsChannel4Missing());
  EXPECT_EQ(slice.Readings[0], 101.0);
  EXPECT_EQ(slice.OldCounters[0], 8.0) << "old slices: the uint32 at byte 96 becomes a double";
  EXPECT_EQ(slice.LossValue, old_ ? 0.0f : 0.5f);
  EXPECT_EQ(slice.SliceIndex, old_ ? 0 : 4);
  EXPECT_EQ(meter_.LossProfile.size(), Above(tag_, "VerFile02.03") ? 3u : 0u);

  for (int month = 1; month <= 12; ++month)
    for (int dayType = 0; dayType < 7; ++dayType)
      EXPECT_EQ(meter_.Tariffs.IsDayScheduleSet(month, dayType), (month + dayType) % 5 == 0);
  // The displayed copy, which the reports read, holds the loaded schedule.
  EXPECT_EQ(meter_.Tariffs.DisplayedSchedule[3][1].Tariffs[47], (4 + 1 + 47) % 8);
  EXPECT_EQ(meter_.Tariffs.EditedSchedule, meter_.Tariffs.DisplayedSchedule);
  ASSERT_EQ(meter_.Tariffs.EditedHolidays.size(), 2u);
  EXPECT_EQ(meter_.Tariffs.EditedHolidays[1].Date, EncodeDate(2005, 5, 9));
  EXPECT_EQ(meter_.Tariffs.EditedHolidays[1].Tariffs[24], 3);
}

TEST_P(TDataFileVersions, TheTailFromVerFile0204On) {
  if (!Above(tag_, "VerFile02.03")) {
    EXPECT_EQ(meter_.PkeSettingsReadTime, 0);
    EXPECT_EQ(meter_.GsmParams.ModuleReadTime, 0);
    EXPECT_TRUE(meter_.TuDescriptors1.empty());
    return;
  }
  ASSERT_EQ(meter_.PkeJournals[1].size(), 1u);
  EXPECT_EQ(meter_.PkeJournals[1][0].TimeMax, 45101.25);
  EXPECT_EQ(meter_.PkeJournals[1][0].TimeEnd, 45101.5);
  EXPECT_EQ(meter_.PkeJournals[1][0].MaxDeviation, 1.25);
  ASSERT_EQ(meter_.PkeDayArchive.size(), 1u);
  EXPECT_EQ(meter_.PkeDayArchive[0].DeviationTime[9], 10u);
  EXPECT_EQ(meter_.PkeCurrent[9], 4.5f);
  EXPECT_EQ(meter_.PkeNominalVoltage, 57.7);
  EXPECT_EQ(meter_.PkeVoltageThresholds[3], 187.0f);
  EXPECT_EQ(meter_.TitConnectionScheme, 3);
  ASSERT_EQ(meter_.TitParameters.size(), 1u);
  EXPECT_EQ(meter_.TitParameters[0].NominalValue, 57.7f);
  EXPECT_EQ(meter_.TitParameters[0].ValidLowThreshold, 0.25f);
  ASSERT_EQ(meter_.TitEvents.size(), 1u);
  EXPECT_EQ(meter_.TitEvents[0].Text, QStringLiteral("Событие"));
  EXPECT_EQ(meter_.TitEvents[0].Value, 12.75);

  const TParamsGSM& gsm = meter_.GsmParams;
  EXPECT_EQ(gsm.ModuleReadTime, 45204);
  EXPECT_EQ(gsm.ReadTime, 45204);
  EXPECT_EQ(gsm.ServerAddress, QStringLiteral("10.0.0.1"));
  EXPECT_EQ(gsm.InternetPassword, QStringLiteral("secret"));
  EXPECT_EQ(gsm.ResetTimeout.Days, 1);
  EXPECT_EQ(gsm.PhoneBook.Phones[4], QStringLiteral("555"));
  EXPECT_TRUE(gsm.PhoneBook.Phones[3].isEmpty());
  EXPECT_EQ(meter_.GsmModuleVersion, 0x0203);

  EXPECT_EQ(meter_.EthernetSettings.Value.Ports[1], 5001);
  EXPECT_EQ(meter_.EthernetSettings.ReadTime, 45205);
  EXPECT_EQ(meter_.ZigBeeSettings.Value.NetID, 0x1234);
  EXPECT_EQ(meter_.RelayZigBee.Value.Timeout, 200);
  EXPECT_EQ(meter_.RelayZigBee.ReadTime, 45208);
  ASSERT_EQ(meter_.TuDescriptors2.size(), 1u);
  EXPECT_EQ(meter_.TuDescriptors2[0].ActivePowerLimit, 1.5f);
  EXPECT_EQ(meter_.TsDebounce[19], 20u);

  const bool initiative = Above(tag_, "VerFile02.04");
  EXPECT_EQ(meter_.HasJournalInitiative, initiative ? 1 : 0) << "without a link the probe says no";
  EXPECT_EQ(meter_.EthernetInitiative.Value.Port, initiative ? 6000 : 0);
  EXPECT_EQ(meter_.GsmInitiative.ReadTime, initiative ? 45210 : 0);
  EXPECT_EQ(meter_.GsmInitiative.PhoneBook.Phones[4], initiative ? QStringLiteral("123456789012345") : QString());
  EXPECT_EQ(meter_.JournalInitiative.Value.Bits[5], initiative ? 0x03 : 0);
  EXPECT_EQ(meter_.JournalInitiative.ReadTime, initiative ? 45211 : 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TDataFileVersions, ::testing::Range(0, 7), [](const auto& info) {
  return std::string(Versions[info.param].file).substr(0, 13);
});

}  // namespace

}  // namespace schzovscdatafileversionstest
