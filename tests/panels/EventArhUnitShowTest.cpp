// The event-journal panel's redraws, without a meter on the line: the grid's shapes for one and two
// time stamps and for an empty journal, the long-record label at 99 and 100 characters, the service
// rows by family whatever the settings flag holds, select-all, and a second meter's journals.

#include <gtest/gtest.h>

#include "panels/EventArhUnitKit.h"
#include "panels/PanelKit.h"
#include "protocol/DeviceCatalogueTables.h"

namespace eventarhunitshowtest {

namespace {

using namespace eventpanel;

class EventArhUnitShow : public paneltest::TPanelOnMeters<TEventArhForm> {
 protected:
  EventArhUnitShow() : TPanelOnMeters(1, 2), ui_(panel_) {
    Identify(MeterAt(0), 2);
    Identify(MeterAt(1), 2);
  }
  TEventControls ui_;
};

TEST_F(EventArhUnitShow, TheGridTakesTheShapeOfTheHighlightedJournal) {
  TEventRecExt twoStamps;
  twoStamps.Flags = TEventRecExt::Cp56Flag;
  twoStamps.EventTime = 45300.25;
  MeterAt(0).Journals[TwoStampRow] = {twoStamps, twoStamps, twoStamps};
  MeterAt(0).Journals[TuCommandRow] = {TuRecord(0)};
  struct TCase {
    const char* name;
    int row;
    int columns;
    int width;
    int records;
    bool labelShown;
  };
  const TCase cases[] = {{"two stamps", TwoStampRow, 2, 360, 3, false},
                         {"one stamp", TuCommandRow, 1, 720, 1, true},
                         {"no records", 5, 2, 360, 0, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Highlight(c.row);
    const int family = MeterAt(0).DevInfo.GetFamily();
    EXPECT_EQ(ui_.name->text(), EventJournalDescs[static_cast<std::size_t>(c.row)].Name);
    ASSERT_EQ(ui_.grid->columnCount(), c.columns);
    for (int column = 0; column < c.columns; ++column) EXPECT_EQ(ui_.grid->columnWidth(column), c.width);
    EXPECT_EQ(ui_.Header(0), JournalFirstTimeCaption(c.row, family));
    if (c.columns == 2) {
      EXPECT_EQ(ui_.Header(1), JournalSecondTimeCaption(c.row, family));
    }
    EXPECT_EQ(ui_.count->text(), QString::number(c.records));
    EXPECT_EQ(!ui_.longText->isHidden(), c.labelShown);
    // An empty journal still has its one blank row under the captions.
    EXPECT_EQ(ui_.grid->rowCount(), std::max(c.records, 1));
    const auto& records = MeterAt(0).Journals[static_cast<std::size_t>(c.row)];
    for (int k = 0; k < c.records; ++k) {
      EXPECT_EQ(ui_.Cell(k + 1, 0), EventRecordToText(records[static_cast<std::size_t>(k)], c.row, family));
      if (c.columns == 2) {
        EXPECT_EQ(ui_.Cell(k + 1, 1),
                  EventSecondTimeText(records[static_cast<std::size_t>(k)], c.row, family));
      }
    }
    if (c.records == 0) {
      for (int column = 0; column < c.columns; ++column) EXPECT_EQ(ui_.Cell(1, column), QString());
    }
  }
}

TEST_F(EventArhUnitShow, OnlyARecordTextOfAHundredCharactersOrMoreIsRepeatedBelowTheGrid) {
  const int family = MeterAt(0).DevInfo.GetFamily();
  const TEventRecExt short99 = TuRecordOfLength(99, family);
  const TEventRecExt long100 = TuRecordOfLength(100, family);
  MeterAt(0).Journals[TuCommandRow] = {short99, long100};
  ui_.Highlight(TuCommandRow);
  // The first record is selected as the redraw leaves the grid: 99 characters stay in the grid only.
  EXPECT_EQ(ui_.longText->text(), QString());
  ui_.grid->setCurrentCell(1, 0);
  EXPECT_EQ(ui_.longText->text(), EventRecordToText(long100, TuCommandRow, family));
  EXPECT_EQ(ui_.longText->text().size(), 100);
  ui_.grid->setCurrentCell(0, 0);
  EXPECT_EQ(ui_.longText->text(), QString());
  // A redraw keeps the selected row and its text.
  ui_.grid->setCurrentCell(1, 0);
  panel_.ShowJournal();
  EXPECT_EQ(ui_.longText->text().size(), 100);
  // The other meter has no records in this journal: nothing long to show.
  Select(1);
  EXPECT_EQ(ui_.count->text(), QStringLiteral("0"));
  EXPECT_EQ(ui_.longText->text(), QString());
}

TEST_F(EventArhUnitShow, TheServiceRowsFollowTheFamilyWhateverTheSettingsFlagHolds) {
  struct TCase {
    int family;
    bool flag;
    bool shown;
  };
  for (const TCase c :
       {TCase{7, true, false}, TCase{7, false, false}, TCase{2, true, true}, TCase{2, false, true}}) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " flag " << c.flag);
    Identify(MeterAt(0), c.family);
    panel_.VisibleTestInterface = c.flag;
    panel_.FormShow(&panel_);
    EXPECT_EQ(ui_.ServiceRowsShown(), c.shown);
  }
  // The flag is the panel's to keep; the redraw does not change it.
  EXPECT_FALSE(panel_.VisibleTestInterface);
}

TEST_F(EventArhUnitShow, SelectAllFollowsTheTicksAndUntickingItClearsThemAll) {
  EXPECT_EQ(panel_.CountTickedJournals(), 0);
  for (int row = 0; row < ui_.list->count(); ++row) ui_.Tick(row);
  EXPECT_FALSE(ui_.all->isChecked()) << "only the next redraw ticks the box";
  ui_.Highlight(3);
  EXPECT_TRUE(ui_.all->isChecked());
  // The box's own redraw ran no select-all: every tick is still there.
  EXPECT_EQ(panel_.CountTickedJournals(), 48);
  ui_.all->click();
  EXPECT_FALSE(ui_.all->isChecked());
  EXPECT_EQ(panel_.CountTickedJournals(), 0);
  ui_.all->click();
  EXPECT_EQ(panel_.CountTickedJournals(), 48);
  // Ticks belong to the panel: another meter keeps them.
  Select(1);
  EXPECT_EQ(panel_.CountTickedJournals(), 48);
  EXPECT_EQ(ui_.list->currentRow(), 3);
}

TEST_F(EventArhUnitShow, TheExcelProtocolOfAMeterNeverReadSaysSoAndWritesNothing) {
  MeterAt(0).VoltageRatio = {};
  ExpectBox();
  ui_.Click("Button5");
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].text, QStringLiteral("Нет данных для отчета!"));
  EXPECT_EQ(prompt_.Boxes()[0].icon, TPromptIcon::Warning);
}

}  // namespace

}  // namespace eventarhunitshowtest
