// Power quality of the meter object against an emulated meter: which meters have it, the deviation
// journals, the daily archive in both forms (with a meter that never says the list has ended), the
// current values and the settings, each stored only when complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MeterLineKit.h"
#include "driver/DriverCatalogueTexts.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"

namespace schzovscjournalspketest {

namespace {

using meterline::TRecordingSteps;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuPkeDay;
using zovemu::TEmuRecord;
using zovemu::TEmuReply;

constexpr std::uint8_t ClassPke = 12;
const QString Refusal = QStringLiteral("Режим ПКЭ не поддерживается счетчиком!");

class TPkeRead : public meterline::TMeterLineTest {
 protected:
  void SetUp() override {
    TMeterLineTest::SetUp();
    meter_.ParamsReadTime = 45000;  // the parameter read is not the point here
    BeMeter(2, 1, 0);
  }

  void BeMeter(int family, std::uint32_t major, std::uint32_t minor) {
    meter_.DevInfo.Build(0, QStringLiteral("00112233"), static_cast<std::uint8_t>(family), 0);
    meter_.FirmwareMajor = major;
    meter_.FirmwareMinor = minor;
  }

  /// The record numbers asked with (class 12, object, operation), in order.
  std::vector<int> Asked(std::uint8_t object, std::uint8_t operation) const {
    std::vector<int> numbers;
    for (const TEmuRecord& r : line_.Emu().Requests())
      if (r.frame.classId == ClassPke && r.frame.object == object && r.frame.operation == operation)
        numbers.push_back(r.frame.data.empty()
                              ? -1
                              : r.frame.data[0] | (r.frame.data.size() > 1 ? r.frame.data[1] << 8 : 0));
    return numbers;
  }

  void Days(std::vector<TEmuPkeDay> days, bool allKnown) {
    line_.Meter([&](TEmuMeterState& m) {
      m.archives.pke.days = std::move(days);
      m.archives.pke.dailyAllKnown = allKnown;
    });
  }

  static TEmuPkeDay Day(int n) {
    TEmuPkeDay day;
    day.day = static_cast<std::uint8_t>(1 + n % 28);
    day.month = static_cast<std::uint8_t>(1 + n / 28 % 12);
    day.year = 24;
    day.workTime = 80000 + static_cast<std::uint32_t>(n);
    for (std::size_t p = 0; p < day.deviation.size(); ++p)
      day.deviation[p] = static_cast<std::uint32_t>(100 * n + p);
    return day;
  }

  static std::vector<int> Range(int end) {
    std::vector<int> numbers;
    for (int n = 0; n < end; ++n) numbers.push_back(n);
    return numbers;
  }
};

// ---- Which meters keep power-quality data ----

struct TSupportCase {
  const char* what;
  int family;
  std::uint32_t major, minor;
  bool supported;
};

class TPkeSupport : public TPkeRead, public ::testing::WithParamInterface<TSupportCase> {};

TEST_P(TPkeSupport, DecidesEveryReadAndARefusedMeterIsNotAsked) {
  const TSupportCase& c = GetParam();
  BeMeter(c.family, c.major, c.minor);
  EXPECT_EQ(meter_.SupportsPke(), c.supported);
  const bool results[] = {meter_.ReadPkeCurrentData(error_), meter_.ReadPkeSettings(error_),
                          meter_.ReadPkeJournals(0x3FF, error_), meter_.ReadPkeDailyArchives(error_)};
  for (const bool result : results) EXPECT_EQ(result, c.supported) << error_.toStdString();
  if (!c.supported) {
    EXPECT_EQ(error_, Refusal);
    EXPECT_EQ(line_.Emu().RequestCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Pke, TPkeSupport,
                         ::testing::Values(TSupportCase{"family1_minor15", 1, 1, 15, false},
                                           TSupportCase{"family1_minor16", 1, 1, 16, true},
                                           TSupportCase{"family0_minor15", 0, 1, 15, false},
                                           TSupportCase{"family0_minor16", 0, 1, 16, true},
                                           // Families 0 and 1 are judged by the minor number alone.
                                           TSupportCase{"family0_major2_minor3", 0, 2, 3, false},
                                           TSupportCase{"family2_any", 2, 1, 0, true},
                                           TSupportCase{"family7_never", 7, 9, 99, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- A meter whose parameters were never read ----

TEST_F(TPkeRead, TheParameterReadRunsFirstAndBrings19StepsMore) {
  SetIdentity(2, 0, QStringLiteral("00112233"));
  TRecordingSteps alone;
  ASSERT_TRUE(ReadParametersAlone(alone)) << error_.toStdString();

  meter_.ParamsReadTime = 0;
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeCurrentData(error_, &steps)) << error_.toStdString();
  EXPECT_NE(meter_.ParamsReadTime, 0);
  EXPECT_EQ(steps.grown, alone.grown + 19);
  EXPECT_EQ(steps.advanced, alone.advanced + 1);
}

TEST_F(TPkeRead, AFailedParameterReadEndsThePowerQualityReadBeforeItsRequests) {
  meter_.ParamsReadTime = 0;
  line_.Emu().AddRule(TEmuMatch::Any(), {TEmuReply::Answer(2)}, true);
  // How the parameter read reports its own failure is its business: a box, if it shows one.
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter_.ReadPkeCurrentData(error_));
  EXPECT_TRUE(Asked(1, 9).empty());
  zovtest::Prompts().Clear();
}

// ---- Deviation journals ----

TEST_F(TPkeRead, ReadsTheSelectedJournalsAndReportsEachRequest) {
  for (auto& journal : meter_.PkeJournals) journal.resize(5);
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeJournals(0x201, error_, &steps)) << error_.toStdString();

  EXPECT_EQ(Asked(1, 6), (std::vector<int>{0, 1}));
  EXPECT_EQ(Asked(10, 6), (std::vector<int>{0, 1}));
  EXPECT_EQ(line_.Emu().RequestCount(), 6u);
  ASSERT_EQ(meter_.PkeJournals[0].size(), 2u);
  EXPECT_DOUBLE_EQ(meter_.PkeJournals[0][0].TimeBegin, EncodeDateTime(2024, 3, 8, 6, 10, 0, 0));
  EXPECT_DOUBLE_EQ(meter_.PkeJournals[0][1].TimeEnd, EncodeDateTime(2024, 3, 9, 6, 15, 0, 0));
  EXPECT_DOUBLE_EQ(meter_.PkeJournals[9][1].MaxDeviation, 11.5);
  for (int q = 1; q < 9; ++q) EXPECT_EQ(meter_.PkeJournals[std::size_t(q)].size(), 5u);

  const QString& first = PkeShortNames[0];
  EXPECT_EQ(std::vector<QString>(steps.texts.begin(), steps.texts.begin() + 3),
            (std::vector<QString>{
                QStringLiteral("Запрос колличества записей : ") + first,
                QStringLiteral("Запрос записи журнала [") + first + QStringLiteral("] с индексом 0"),
                QStringLiteral("Запрос записи журнала [") + first + QStringLiteral("] с индексом 1")}));
  EXPECT_EQ(steps.advanced, 6);
  EXPECT_EQ(steps.grown, 4);
}

TEST_F(TPkeRead, AnEmptyJournalKeepsWhatWasStoredAndAFailedOneStoresNothing) {
  line_.Meter([](TEmuMeterState& m) { m.archives.pke.journals[2].clear(); });
  line_.Emu().AddRule(TEmuMatch::Op(ClassPke, 4, 6).Prefix({1, 0}), {TEmuReply::Answer(2)});
  meter_.PkeJournals[2].resize(5);
  meter_.PkeJournals[3].resize(7);
  TRecordingSteps steps;

  EXPECT_FALSE(meter_.ReadPkeJournals(0x00E, error_, &steps));
  EXPECT_TRUE(error_.startsWith(QStringLiteral("Ответ счетчика - "))) << error_.toStdString();
  EXPECT_EQ(meter_.PkeJournals[1].size(), 2u);
  EXPECT_EQ(meter_.PkeJournals[2].size(), 5u);
  EXPECT_EQ(meter_.PkeJournals[3].size(), 7u);
  EXPECT_EQ(steps.grown, 2 + 2);
  EXPECT_EQ(steps.advanced, 1 + 2 + 1 + 1 + 1);
}

TEST_F(TPkeRead, ACancelDuringAJournalStopsTheReadWithTheCancelText) {
  meter_.PkeJournals[0].resize(3);
  CancelAt(TEmuMatch::Op(ClassPke, 1, 6).Prefix({1, 0}));
  EXPECT_FALSE(meter_.ReadPkeJournals(0x3, error_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(meter_.PkeJournals[0].size(), 3u);
  EXPECT_TRUE(Asked(2, 7).empty());
}

// ---- The daily archive ----

TEST_F(TPkeRead, TheAllValuesJournalIsReadDayByDay) {
  Days({Day(0), Day(1), Day(2)}, true);
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeDailyArchives(error_, &steps)) << error_.toStdString();
  EXPECT_EQ(Asked(1, 10), Range(3));
  EXPECT_TRUE(Asked(1, 8).empty());
  ASSERT_EQ(meter_.PkeDayArchive.size(), 3u);
  const TArhDayRecPKE& day = meter_.PkeDayArchive[2];
  EXPECT_DOUBLE_EQ(day.DayDate, EncodeDate(2024, 1, 3));
  EXPECT_EQ(day.WorkTime, 80002u);
  EXPECT_EQ(day.DeviationTime[9], 209u);
  EXPECT_EQ(steps.grown, 3);
  EXPECT_EQ(steps.advanced, 3);
  EXPECT_EQ(steps.texts.back(), QStringLiteral("Запрос записи суточного журнала всех ПКЭ с индексом 2"));
}

TEST_F(TPkeRead, WithoutTheAllValuesJournalTheDaysAreFoundWithValue1AndFilledValueByValue) {
  Days({Day(0), Day(1)}, false);
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeDailyArchives(error_, &steps)) << error_.toStdString();

  EXPECT_EQ(Asked(1, 8), Range(3));  // record 2 is answered 6: the list ends
  for (std::uint8_t value = 2; value <= 10; ++value) EXPECT_EQ(Asked(value, 8), Range(2));
  ASSERT_EQ(meter_.PkeDayArchive.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t p = 0; p < 10; ++p) EXPECT_EQ(meter_.PkeDayArchive[i].DeviationTime[p], 100 * i + p);
  EXPECT_DOUBLE_EQ(meter_.PkeDayArchive[1].DayDate, EncodeDate(2024, 1, 2));

  EXPECT_EQ(steps.grown, 256 - 256 + 20);
  EXPECT_EQ(steps.advanced, 3 + 18);
  const QString& last = PkeShortNames[9];
  EXPECT_EQ(steps.texts.front(), QStringLiteral("Запрос записи суточного журнала [") + PkeShortNames[0] +
                                     QStringLiteral("] с индексом 0"));
  EXPECT_EQ(steps.texts.back(),
            QStringLiteral("Запрос записи суточного журнала [") + last + QStringLiteral("] с индексом 1"));
}

TEST_F(TPkeRead, AMeterThatNeverEndsTheDailyListIsAskedUpToRecord255) {
  // The driver's pauses before each request pass on the kit's test clock: a walk of 2560 requests
  // spends no real time in them.
  std::vector<TEmuPkeDay> days;
  for (int n = 0; n < 300; ++n) days.push_back(Day(n));
  Days(days, false);
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeDailyArchives(error_, &steps)) << error_.toStdString();

  EXPECT_EQ(Asked(1, 8), Range(256));
  EXPECT_EQ(Asked(10, 8), Range(256));
  ASSERT_EQ(meter_.PkeDayArchive.size(), 256u);
  EXPECT_EQ(meter_.PkeDayArchive[255].DeviationTime[9], 25509u);
  EXPECT_EQ(steps.grown, 2560);
  EXPECT_EQ(steps.advanced, 2560);
}

TEST_F(TPkeRead, NoDayFoundIsAnEmptyArchive) {
  Days({}, false);
  meter_.PkeDayArchive.resize(4);
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeDailyArchives(error_, &steps));
  EXPECT_TRUE(meter_.PkeDayArchive.empty());
  EXPECT_EQ(steps.grown, 256);
  EXPECT_EQ(steps.advanced, 1);
}

struct TDailyFailure {
  const char* what;
  bool allKnown;
  TEmuMatch match;
};

class TPkeDailyFailure : public TPkeRead, public ::testing::WithParamInterface<TDailyFailure> {};

TEST_P(TPkeDailyFailure, EndsTheReadAndKeepsTheStoredArchive) {
  const TDailyFailure& c = GetParam();
  Days({Day(0), Day(1)}, c.allKnown);
  line_.Emu().AddRule(c.match, {TEmuReply::Answer(2)});
  meter_.PkeDayArchive.resize(4);
  EXPECT_FALSE(meter_.ReadPkeDailyArchives(error_));
  EXPECT_TRUE(error_.startsWith(QStringLiteral("Ответ счетчика - "))) << error_.toStdString();
  EXPECT_EQ(meter_.PkeDayArchive.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Pke, TPkeDailyFailure,
    ::testing::Values(TDailyFailure{"count_refused", true, TEmuMatch::Op(ClassPke, 1, 11)},
                      TDailyFailure{"all_values_day_1", true, TEmuMatch::Op(ClassPke, 1, 10).Prefix({1})},
                      TDailyFailure{"value1_day_1", false, TEmuMatch::Op(ClassPke, 1, 8).Prefix({1})},
                      TDailyFailure{"value5_day_1", false, TEmuMatch::Op(ClassPke, 5, 8).Prefix({1})}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Current values and settings ----

TEST_F(TPkeRead, CurrentValuesAreStoredWithTheirReadTime) {
  TRecordingSteps steps;
  const TDateTime before = Clock().Now();
  ASSERT_TRUE(meter_.ReadPkeCurrentData(error_, &steps)) << error_.toStdString();
  const TDateTime after = Clock().Now();
  const auto expected = line_.Meter().archives.pke.current;
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), std::begin(meter_.PkeCurrent)));
  EXPECT_GE(meter_.PkeCurrentReadTime, before);
  EXPECT_LE(meter_.PkeCurrentReadTime, after);
  EXPECT_EQ(steps.texts, (std::vector<QString>{QStringLiteral("Запрос текущих данных ПКЭ")}));
  EXPECT_EQ(steps.advanced, 1);

  line_.Emu().AddRule(TEmuMatch::Op(ClassPke, 1, 9), {TEmuReply::Answer(2)});
  meter_.PkeCurrentReadTime = 0;
  meter_.PkeCurrent[0] = -1;
  EXPECT_FALSE(meter_.ReadPkeCurrentData(error_));
  EXPECT_EQ(meter_.PkeCurrentReadTime, 0);
  EXPECT_EQ(meter_.PkeCurrent[0], -1);
}

TEST_F(TPkeRead, SettingsAreStoredOnlyWhenAllFourCame) {
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.ReadPkeSettings(error_, &steps)) << error_.toStdString();
  const auto pke = line_.Meter().archives.pke;
  EXPECT_DOUBLE_EQ(meter_.PkeNominalVoltage, pke.nominalVoltage);
  EXPECT_EQ(meter_.PkeAveragingF, pke.averagingF);
  EXPECT_EQ(meter_.PkeAveragingU, pke.averagingU);
  EXPECT_TRUE(std::equal(pke.frequencyThresholds.begin(), pke.frequencyThresholds.end(),
                         std::begin(meter_.PkeFrequencyThresholds)));
  EXPECT_TRUE(std::equal(pke.voltageThresholds.begin(), pke.voltageThresholds.end(),
                         std::begin(meter_.PkeVoltageThresholds)));
  EXPECT_NE(meter_.PkeSettingsReadTime, 0);
  EXPECT_EQ(steps.texts, (std::vector<QString>{QStringLiteral("Запрос номинального напряжения"),
                                               QStringLiteral("Запрос времени усреднения"),
                                               QStringLiteral("Запрос порогов по частоте"),
                                               QStringLiteral("Запрос порогов по напряжению")}));
  EXPECT_EQ(steps.advanced, 4);

  TSchZovSc fresh;
  fresh.Driver = &line_.Drv();
  fresh.Address = meterline::MeterAddress;
  fresh.ParamsReadTime = 45000;
  fresh.DevInfo = meter_.DevInfo;
  line_.Emu().AddRule(TEmuMatch::Op(9, 49, 1), {TEmuReply::Answer(2)});
  EXPECT_FALSE(fresh.ReadPkeSettings(error_));
  EXPECT_EQ(fresh.PkeNominalVoltage, 0);
  EXPECT_EQ(fresh.PkeAveragingF, 0u);
  EXPECT_EQ(fresh.PkeFrequencyThresholds[0], 0);
  EXPECT_EQ(fresh.PkeSettingsReadTime, 0);
}

}  // namespace

}  // namespace schzovscjournalspketest
