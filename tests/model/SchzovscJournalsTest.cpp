// Event journals of the meter object against an emulated meter: which journals a family has, which
// record numbers are read, the record form the meter understands, the collected warnings, the
// user's cancel and the steps reported.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "MeterLineKit.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"

namespace schzovscjournalstest {

namespace {

using meterline::TRecordingSteps;
using zovemu::TEmuBytes;
using zovemu::TEmuJournalEvent;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuRecord;
using zovemu::TEmuReply;

constexpr std::uint8_t ClassEvents = 3;
constexpr std::uint8_t ClassLoss = 18;
constexpr int FirstLossRow = 45;
constexpr int Family0OnlyRow = 39;   // journal 40
constexpr int Family2OnlyRow = 40;   // journal 41
constexpr int JournalCountRow = 48;  // the first row past the table

const QString NotSupported = QStringLiteral("Ответ счетчика - Команда не поддерживается счетчиком");

const QString& Name(int row) {
  return EventJournalDescs[static_cast<std::size_t>(row)].Name;
}

bool IsLoss(int row) {
  return row >= FirstLossRow;
}

std::uint8_t ClassOf(int row) {
  return IsLoss(row) ? ClassLoss : ClassEvents;
}

std::uint8_t ObjectOf(int row) {
  return static_cast<std::uint8_t>(IsLoss(row) ? row - FirstLossRow + 1 : row + 1);
}

// (operation) of the requests for one journal row.
struct TOps {
  std::uint8_t count, recordV1, recordV2;
};

TOps OpsOf(int row) {
  return IsLoss(row) ? TOps{4, 5, 5} : TOps{7, 6, 8};
}

std::vector<std::uint8_t> Mask(std::initializer_list<int> rows) {
  std::vector<std::uint8_t> mask(6, 0);
  for (int row : rows) mask[static_cast<std::size_t>(row / 8)] |= static_cast<std::uint8_t>(1u << (row % 8));
  return mask;
}

/// Event k of a filled journal: its first stamp tells which record it is.
TEmuJournalEvent EventNumber(int k, int row) {
  TEmuJournalEvent event;
  event.first = {2024, 1 + k / 28 % 12, 1 + k % 28, 10, k % 60, 5, 0};
  event.second = {2024, 1 + k / 28 % 12, 1 + k % 28, 11, k % 60, 6, 0};
  if (IsLoss(row)) {
    zovemu::EmuPutF32(event.data, 1.5f);
    event.data.push_back(1);
    event.data.push_back(1);
  }
  return event;
}

TDateTime FirstStampOf(int k) {
  return EncodeDateTime(2024, 1 + k / 28 % 12, 1 + k % 28, 10, k % 60, 5, 0);
}

/// Whether a stored record is the meter's event k: most records keep its first stamp as their time;
/// restart and loss records keep the bytes of the answer, the stamp among them.
bool Holds(const TEventRecExt& record, int row, int family, int k) {
  if (RoundToMs(record.EventTime) == FirstStampOf(k)) return true;
  const TEmuJournalEvent event = EventNumber(k, row);
  const TEmuBytes stamp =
      family == 0 || family == 1 ? zovemu::EmuTime6(event.first) : zovemu::EmuCp56(event.first, false, false);
  return std::search(record.Raw.begin(), record.Raw.end(), stamp.begin(), stamp.end()) != record.Raw.end();
}

class TJournalRead : public meterline::TMeterLineTest {
 protected:
  void SetUp() override {
    TMeterLineTest::SetUp();
    meter_.ParamsReadTime = 45000;  // the parameter read is not the point here
    BeFamily(2);
  }

  void BeFamily(int family) {
    meter_.DevInfo.Build(0, QStringLiteral("00112233"), static_cast<std::uint8_t>(family), 0);
    line_.Meter([family](TEmuMeterState& m) { m.archives.journal.family = family; });
  }

  /// Journal `row` holds `count` events numbered from `firstNumber`.
  void Fill(int row, int count, std::uint32_t firstNumber = 0) {
    line_.Meter([=](TEmuMeterState& m) {
      auto& journal = m.archives.journal.journals[static_cast<std::size_t>(row)];
      journal.events.clear();
      for (int k = 0; k < count; ++k) journal.events.push_back(EventNumber(k, row));
      journal.firstNumber = firstNumber;
    });
  }

  bool Read(std::initializer_list<int> rows, TRecordingSteps* steps = nullptr) {
    const std::vector<std::uint8_t> mask = Mask(rows);
    return meter_.ReadJournals(mask, error_, steps);
  }

  /// The record numbers asked of journal `row` with operation `op`, in order.
  std::vector<std::uint32_t> Asked(int row, std::uint8_t op) const {
    std::vector<std::uint32_t> numbers;
    for (const TEmuRecord& r : line_.Emu().Requests()) {
      if (r.frame.classId != ClassOf(row) || r.frame.object != ObjectOf(row) || r.frame.operation != op)
        continue;
      std::uint32_t n = 0;
      for (std::size_t i = 0; i < r.frame.data.size() && i < 4; ++i)
        n |= std::uint32_t{r.frame.data[i]} << (8 * i);
      numbers.push_back(n);
    }
    return numbers;
  }

  int RequestsOf(int row) const {
    int n = 0;
    for (const TEmuRecord& r : line_.Emu().Requests())
      n += r.frame.classId == ClassOf(row) && r.frame.object == ObjectOf(row) ? 1 : 0;
    return n;
  }

  static std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t end) {
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = first; n < end; ++n) numbers.push_back(n);
    return numbers;
  }
};

// ---- Which record numbers a journal is read with, and what the bar learns ----

struct TRangeCase {
  const char* what;
  int family;
  int row;
  int events;
  std::uint32_t firstNumber;
  std::uint32_t wantFirst, wantEnd;
  int countRequests;
  int countStep;  // the bar's step for the count (none for an empty loss journal)
  int grown;      // the bar's maximum grows by this much
};

class TJournalRange : public TJournalRead, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(TJournalRange, ReadsTheRecordNumbersTheFamilyAndTheCountGive) {
  const TRangeCase& c = GetParam();
  BeFamily(c.family);
  Fill(c.row, c.events, c.firstNumber);
  TRecordingSteps steps;
  ASSERT_TRUE(Read({c.row}, &steps)) << error_.toStdString();

  const TOps ops = OpsOf(c.row);
  const std::uint8_t recordOp = c.family == 1 ? ops.recordV1 : ops.recordV2;
  EXPECT_EQ(Asked(c.row, recordOp), Range(c.wantFirst, c.wantEnd));
  EXPECT_EQ(static_cast<int>(Asked(c.row, ops.count).size()), c.countRequests);
  const auto& stored = meter_.Journals[static_cast<std::size_t>(c.row)];
  ASSERT_EQ(stored.size(), c.wantEnd - c.wantFirst);
  if (!stored.empty()) {
    // Record number n is the meter's event n - firstNumber.
    EXPECT_TRUE(Holds(stored.front(), c.row, c.family, int(c.wantFirst - c.firstNumber)));
    EXPECT_TRUE(Holds(stored.back(), c.row, c.family, int(c.wantEnd - 1 - c.firstNumber)));
  }
  EXPECT_EQ(steps.grown, c.grown);
  EXPECT_EQ(steps.advanced, c.countStep + int(c.wantEnd - c.wantFirst));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, TJournalRange,
    ::testing::Values(
        // Family 0 has no count request: records 0..31, whatever the journal holds.
        TRangeCase{"family0_fixed_32", 0, 0, 40, 0, 0, 32, 0, 1, 31},
        TRangeCase{"family0_only_journal", 0, Family0OnlyRow, 32, 0, 0, 32, 0, 1, 31},
        // Family 7 reads at most 32 of them; the bar still learns the count the meter gave.
        TRangeCase{"family7_capped", 7, 0, 50, 0, 0, 32, 1, 1, 50},
        TRangeCase{"family7_under_cap", 7, 3, 20, 0, 0, 20, 1, 1, 20},
        TRangeCase{"family2_all", 2, 0, 50, 0, 0, 50, 1, 1, 50},
        TRangeCase{"family1_first_form", 1, 2, 3, 0, 0, 3, 1, 1, 3},
        // A loss journal of 5 records whose newest index is 104: records 100..104.
        TRangeCase{"loss_5_of_104", 2, FirstLossRow, 5, 100, 100, 105, 1, 1, 104},
        TRangeCase{"loss_from_0", 2, FirstLossRow + 2, 3, 0, 0, 3, 1, 1, 2},
        TRangeCase{"empty", 2, 5, 0, 0, 0, 0, 1, 1, 0},
        TRangeCase{"loss_empty", 2, FirstLossRow + 1, 0, 0, 0, 0, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TJournalRead, AnEmptyJournalSaysSoAndAnEmptyLossJournalIsNotAskedItsNewestIndex) {
  Fill(5, 0);
  Fill(FirstLossRow, 0);
  TRecordingSteps steps;
  ASSERT_TRUE(Read({5, FirstLossRow}, &steps));
  const QString empty5 = QStringLiteral("Журнал : ") + Name(5) + QStringLiteral(" пуст.");
  const QString emptyLoss = QStringLiteral("Журнал : ") + Name(FirstLossRow) + QStringLiteral(" пуст.");
  EXPECT_EQ(steps.texts,
            (std::vector<QString>{QStringLiteral("Запрос колличества записей : ") + Name(5), empty5,
                                  QStringLiteral("Запрос колличества записей : ") + Name(FirstLossRow),
                                  emptyLoss}));
  EXPECT_EQ(CountOf({ClassLoss, 1, 3}), 0);
}

TEST_F(TJournalRead, CaptionsNameTheJournalAndTheRecordCountedFromOne) {
  Fill(0, 2);
  TRecordingSteps steps;
  ASSERT_TRUE(Read({0}, &steps));
  EXPECT_EQ(steps.texts,
            (std::vector<QString>{
                QStringLiteral("Запрос колличества записей : ") + Name(0),
                QStringLiteral("Запрос записи журнала [") + Name(0) + QStringLiteral("] с индексом 1"),
                QStringLiteral("Запрос записи журнала [") + Name(0) + QStringLiteral("] с индексом 2")}));
}

TEST_F(TJournalRead, ANeverReadMeterGetsTheParameterReadFirstWithoutExtraSteps) {
  SetIdentity(2, 0, QStringLiteral("00112233"));
  TRecordingSteps alone;
  ASSERT_TRUE(ReadParametersAlone(alone)) << error_.toStdString();

  Fill(0, 2);
  meter_.ParamsReadTime = 0;
  TRecordingSteps steps;
  ASSERT_TRUE(Read({0}, &steps)) << error_.toStdString();
  EXPECT_NE(meter_.ParamsReadTime, 0);
  EXPECT_EQ(steps.grown, alone.grown + 2);
  EXPECT_EQ(meter_.Journals[0].size(), 2u);
}

TEST_F(TJournalRead, AFailedParameterReadEndsTheJournalReadBeforeItsRequests) {
  Fill(0, 2);
  meter_.ParamsReadTime = 0;
  line_.Emu().AddRule(TEmuMatch::Any(), {TEmuReply::Answer(2)}, true);
  // How the parameter read reports its own failure is its business: a box, if it shows one.
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Read({0}));
  EXPECT_EQ(RequestsOf(0), 0);
  zovtest::Prompts().Clear();
}

// ---- Journals the family lacks and journals that fail: reported together, the others read ----

struct TMissingCase {
  const char* what;
  int family;
  int missingRow;
  int presentRow;
};

class TJournalMissing : public TJournalRead, public ::testing::WithParamInterface<TMissingCase> {};

TEST_P(TJournalMissing, IsReportedEmptiedAndTheOthersAreStillRead) {
  const TMissingCase& c = GetParam();
  BeFamily(c.family);
  Fill(c.presentRow, 32);
  Fill(c.missingRow, 3);
  meter_.Journals[static_cast<std::size_t>(c.missingRow)].resize(2);  // from an earlier read

  EXPECT_FALSE(Read({c.missingRow, c.presentRow}));
  EXPECT_EQ(error_, QStringLiteral("Внимание! Журнал ") + Name(c.missingRow) + QStringLiteral(": ") +
                        NotSupported + QStringLiteral(" \n"));
  EXPECT_TRUE(meter_.Journals[static_cast<std::size_t>(c.missingRow)].empty());
  EXPECT_EQ(RequestsOf(c.missingRow), 0);
  EXPECT_EQ(meter_.Journals[static_cast<std::size_t>(c.presentRow)].size(), 32u);
}

INSTANTIATE_TEST_SUITE_P(Journals, TJournalMissing,
                         ::testing::Values(TMissingCase{"family2_journal_on_family0", 0, Family2OnlyRow, 0},
                                           TMissingCase{"loss_journal_on_family0", 0, FirstLossRow, 1},
                                           TMissingCase{"family0_journal_on_family2", 2, Family0OnlyRow, 0},
                                           TMissingCase{"family2_journal_on_family7", 7, Family2OnlyRow + 1,
                                                        4}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(TJournalRead, FailingJournalsAreCollectedInOrderWithTheDriversTextAndLeftEmpty) {
  Fill(1, 2);
  Fill(2, 2);
  Fill(3, 2);
  // Journal 2's count is refused; journal 4's second record has gone.
  line_.Emu().AddRule(TEmuMatch::Op(ClassEvents, 2, 7), {TEmuReply::Answer(2)});
  line_.Emu().AddRule(TEmuMatch::Op(ClassEvents, 4, 8).Prefix({1, 0}), {TEmuReply::Answer(6)});

  EXPECT_FALSE(Read({1, 2, 3, Family0OnlyRow}));
  const QStringList lines = error_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << error_.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Внимание! Журнал ") + Name(1) +
                                  QStringLiteral(": Ответ счетчика - ")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Внимание! Журнал ") + Name(3) +
                                  QStringLiteral(": Ответ счетчика - ")));
  EXPECT_EQ(lines[2], QStringLiteral("Внимание! Журнал ") + Name(Family0OnlyRow) + QStringLiteral(": ") +
                          NotSupported + QStringLiteral(" "));
  EXPECT_TRUE(meter_.Journals[1].empty());
  EXPECT_EQ(meter_.Journals[2].size(), 2u);
  EXPECT_TRUE(meter_.Journals[3].empty());  // one record had come: nothing is stored
}

// ---- The record form: the second form first, the first form for meters that do not know it ----

struct TFormCase {
  const char* what;
  int family;
  bool meterKnowsV2;
  int kindBefore;
  int secondFormRequests;
  int firstFormRequests;
  int kindAfter;
};

class TJournalForm : public TJournalRead, public ::testing::WithParamInterface<TFormCase> {};

TEST_P(TJournalForm, FollowsWhatTheMeterAnsweredAndDecidesTheLaterClockReads) {
  const TFormCase& c = GetParam();
  BeFamily(c.family);
  line_.Meter([&](TEmuMeterState& m) { m.archives.journal.v2Known = c.meterKnowsV2; });
  Fill(0, 3);
  Fill(1, 2);
  meter_.TimeRequestKind = c.kindBefore;

  ASSERT_TRUE(Read({0, 1})) << error_.toStdString();
  EXPECT_EQ(static_cast<int>(Asked(0, 8).size() + Asked(1, 8).size()), c.secondFormRequests);
  EXPECT_EQ(static_cast<int>(Asked(0, 6).size() + Asked(1, 6).size()), c.firstFormRequests);
  EXPECT_EQ(meter_.TimeRequestKind, c.kindAfter);
  EXPECT_EQ(meter_.Journals[0].size(), 3u);
  EXPECT_EQ(meter_.Journals[1].size(), 2u);

  // The clock read that follows uses the form the journal read settled on.
  line_.Emu().ClearRequests();
  TDateTime meterTime = 0;
  bool summer = false;
  ASSERT_TRUE(meter_.ReadMeterTime(meterTime, summer, error_)) << error_.toStdString();
  const int iec = CountOf({5, 1, 8});
  const int plain = CountOf({5, 1, 1});
  EXPECT_EQ(iec, c.kindAfter == 1 ? 1 : 0);
  EXPECT_EQ(plain, c.kindAfter == 2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, TJournalForm,
    ::testing::Values(
        // An earlier choice of the older forms is forgotten: the journal read asks afresh.
        TFormCase{"second_form_answered", 2, true, 2, 5, 0, 1},
        // Answer 1 to the second form: the first form from then on, and the plain clock requests.
        TFormCase{"second_form_unknown", 2, false, 1, 1, 5, 2},
        TFormCase{"family7_second_form_unknown", 7, false, 0, 1, 5, 2},
        // Family 1 never tries the second form.
        TFormCase{"family1", 1, true, 1, 0, 5, 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TJournalRead, ASecondFormRefusedWithAnotherCodeEndsTheJournalAndKeepsTheNewerForms) {
  Fill(0, 3);
  line_.Emu().AddRule(TEmuMatch::Op(ClassEvents, 1, 8).Prefix({1, 0}), {TEmuReply::Answer(2)});
  EXPECT_FALSE(Read({0}));
  EXPECT_TRUE(Asked(0, 6).empty());
  EXPECT_EQ(meter_.TimeRequestKind, 1);
  EXPECT_TRUE(meter_.Journals[0].empty());
}

TEST_F(TJournalRead, ReadJournalRecordsLeavesTheStoredJournalOnFailure) {
  Fill(0, 3);
  meter_.Journals[0].resize(7);
  line_.Emu().AddRule(TEmuMatch::Op(ClassEvents, 1, 8).Prefix({2, 0}), {TEmuReply::Answer(6)});
  EXPECT_FALSE(meter_.ReadJournalRecords(0, 0, 3, error_));
  EXPECT_EQ(meter_.Journals[0].size(), 7u);
  EXPECT_TRUE(meter_.ReadJournalRecords(0, 1, 2, error_));
  EXPECT_EQ(meter_.Journals[0].size(), 1u);
  EXPECT_DOUBLE_EQ(RoundToMs(meter_.Journals[0][0].EventTime), FirstStampOf(1));
}

TEST_F(TJournalRead, ARowOutsideTheTableIsRefusedBeforeAnyRequest) {
  std::uint32_t first = 7;
  std::uint32_t end = 7;
  EXPECT_FALSE(meter_.ReadJournalCounts(JournalCountRow, error_, nullptr, first, end));
  EXPECT_EQ(error_, QStringLiteral("Значение вне допустимого диапазона: Номер журнала = 48"));
  EXPECT_EQ(end, 0u);
  EXPECT_FALSE(meter_.ReadJournalRecords(-1, 0, 1, error_));
  EXPECT_EQ(error_, QStringLiteral("Значение вне допустимого диапазона: Номер журнала = -1"));
  EXPECT_EQ(line_.Emu().RequestCount(), 0u);
}

// ---- The user's cancel stops the whole read at once ----

TEST_F(TJournalRead, ACancelDuringARecordStopsAtOnceAndLeavesTheLaterJournalsAlone) {
  Fill(0, 2);
  Fill(1, 3);
  Fill(2, 2);
  meter_.Journals[2].resize(4);
  CancelAt(TEmuMatch::Op(ClassEvents, 2, 8).Prefix({1, 0}));
  TRecordingSteps steps;

  EXPECT_FALSE(Read({0, 1, 2}, &steps));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_FALSE(error_.startsWith(QStringLiteral("Внимание!")));
  EXPECT_EQ(meter_.Journals[0].size(), 2u);
  EXPECT_TRUE(meter_.Journals[1].empty());
  EXPECT_EQ(meter_.Journals[2].size(), 4u);  // never reached
  EXPECT_EQ(RequestsOf(2), 0);
  EXPECT_EQ(steps.advanced, 1 + 2 + 1 + 1);
}

}  // namespace

}  // namespace schzovscjournalstest
