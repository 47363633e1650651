// The capability probes a data file load sends through the meter's channel: none without a link,
// the same requests as the probes alone with one, and the user's cancel ending the probe under way
// while the load goes on.

#include <gtest/gtest.h>

#include "DataFileKit.h"
#include "MeterLineKit.h"

namespace schzovscdatafileprobestest {

namespace {

using meterline::MeterAddress;

/// The probe flags in the order the load sets them.
const TSchZovSc::TFlagMember ProbeFlags[] = {&TSchZovSc::HasJournalInitiative, &TSchZovSc::HasModbusTs,
                                             &TSchZovSc::HasModbusTu,          &TSchZovSc::HasGsmInitiative,
                                             &TSchZovSc::HasEthernetInitiative, &TSchZovSc::HasDisplayWithRatios};

class TDataFileProbes : public meterline::TMeterLineTest {
 protected:
  /// A fixture file for meter 1: the layout before the file carried its own journal-initiative flag,
  /// a family-2 identity (which also has the display probe).
  static std::vector<std::uint8_t> File() {
    std::vector<std::uint8_t> file = datafiletest::Fixture(QStringLiteral("version_02_04.dat"));
    if (file.size() > 13) file[13] = MeterAddress;
    return file;
  }
  /// The requests the six probes send by themselves, oldest first (several share one key and
  /// differ in their data).
  std::vector<zovemu::TEmuRecord> ProbesAlone() {
    TSchZovSc reference;
    EXPECT_TRUE(reference.LoadDataBytes(File()));
    line_.Emu().ClearRequests();
    reference.Driver = &line_.Drv();
    reference.ProbeJournalInitiative();
    reference.ProbeTsModule();
    reference.ProbeTuModule();
    reference.ProbeGsmInitiative();
    reference.ProbeEthernetInitiative();
    reference.ProbeDisplayWithRatios();
    std::vector<zovemu::TEmuRecord> requests = line_.Emu().Requests();
    line_.Emu().ClearRequests();
    return requests;
  }
  static std::vector<zovemu::TEmuKey> Keys(const std::vector<zovemu::TEmuRecord>& requests) {
    std::vector<zovemu::TEmuKey> keys;
    for (const auto& r : requests) keys.emplace_back(r.frame.classId, r.frame.object, r.frame.operation);
    return keys;
  }
  std::vector<std::uint8_t> Flags() const {
    std::vector<std::uint8_t> flags;
    for (const auto flag : ProbeFlags) flags.push_back(meter_.*flag);
    return flags;
  }
};

TEST_F(TDataFileProbes, WithTheChannelClosedEveryProbeIsFalseAtOnceAndTheFileGivesTheJournalFlag) {
  line_.Drv().SetActive(false);
  ASSERT_FALSE(line_.Drv().IsActive());
  for (const auto flag : ProbeFlags) meter_.*flag = 1;
  ASSERT_TRUE(meter_.LoadDataBytes(File()));
  EXPECT_EQ(Flags(), std::vector<std::uint8_t>(6, 0));
  EXPECT_EQ(line_.Emu().RequestCount(), 0u);
  EXPECT_FALSE(line_.Drv().IsActive()) << "the load never opens the channel";

  std::vector<std::uint8_t> current = datafiletest::Fixture(QStringLiteral("version_02_05.dat"));
  current[13] = MeterAddress;
  ASSERT_TRUE(meter_.LoadDataBytes(current));
  EXPECT_EQ(meter_.HasJournalInitiative, 1);
}

TEST_F(TDataFileProbes, WithTheChannelOpenTheLoadSendsTheProbesAndKeepsTheirAnswers) {
  const std::vector<zovemu::TEmuRecord> alone = ProbesAlone();
  ASSERT_GE(alone.size(), 6u);
  ASSERT_TRUE(meter_.LoadDataBytes(File()));
  const std::vector<zovemu::TEmuRecord> sent = line_.Emu().Requests();
  ASSERT_EQ(Keys(sent), Keys(alone));
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].frame.data, alone[i].frame.data) << i;
  // Each flag is what the same probe answers by itself.
  TSchZovSc reference;
  ASSERT_TRUE(reference.LoadDataBytes(File()));
  reference.Driver = &line_.Drv();
  const bool answers[] = {reference.ProbeJournalInitiative(),  reference.ProbeTsModule(),
                          reference.ProbeTuModule(),           reference.ProbeGsmInitiative(),
                          reference.ProbeEthernetInitiative(), reference.ProbeDisplayWithRatios()};
  for (std::size_t i = 0; i < std::size(answers); ++i) EXPECT_EQ(Flags()[i], answers[i] ? 1 : 0) << i;
}

TEST_F(TDataFileProbes, CancelEndsTheProbeUnderWayTheLaterOnesAreNotSentAndTheLoadCompletes) {
  const std::vector<zovemu::TEmuRecord> alone = ProbesAlone();
  ASSERT_EQ(alone.size(), 6u);
  // The fourth probe (GSM initiative) is the first whose request the meter can tell from the
  // earlier ones by its data; it gets no answer until the user cancels.
  const zovemu::TEmuFrame& fourth = alone[3].frame;
  ASSERT_FALSE(fourth.data.empty());
  CancelAt({fourth.classId, fourth.object, fourth.operation}, fourth.data);
  ASSERT_TRUE(meter_.LoadDataBytes(File()));
  const std::vector<zovemu::TEmuRecord> sent = line_.Emu().Requests();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3].frame.data, fourth.data);
  EXPECT_EQ(meter_.HasGsmInitiative, 0);
  EXPECT_EQ(meter_.HasEthernetInitiative, 0);
  EXPECT_EQ(meter_.HasDisplayWithRatios, 0);
  EXPECT_EQ(meter_.ParamsReadTime, 45003) << "the file's data are in place";
}

}  // namespace

}  // namespace schzovscdatafileprobestest
