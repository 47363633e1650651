// The trap-journal button and the journal view against a family-7 meter of the emulator in the
// reprogramming mode: records read in ranges of 250 bytes, an empty journal, records of no length,
// an unsupported access version, a failed range read, readings in a row, and the clear that works
// and the one that fails.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <functional>

#include "panels/PropSchCommandKit.h"

namespace propschunittraptest {

namespace {

using namespace propschtest;

const TEmuKey RecordKey{6, 2, 4};
const TEmuKey ClearKey{6, 2, 6};

TEmuBytes Range(std::uint16_t record, std::uint16_t first) {
  return {
      std::uint8_t(record), std::uint8_t(record >> 8), std::uint8_t(first), std::uint8_t(first >> 8), 250, 0};
}

QByteArray Record(int length, char fill) {
  return QByteArray(length, fill);
}

class PropSchTrap : public paneltest::TPropSchCommands {
 protected:
  PropSchTrap() {
    Family(7);
    list_.ReprogrammingMode = true;
  }
  void Journal(std::vector<QByteArray> records, std::uint8_t api = 0) {
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& m) {
      m.reading.session.trapApiVersion = api;
      m.reading.session.trapRecords.clear();
      for (const QByteArray& r : records) m.reading.session.trapRecords.emplace_back(r.begin(), r.end());
    });
  }
  /// The view comes up: its text is kept and it is closed (or `inside` runs in it).
  void ExpectView(std::function<void(TTrapEventForm&)> inside = {}) {
    hand_.Then([this, inside](QDialog& d) {
      auto& view = static_cast<TTrapEventForm&>(d);
      shown_ = view.recordsMemo->toPlainText();
      if (inside)
        inside(view);
      else
        view.reject();
    });
  }
  int Views() const { return static_cast<int>(hand_.Seen().size()); }

  QString shown_;
};

TEST_F(PropSchTrap, RecordsAreReadInRangesOf250BytesAndShown) {
  const struct {
    const char* name;
    std::vector<QByteArray> records;
    std::vector<TEmuBytes> ranges;
  } cases[] = {
      {"no records", {}, {}},
      {"records of no length", {QByteArray(), QByteArray()}, {}},
      {"two records of 600 bytes",
       {Record(600, 'a'), Record(600, 'b')},
       {Range(0, 0), Range(0, 250), Range(0, 500), Range(1, 0), Range(1, 250), Range(1, 500)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal(c.records);
    Query();
    hand_.Clear();
    ExpectView();
    // An empty journal leaves the button disabled; the reading itself still opens the view.
    panel_.trapBtnClick();
    EXPECT_EQ(Views(), 1);
    EXPECT_EQ(DataOf(RecordKey), c.ranges);
    EXPECT_EQ(Keys().front(), OpenKey);
    EXPECT_EQ(Keys().back(), CloseKey);
    // The last range asks beyond the record's end; what the meter sends is appended as it comes.
    EXPECT_EQ(panel_.trapRecordTexts, QList<QByteArray>(c.records.begin(), c.records.end()));
    EXPECT_EQ(shown_.count(QStringLiteral("Record ")), static_cast<int>(c.records.size()));
    EXPECT_TRUE(RunEnded());
  }
}

TEST_F(PropSchTrap, ASecondReadingReplacesTheFirst) {
  Journal({QByteArray("one"), QByteArray("two")});
  Query();
  for (int reading = 0; reading < 2; ++reading) {
    ExpectView();
    panel_.trapBtn->click();
    EXPECT_EQ(panel_.trapRecordTexts.size(), 2);
    EXPECT_EQ(shown_, QStringLiteral("Record 0:\none\nRecord 1:\ntwo"));
  }
}

TEST_F(PropSchTrap, AnUnsupportedVersionStillOpensTheViewAndAFailedRangeDoesNot) {
  Journal({QByteArray("one"), QByteArray("two")});
  Query();
  // Version 1: the box, no record asked for, the view opens with nothing.
  Journal({QByteArray("one")}, 1);
  ExpectBox();
  ExpectView();
  panel_.trapBtn->click();
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос журнала ловушек Q-92"));
  EXPECT_EQ(CountOf(RecordKey), 0);
  EXPECT_EQ(CountOf(CloseKey), 1);
  EXPECT_EQ(Views(), 1);
  EXPECT_TRUE(panel_.trapRecordTexts.isEmpty());

  // A failed range read: its box, no view, the session left open.
  Journal({QByteArray("one"), QByteArray("two")});
  emu_.ClearRequests();
  hand_.Clear();
  emu_.AddRule(Match(RecordKey), {TEmuReply::Meter(), TEmuReply::Answer(5)});
  ExpectBox();
  panel_.trapBtn->click();
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос журнала ловушек Q-92"));
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Ошибка! ")));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(Views(), 0);
  EXPECT_EQ(CountOf(CloseKey), 0);
  EXPECT_TRUE(RunEnded());
}

TEST_F(PropSchTrap, TheViewsClearEmptiesTheJournalAndAFailedClearSaysSo) {
  const struct {
    const char* name;
    bool fails;
  } cases[] = {{"clear fails", true}, {"clear works", false}};
  Journal({QByteArray("one"), QByteArray("two")});
  Query();
  ASSERT_TRUE(panel_.trapBtn->isEnabled());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRules();
    if (c.fails) emu_.AddRule(Match(ClearKey), {TEmuReply::Answer(5)});
    ExpectView([](TTrapEventForm& view) { view.Button1->click(); });
    prompt_.QueueAnswer(TPromptAnswer::Yes);
    if (c.fails) ExpectBox();
    panel_.trapBtn->click();
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), c.fails ? 2u : 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Очистка журнала ловушек"));
    EXPECT_EQ(boxes[0].buttons, TPromptButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    EXPECT_FALSE(trap_.isVisible());
    const auto kept = emu_.Meter(modeltest::Meter)->reading.session.trapRecords.size();
    if (c.fails) {
      EXPECT_EQ(boxes[1].caption, QStringLiteral("Очистка журнала ловушек"));
      EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Ошибка! ")));
      EXPECT_EQ(kept, 2u);
      EXPECT_EQ(Meter()->trapJournalInfo[1], 2);
      EXPECT_EQ(panel_.trapRecordTexts.size(), 2);
      EXPECT_TRUE(panel_.trapBtn->isEnabled());
    } else {
      EXPECT_EQ(kept, 0u);
      EXPECT_EQ(Meter()->trapJournalInfo[1], 0);
      EXPECT_TRUE(panel_.trapRecordTexts.isEmpty());
      EXPECT_FALSE(panel_.trapBtn->isEnabled());
    }
    EXPECT_TRUE(RunEnded());
  }
}

}  // namespace

}  // namespace propschunittraptest
