// The event-journal panel's exchanges against the meter emulator on a pseudo-terminal, as the user
// makes them: the journal query (nothing ticked, a ticked and a highlighted journal, a journal the
// family lacks, a cancel part-way) and the four service queries, the by-index read with its entries
// refused before anything is sent.

#include <gtest/gtest.h>

#include "model/AllchannelsLineKit.h"
#include "panels/EventArhUnitKit.h"
#include "panels/PanelKit.h"
#include "platform/ApplicationTitle.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/EmuRequestKeys.h"

namespace eventarhunitlinetest {

namespace {

using namespace eventpanel;
using paneltest::Match;
using zovemu::TEmuKey;
using zovemu::TEmuReply;

using zovemu::CloseSessionKey;
using zovemu::OpenSessionKey;
constexpr std::uint8_t ClassEvents = 3;
constexpr std::uint8_t ByIndexOp = 10;
const QString QueryCaption = QStringLiteral("Запрос журнала событий");

class EventArhUnitLine : public paneltest::TPanelLine {
 protected:
  EventArhUnitLine() : ui_(panel_) {
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.AddMeter(2);
    emu_.AddMeter(2);
    Select(0);
    Identify(Meter(0), 2);
    Identify(Meter(1), 2);
    panel_.show();
  }

  TSchZovSc& Meter(int index) { return *list_.CurrentChannel->Meters[static_cast<std::size_t>(index)]; }
  void Select(int index) {
    list_.SelectNodeByData(&Meter(index));
    panel_.CurrentObjectChanged();
  }
  /// The emulated meter's journal `row`: `count` events, the first with ring index `firstIndex`.
  void MeterJournal(int row, int count, std::uint16_t firstIndex = 0, std::uint16_t volume = 500) {
    emu_.UpdateMeter(modeltest::Meter, [=](zovemu::TEmuMeterState& state) {
      zovemu::TEmuJournal& journal = state.archives.journal.journals[static_cast<std::size_t>(row)];
      const zovemu::TEmuJournalEvent pattern = journal.events.front();
      journal.events.assign(static_cast<std::size_t>(count), pattern);
      for (int k = 0; k < count; ++k) journal.events[static_cast<std::size_t>(k)].first.second = k % 60;
      journal.firstIndex = firstIndex;
      journal.volume = volume;
    });
  }
  /// Requests to journal `row` (any operation).
  int JournalRequests(int row) const {
    int n = 0;
    for (const TEmuKey& key : Keys())
      n += std::get<0>(key) == ClassEvents && std::get<1>(key) == row + 1 && std::get<2>(key) != 9 ? 1 : 0;
    return n;
  }
  std::vector<zovemu::TEmuRecord> ByIndexRequests() const {
    std::vector<zovemu::TEmuRecord> found;
    for (const auto& record : emu_.Requests())
      if (record.frame.classId == ClassEvents && record.frame.operation == ByIndexOp) found.push_back(record);
    return found;
  }
  bool RunEnded() const {
    return progress_.Position() == 0 && !progress_.Visible() && progress_.OwnerEnabled();
  }
  /// The texts of the boxes shown since the last call, as "caption|text".
  QStringList TakeBoxes() {
    QStringList texts;
    for (const auto& box : prompt_.Boxes()) texts << box.caption + QLatin1Char('|') + box.text;
    prompt_.Clear();
    return texts;
  }
  static QString Plain(const QString& text) { return ApplicationTitle() + QLatin1Char('|') + text; }

  TEventArhForm panel_;
  TEventControls ui_;
};

TEST_F(EventArhUnitLine, NothingTickedOpensAndClosesTheSessionAndReadsNoJournal) {
  ui_.Click("QEventButton");
  EXPECT_EQ(Keys(), (std::vector<TEmuKey>{OpenSessionKey, CloseSessionKey}));
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Обмен со счетчиком"));
}

TEST_F(EventArhUnitLine, ATickedJournalIsReadAndTheHighlightedUntickedOneKeepsItsRecords) {
  const std::vector<TEventRecExt> kept = {TuRecord(1), TuRecord(2), TuRecord(3)};
  Meter(0).Journals[TuCommandRow] = kept;
  MeterJournal(TwoStampRow, 4);
  ui_.Highlight(TuCommandRow);
  ui_.Tick(TwoStampRow);
  ui_.Click("QEventButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(Keys().back(), CloseSessionKey);
  EXPECT_EQ(Meter(0).Journals[TuCommandRow], kept);
  EXPECT_EQ(JournalRequests(TuCommandRow), 0);
  EXPECT_EQ(Meter(0).Journals[TwoStampRow].size(), 4u);
  EXPECT_EQ(ui_.count->text(), QStringLiteral("3"));
  // The user looks at what came: the two-stamp journal in two columns.
  ui_.Highlight(TwoStampRow);
  EXPECT_EQ(ui_.count->text(), QStringLiteral("4"));
  EXPECT_EQ(ui_.grid->columnCount(), 2);
  EXPECT_NE(ui_.Cell(4, 1), QString());
  // The second meter has read nothing.
  Select(1);
  EXPECT_EQ(ui_.count->text(), QStringLiteral("0"));
}

TEST_F(EventArhUnitLine, AJournalTheFamilyLacksStaysInTheListAndIsReportedInTheBox) {
  int lacking = -1;
  for (int row = 0; row < EventJournalCount && lacking < 0; ++row)
    if (EventJournalDescs[static_cast<std::size_t>(row)].SeriesMark == 1) lacking = row;
  ASSERT_GE(lacking, 0);
  ui_.Tick(lacking);
  ui_.Tick(TwoStampRow);
  ui_.Highlight(lacking);
  ExpectBox();
  ui_.Click("QEventButton");
  const QStringList boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QueryCaption + QLatin1Char('|'))) << boxes[0].toStdString();
  EXPECT_EQ(JournalRequests(lacking), 0);
  EXPECT_EQ(ui_.list->item(lacking)->checkState(), Qt::Checked);
  EXPECT_EQ(ui_.count->text(), QStringLiteral("0"));
  EXPECT_EQ(Meter(0).Journals[TwoStampRow].size(), 2u);
  // No close after a failed read.
  EXPECT_NE(Keys().back(), CloseSessionKey);
  EXPECT_TRUE(RunEnded());
}

TEST_F(EventArhUnitLine, ACancelPartWayShowsNoBoxAndTheJournalsNotReachedKeepTheirLists) {
  const std::vector<TEventRecExt> kept = {TuRecord(4)};
  Meter(0).Journals[2] = kept;
  Meter(0).Journals[1] = kept;
  for (int row : {0, 1, 2}) ui_.Tick(row);
  zovemu::TEmuMatch second;
  second.classId = ClassEvents;
  second.object = 2;
  CancelAt(second);
  ui_.Click("QEventButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(Meter(0).Journals[0].size(), 2u);
  EXPECT_EQ(Meter(0).Journals[2], kept);
  EXPECT_EQ(JournalRequests(2), 0);
  EXPECT_TRUE(RunEnded());
}

TEST_F(EventArhUnitLine, VolumeAndStateAreThoseOfTheHighlightedJournal) {
  MeterJournal(6, 7, 0, 777);
  ui_.Highlight(6);
  ExpectBox();
  ui_.Click("Button1");
  EXPECT_EQ(TakeBoxes(), QStringList{Plain(QStringLiteral("Объем архива 777\r\nЧисло записей 7"))});
  EXPECT_EQ(Keys().back(), CloseSessionKey);
  EXPECT_EQ(progress_.Text(), QStringLiteral("Запрос объема архива : ") + EventJournalDescs[6].Name);
  ExpectBox();
  ui_.Click("Button2");
  EXPECT_EQ(TakeBoxes(), QStringList{Plain(QStringLiteral(
                             "Текущий индекс 6\r\nЧисло записей 7\r\nСостояние текущей записи 1"))});
  EXPECT_TRUE(RunEnded());
}

TEST_F(EventArhUnitLine, AFailedServiceQueryIsShownAsInformationAlsoAfterACancel) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "answer code");
    if (cancel)
      CancelAt(zovemu::TEmuMatch::Op(ClassEvents, 1, 9));
    else
      emu_.AddRule(zovemu::TEmuMatch::Op(ClassEvents, 1, 9), {TEmuReply::Answer(5)});
    ExpectBox();
    ui_.Click("Button2");
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
    EXPECT_EQ(boxes[0].caption, QueryCaption);
    EXPECT_EQ(boxes[0].text.contains(OperationCancelledText), cancel);
    EXPECT_NE(Keys().back(), CloseSessionKey);
    EXPECT_TRUE(RunEnded());
    emu_.SetObserver({});
    emu_.ClearRules();
  }
}

TEST_F(EventArhUnitLine, TheStatesOfAllJournalsTakeASecondBoxAfterTheTwentyFifth) {
  struct TCase {
    int states;
    int firstBoxEntries;
    int secondBoxEntries;  // -1: no second box
  };
  for (const TCase c : {TCase{24, 24, -1}, TCase{25, 25, 0}, TCase{26, 25, 1}, TCase{30, 25, 5}}) {
    SCOPED_TRACE(c.states);
    zovemu::TEmuBytes answer;
    for (int k = 0; k < c.states; ++k)
      answer.insert(answer.end(), {static_cast<std::uint8_t>(k), 0, static_cast<std::uint8_t>(k + 1), 0, 1});
    emu_.AddRule(zovemu::TEmuMatch::Op(ClassEvents, 1, 11), {TEmuReply::Answer(0, answer)});
    const int boxCount = c.secondBoxEntries < 0 ? 1 : 2;
    for (int b = 0; b < boxCount; ++b) ExpectBox();
    ui_.Click("Button3");
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), boxCount);
    EXPECT_TRUE(boxes[0].startsWith(Plain(QStringLiteral("Число архивов : %1\r\n").arg(c.states))));
    EXPECT_EQ(boxes[0].count(QStringLiteral("  Индекс текущей записи : ")), c.firstBoxEntries);
    // Entry k is labelled with row k and carries the k-th state.
    EXPECT_TRUE(boxes[0].contains(EventJournalDescs[3].Name +
                                  QStringLiteral("\r\n  Индекс текущей записи : 3 Число записей : 4 "
                                                 "Состояние самой свежей записи 1")));
    if (boxCount == 2) {
      EXPECT_EQ(boxes[1].count(QStringLiteral("  Индекс текущей записи : ")), c.secondBoxEntries);
    }
    EXPECT_EQ(Keys().back(), CloseSessionKey);
    emu_.ClearRules();
  }
}

TEST_F(EventArhUnitLine, ByIndexReadsTheEnteredRecordsFromTheOfferedStart) {
  struct TCase {
    const char* name;
    int records;
    std::uint16_t firstIndex;
    const char* offeredStart;
    const char* count;
    zovemu::TEmuBytes sent;
  };
  const TCase cases[] = {{"from 0", 8, 0, "0", "5", {0, 0, 5}},
                         // Current index 5 after a wrap: the oldest of 100 records is 65442.
                         {"wrapped", 100, 65442, "65442", "10", {0xA2, 0xFF, 10}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeterJournal(TwoStampRow, c.records, c.firstIndex);
    emu_.ClearRequests();
    ExpectBox();
    prompt_.QueueText(QLatin1String(c.count));
    prompt_.QueueText(QLatin1String(c.offeredStart));
    ui_.Click("Button4");
    const auto& records = prompt_.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text.section(QStringLiteral("\r\n"), 1, 1),
              QStringLiteral("Число записей %1").arg(c.records));
    EXPECT_EQ(records[1].caption, QStringLiteral("Ввод колличества записей для запроса"));
    EXPECT_EQ(records[1].value, QString::number(c.records));
    EXPECT_EQ(records[2].caption, QStringLiteral("Ввод индекса для запроса"));
    EXPECT_EQ(records[2].value, QLatin1String(c.offeredStart));
    prompt_.Clear();
    const auto sent = ByIndexRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].frame.data, c.sent);
    EXPECT_EQ(Meter(0).Journals[TwoStampRow].size(), static_cast<std::size_t>(c.sent[2]));
    EXPECT_EQ(Keys().back(), CloseSessionKey);
    EXPECT_EQ(ui_.count->text(), QString::number(c.sent[2]));
    EXPECT_TRUE(RunEnded());
  }
}

TEST_F(EventArhUnitLine, ByIndexEntriesThatDoNotFitTheirFieldOrAreCancelledSendNothing) {
  MeterJournal(TwoStampRow, 8);
  const std::vector<TEventRecExt> kept = {TuRecord(5)};
  Meter(0).Journals[TwoStampRow] = kept;
  struct TCase {
    const char* name;
    std::optional<QString> count;  // nullopt: Cancel
    std::optional<QString> start;  // asked only after an accepted count
    QString refused;               // the text of the warning, empty for none
  };
  const TCase cases[] = {
      {"count 300", QStringLiteral("300"), {}, QStringLiteral("300")},
      {"count 0", QStringLiteral("0"), {}, QStringLiteral("0")},
      {"count -3", QStringLiteral("-3"), {}, QStringLiteral("-3")},
      {"count abc", QStringLiteral("abc"), {}, QStringLiteral("abc")},
      {"count cancelled", std::nullopt, {}, QString()},
      {"start 70000", QStringLiteral("5"), QStringLiteral("70000"), QStringLiteral("70000")},
      {"start -3", QStringLiteral("5"), QStringLiteral("-3"), QStringLiteral("-3")},
      {"start abc", QStringLiteral("5"), QStringLiteral("abc"), QStringLiteral("abc")},
      {"start cancelled", QStringLiteral("5"), std::nullopt, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    ExpectBox();
    c.count ? prompt_.QueueText(*c.count) : prompt_.QueueInputCancel();
    const bool startAsked = c.count && c.refused != *c.count;
    if (startAsked) c.start ? prompt_.QueueText(*c.start) : prompt_.QueueInputCancel();
    if (!c.refused.isEmpty()) ExpectBox();
    ui_.Click("Button4");
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_EQ(boxes.size(), c.refused.isEmpty() ? 1u : 2u);
    if (!c.refused.isEmpty()) {
      EXPECT_EQ(boxes[1].icon, TPromptIcon::Warning);
      EXPECT_EQ(boxes[1].caption + QLatin1Char('|') + boxes[1].text,
                QueryCaption + QStringLiteral("|Недопустимое значение: ") + c.refused);
    }
    EXPECT_TRUE(ByIndexRequests().empty());
    EXPECT_EQ(Keys().back(), CloseSessionKey);
    EXPECT_EQ(Meter(0).Journals[TwoStampRow], kept);
    EXPECT_TRUE(RunEnded());
  }
}

TEST_F(EventArhUnitLine, ByIndexOnAnEmptyJournalShowsTheStateAndNoEntryBox) {
  MeterJournal(TwoStampRow, 0);
  struct TCase {
    const char* name;
    std::vector<TEventRecExt> stored;
    bool emptyBox;
  };
  for (const TCase& c : {TCase{"records stored", {TuRecord(6)}, false}, TCase{"nothing stored", {}, true}}) {
    SCOPED_TRACE(c.name);
    Meter(0).Journals[TwoStampRow] = c.stored;
    ExpectBox();
    if (c.emptyBox) ExpectBox();
    ui_.Click("Button4");
    QStringList expected{
        Plain(QStringLiteral("Текущий индекс 0\r\nЧисло записей 0\r\nСостояние текущей записи 1"))};
    if (c.emptyBox) expected << QueryCaption + QStringLiteral("|Журнал пуст!");
    EXPECT_EQ(TakeBoxes(), expected);
    EXPECT_EQ(Meter(0).Journals[TwoStampRow], c.stored);
    EXPECT_TRUE(ByIndexRequests().empty());
    EXPECT_EQ(Keys().back(), CloseSessionKey);
  }
}

}  // namespace

}  // namespace eventarhunitlinetest
