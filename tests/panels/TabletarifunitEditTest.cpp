// The tariff schedule panel's editing commands, driven as the user does: a double click on a cell
// opens the interval dialog prefilled from it, holidays are added through the calendar dialog, and
// .trf files are saved and opened through the prompt's file chooser. A malformed file leaves the
// table as it was.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "TabletarifunitKit.h"
#include "panels/AddDayUnit.h"
#include "panels/CopyTarifUnit.h"
#include "panels/SetTarifUnit.h"
#include "platform/DateTime.h"
#include "support/ModalHand.h"

namespace tabletarifunitedittest {

namespace {

using namespace tarifftest;

class TariffEditLine : public TTariffLine {
 protected:
  TariffEditLine() { panel_.SetDialogs(&setTarif_, &addDay_, &copyTarif_); }
  /// A double click on the grid cell of a half-hour.
  void DoubleClickSlot(int slot) {
    const QRect cell =
        panel_.TarifStringGrid->visualRect(panel_.TarifStringGrid->model()->index(slot / 8 + 1, slot % 8));
    QTest::mousePress(panel_.TarifStringGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(panel_.TarifStringGrid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void PressAt(const QPoint& at) {
    QTest::mousePress(panel_.TarifStringGrid->viewport(), Qt::LeftButton, {}, at);
  }
  /// Adds a holiday through the calendar dialog.
  void AddHoliday(QDate date) {
    hand_.Then([date](QDialog& dialog) {
      zovtest::Child<QCalendarWidget>(dialog, "MonthCalendar1")->setSelectedDate(date);
      zovtest::Child<QPushButton>(dialog, "OkButton")->click();
    });
    panel_.AddHDayBitBtn->click();
  }

  TSetTarifForm setTarif_;
  TAddDayForm addDay_;
  TCopyTarifForm copyTarif_;
  zovtest::TModalHand hand_;
};

TEST_F(TariffEditLine, ADoubleClickedCellPrefillsTheDialogAndSetsThatHalfHour) {
  Table().StoreDaySchedule(1, 0, Day({{0, 1}, {15, 3}, {16, 1}}), false);
  ShowDay(1, 0);
  QTime begin, end;
  int tariff = 0;
  QString heading;
  hand_.Then([&](QDialog& dialog) {
    auto& form = static_cast<TSetTarifForm&>(dialog);
    begin = form.BegTimePicker->time();
    end = form.EndTimePicker->time();
    tariff = form.TarifCSpinEdit->value();
    heading = form.MonLabel->text();
    form.TarifCSpinEdit->setValue(4);
    form.OkButton->click();
  });
  DoubleClickSlot(15);  // 07:30
  EXPECT_EQ(panel_.MouseRow, 2);
  EXPECT_EQ(panel_.MouseCol, 7);
  EXPECT_EQ(begin, QTime(7, 30));
  EXPECT_EQ(end, QTime(8, 0));
  EXPECT_EQ(tariff, 3);
  EXPECT_EQ(heading, QStringLiteral("Тарифное расписание на месяц январь воскресенье"));
  EXPECT_EQ(*Table().GetEditedDaySchedule(1, 0), Day({{0, 1}, {15, 4}, {16, 1}}));
  EXPECT_EQ(Cell(15), QStringLiteral("07:30 тариф 4"));
}

TEST_F(TariffEditLine, TheLastCellEndsAtMidnightAndANewDayStartsFromTariffOne) {
  ShowDay(5, 6);
  hand_.Then([](QDialog& dialog) {
    auto& form = static_cast<TSetTarifForm&>(dialog);
    EXPECT_EQ(form.EndTimePicker->time(), QTime(0, 0));
    form.BegTimePicker->setTime(QTime(22, 0));
    form.TarifCSpinEdit->setValue(6);
    form.OkButton->click();
  });
  DoubleClickSlot(47);
  EXPECT_EQ(*Table().GetEditedDaySchedule(5, 6), Day({{0, 1}, {44, 6}}));
}

TEST_F(TariffEditLine, APressOutsideTheCellsOrOnTheTopRowPrefillsNothing) {
  setTarif_.BegTimePicker->setTime(QTime(3, 0));
  const QRect last = panel_.TarifStringGrid->visualRect(panel_.TarifStringGrid->model()->index(6, 7));
  const QRect top = panel_.TarifStringGrid->visualRect(panel_.TarifStringGrid->model()->index(0, 2));
  struct TCase {
    const char* name;
    QPoint at;
    int col, row;
  };
  const TCase cases[] = {{"right of the last column", last.center() + QPoint(last.width(), 0), -1, -1},
                         {"below the last row", last.center() + QPoint(0, last.height() * 2), -1, -1},
                         {"the fixed row", top.center(), 2, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    PressAt(c.at);
    EXPECT_EQ(panel_.MouseCol, c.col);
    EXPECT_EQ(panel_.MouseRow, c.row);
    hand_.Then([](QDialog& dialog) {
      EXPECT_EQ(static_cast<TSetTarifForm&>(dialog).BegTimePicker->time(), QTime(3, 0));
      static_cast<TSetTarifForm&>(dialog).CancelButton->click();
    });
    panel_.TarifStringGridDblClick();
    EXPECT_EQ(hand_.Pending(), 0u);
  }
}

TEST_F(TariffEditLine, HolidaysAreAddedUpToThirtyOnceEach) {
  AddHoliday(QDate(QDate::currentDate().year(), 5, 1));
  EXPECT_TRUE(panel_.HDayTarifRadioButton->isChecked());
  ASSERT_EQ(panel_.HDayListBox->count(), 1);
  EXPECT_EQ(panel_.HDayListBox->item(0)->text(), QStringLiteral("май 1"));
  EXPECT_EQ(Cell(0), QStringLiteral("00:00 тариф 1"));
  // The same day again: the table refuses it.
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  AddHoliday(QDate(QDate::currentDate().year(), 5, 1));
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].text, QStringLiteral("Такая дата уже внесена в список!"));
  EXPECT_EQ(Table().EditedHolidays.size(), 1u);
  // A new holiday goes last; the list shows the first.
  AddHoliday(QDate(QDate::currentDate().year(), 1, 7));
  EXPECT_EQ(panel_.HDayListBox->currentRow(), 0);
  EXPECT_EQ(panel_.HDayListBox->item(1)->text(), QStringLiteral("январь 7"));
  for (int day = 1; Table().EditedHolidays.size() < 30; ++day)
    ASSERT_TRUE(Table().AddHoliday(nullptr, EncodeDate(2005, 3, day)));
  prompt_.Clear();
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  AddHoliday(QDate(QDate::currentDate().year(), 12, 31));
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Добавление праздничного дня"));
  EXPECT_EQ(Table().EditedHolidays.size(), 30u);
  // Delete removes the selected one without a question.
  panel_.DelHDayBitBtn->click();
  EXPECT_EQ(Table().EditedHolidays.size(), 29u);
  EXPECT_EQ(panel_.HDayListBox->item(0)->text(), QStringLiteral("январь 7"));
}

TEST_F(TariffEditLine, TwentyNinthFebruaryOfALeapStartYearIsKept) {
  // The program started on 5 March 2024: the calendar offers 2024, whose 29 February a meter accepts.
  std::unique_ptr<TAddDayForm> leapYear;
  {
    TFakeClock clock(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
    TClockScope scope(clock);
    leapYear = std::make_unique<TAddDayForm>();
  }
  EXPECT_EQ(leapYear->MonthCalendar1->minimumDate(), QDate(2024, 1, 1));
  EXPECT_EQ(leapYear->MonthCalendar1->maximumDate(), QDate(2024, 12, 31));
  EXPECT_EQ(leapYear->MonthCalendar1->selectedDate(), QDate(2024, 3, 5));
  panel_.SetDialogs(&setTarif_, leapYear.get(), &copyTarif_);
  AddHoliday(QDate(2024, 2, 29));
  ASSERT_EQ(Table().EditedHolidays.size(), 1u);
  EXPECT_EQ(Table().EditedHolidays[0].Date, EncodeDate(2012, 2, 29));
  EXPECT_EQ(panel_.HDayListBox->item(0)->text(), QStringLiteral("февраль 29"));
  // The dialog keeps the last choice for the next showing.
  EXPECT_EQ(leapYear->MonthCalendar1->selectedDate(), QDate(2024, 2, 29));
}

TEST_F(TariffEditLine, CopyingHolidaysNeedsHolidaysAndCopiesTheirHalfHours) {
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.CopyHDayTarifButton->click();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Копирование тарифа"));
  EXPECT_EQ(hand_.Seen(), QStringList());  // the copy dialog is not shown
  const TTariffBytes three = Day({{0, 3}});
  ASSERT_TRUE(Table().AddHoliday(&three, EncodeDate(2005, 1, 1)));
  ASSERT_TRUE(Table().AddHoliday(nullptr, EncodeDate(2005, 1, 2)));
  panel_.FillHolidayList();
  hand_.Then([](QDialog& dialog) {
    auto& form = static_cast<TCopyTarifForm&>(dialog);
    EXPECT_EQ(form.SrcListBox->currentRow(), 0);
    form.DstListBox->item(1)->setSelected(true);
    form.OkButton->click();
  });
  panel_.CopyHDayTarifButton->click();
  EXPECT_EQ(*Table().GetHolidaySchedule(1), three);
}

TEST_F(TariffEditLine, CopyingAMonthOntoItselfLeavesTheSource) {
  Table().StoreDaySchedule(2, 1, Day({{0, 2}}), false);
  ShowDay(2, 1);
  hand_.Then([](QDialog& dialog) {
    auto& form = static_cast<TCopyTarifForm&>(dialog);
    EXPECT_EQ(form.SrcListBox->currentRow(), 1);
    form.DstListBox->item(1)->setSelected(true);
    form.DstListBox->item(6)->setSelected(true);
    form.OkButton->click();
  });
  panel_.CopyMonTarifButton->click();
  EXPECT_EQ(*Table().GetEditedDaySchedule(2, 1), Day({{0, 2}}));
  EXPECT_EQ(*Table().GetEditedDaySchedule(7, 1), Day({{0, 2}}));
  EXPECT_FALSE(Table().IsEditedDayScheduleSet(3, 1));
  // An empty month is refused.
  hand_.Then([](QDialog& dialog) {
    static_cast<TCopyTarifForm&>(dialog).SrcListBox->setCurrentRow(10);
    static_cast<TCopyTarifForm&>(dialog).OkButton->click();
  });
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.CopyMonTarifButton->click();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].text, QStringLiteral("Тарифное расписание на копируемый месяц не заполнено!"));
}

class TariffFileLine : public TariffEditLine {
 protected:
  QString Path(const char* name) { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(TariffFileLine, ASavedScheduleOpensBackEqual) {
  MeterDay(3, 2, Day({{0, 1}, {14, 2}, {46, 1}}));
  MeterHolidays({{1, 7}, {5, 9}}, Day({{0, 3}}));
  panel_.GetMonTarifButton->click();
  Table().SetTariffForPeriod(8, 5, 7, 0.5, 0.75);
  const TYearSchedule edited = Table().EditedSchedule;
  const std::vector<THDayTarif> holidays = Table().EditedHolidays;
  prompt_.QueueFile(Path("saved.trf"));
  panel_.SaveFileTarif->click();
  ASSERT_EQ(prompt_.Records().size(), 1u);
  EXPECT_EQ(prompt_.Records()[0].filter, QStringLiteral("Файлы тарифов (*.trf)|*.trf"));
  EXPECT_FALSE(prompt_.Records()[0].confirmOverwrite);
  ASSERT_TRUE(QFile::exists(Path("saved.trf")));
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files) == QStringList{"saved.trf"});  // no temporary left

  // Opening queries the meter first (fresh copies), then loads the file over the edited copy.
  prompt_.Clear();
  prompt_.QueueFile(Path("saved.trf"));
  panel_.ReadFileTarif->click();
  EXPECT_EQ(Table().EditedSchedule, edited);
  EXPECT_EQ(Table().EditedHolidays, holidays);
  EXPECT_EQ(panel_.HDayListBox->count(), 2);
}

TEST_F(TariffFileLine, AMalformedFileLeavesTheTableAsItWas) {
  MeterDay(3, 2, Day({{0, 1}, {14, 2}}));
  MeterHolidays({{1, 7}});
  panel_.GetMonTarifButton->click();
  Table().SetTariffForPeriod(3, 2, 5, 0, 0.5);
  prompt_.QueueFile(Path("good.trf"));
  panel_.SaveFileTarif->click();
  // A file whose holiday count is broken after its days were read.
  QFile good(Path("good.trf"));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  QByteArray bytes = good.readAll();
  good.close();
  ASSERT_TRUE(bytes.contains("CountHDay=1"));
  bytes.replace("CountHDay=1", "CountHDay=x");
  QFile bad(Path("bad.trf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(bytes);
  bad.close();
  prompt_.Clear();
  prompt_.QueueFile(Path("bad.trf"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // the table's own box
  panel_.ReadFileTarif->click();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_TRUE(prompt_.Boxes()[0].text.startsWith(QStringLiteral("Ошибка в файле тарифов!")));
  // The query before the load refreshed the table; the failed load changed nothing after it.
  EXPECT_EQ(Table().EditedHolidays.size(), 1u);
  EXPECT_EQ(*Table().GetEditedDaySchedule(3, 2), Day({{0, 1}, {14, 2}}));
}

}  // namespace

}  // namespace tabletarifunitedittest
