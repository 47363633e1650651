// The combined read of a meter's selected data: every chosen part in order, the profiles only for
// meters other than family 7, and the first failing step ending it.

#include "SchzovscProfileKit.h"

namespace profiletest {
namespace schzovscselecteddatatest {

namespace {

const TEmuKey IdentityKey{9, 2, 1};

class TSelectedData : public TProfileLine {
 protected:
  bool Read(bool profiles, bool tariffs) {
    return meter_.ReadSelectedData(1 << 8, {}, true, true, tariffs, profiles, profiles, At(2024, 6, 12, 10),
                                   At(2024, 6, 12, 12), error_, &steps_);
  }
};

TEST_F(TSelectedData, ReadsEveryChosenPartWithTheProfiles) {
  SetIdentity(0, 0, QStringLiteral("0123456789"));
  ASSERT_TRUE(Read(true, false)) << error_.toStdString();
  EXPECT_NE(meter_.ParamsReadTime, 0);
  EXPECT_NE(meter_.TimeSettingsReadTime, 0);
  EXPECT_NE(meter_.ThresholdsReadTime, 0);
  EXPECT_NE(meter_.InstantReadTime, 0);
  EXPECT_NE(meter_.EnergyReadTime[8], 0);
  // 10:00 to 12:00 in slices of 30 and of 15 minutes; the loss profile has none by time.
  EXPECT_EQ(meter_.CommercialProfile.size(), 5u);
  EXPECT_EQ(meter_.TechnicalProfile.size(), 9u);
  EXPECT_TRUE(meter_.LossProfile.empty());
  EXPECT_GT(CountOf(IdentityKey), 0);
}

TEST_F(TSelectedData, FamilySevenReadsNoProfile) {
  SetIdentity(7, 0, Q92FactoryNumber(true));
  // The parameter read may warn about this emulated meter's production date; that is not the point.
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  ASSERT_TRUE(Read(true, false)) << error_.toStdString();
  zovtest::Prompts().Clear();
  EXPECT_TRUE(meter_.CommercialProfile.empty());
  EXPECT_EQ(CountOf(ByTimeKey) + CountOf(ByTimeV1Key) + CountOf({4, 2, 8}) + CountOf({4, 2, 11}), 0);
}

TEST_F(TSelectedData, TheFirstFailingStepEndsTheRead) {
  SetIdentity(0, 0, QStringLiteral("0123456789"));
  // The clock request of the time settings fails.
  line_.Emu().AddRule(TEmuMatch::Op(std::get<0>(ClockKey), std::get<1>(ClockKey), std::get<2>(ClockKey)),
                      {TEmuReply::Answer(5)}, true);
  EXPECT_FALSE(Read(true, true));
  EXPECT_FALSE(error_.isEmpty());
  EXPECT_EQ(meter_.InstantReadTime, 0);
  EXPECT_EQ(CountOf(ByTimeKey), 0);
}

}  // namespace

}  // namespace schzovscselecteddatatest
}  // namespace profiletest
