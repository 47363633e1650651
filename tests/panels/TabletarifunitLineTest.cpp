// The tariff schedule panel against the meter emulator: what it draws of a day (cells, chart blocks,
// their colours and the change times), the query of the whole schedule, and the write, with the
// emulator's request record and stored schedule as the oracle.

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "TabletarifunitKit.h"

namespace tabletarifunitlinetest {

namespace {

using namespace tarifftest;

/// The chart's coloured blocks: (end minute, colour) in drawing order.
std::vector<std::pair<int, QColor>> Blocks(QChart& chart) {
  std::vector<std::pair<int, QColor>> blocks;
  for (QAbstractSeries* s : chart.series()) {
    auto* area = qobject_cast<QAreaSeries*>(s);
    if (area == nullptr || area->upperSeries()->count() == 0) continue;
    blocks.emplace_back(int(area->upperSeries()->at(1).x()), area->color());
  }
  return blocks;
}

QStringList AxisLabels(QChart& chart) {
  for (QAbstractAxis* axis : chart.axes(Qt::Horizontal))
    if (auto* category = qobject_cast<QCategoryAxis*>(axis)) {
      QStringList labels = category->categoriesLabels();
      for (QString& label : labels) label.remove(QChar(0x200B));
      return labels;
    }
  return {};
}

class TariffPanelLine : public TTariffLine {
 protected:
  QChart& Chart() { return *panel_.Chart1->chart(); }
};

TEST_F(TariffPanelLine, ShowsTheDayAsCellsAndColouredBlocks) {
  struct TCase {
    const char* name;
    bool present;
    TTariffBytes day;
    std::vector<std::pair<int, QColor>> blocks;
    QStringList labels;
  };
  const TCase cases[] = {
      {"one tariff all day", true, Day({{0, 4}}), {{1440, TariffColors[3]}}, {"00:00", "00:00"}},
      {"1/2/1",
       true,
       Day({{0, 1}, {14, 2}, {46, 1}}),
       {{420, TariffColors[0]}, {1380, TariffColors[1]}, {1440, TariffColors[0]}},
       {"00:00", "07:00", "23:00", "00:00"}},
      {"missing day", false, {}, {}, {"00:00"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Table().Clear();
    if (c.present) Table().StoreDaySchedule(3, 2, c.day, false);
    ShowDay(3, 2);
    EXPECT_EQ(panel_.DTarifLabel->text(), QStringLiteral("Тарифное расписание на месяц март вторник"));
    for (int slot = 0; slot < TariffSlotCount; ++slot)
      EXPECT_EQ(Cell(slot),
                TariffSlotTime(slot) +
                    (c.present ? QStringLiteral(" тариф ") + QString::number(c.day[std::size_t(slot)] + 1)
                               : QStringLiteral(" ----- ")));
    EXPECT_EQ(Blocks(Chart()), c.blocks);
    EXPECT_EQ(AxisLabels(Chart()), c.labels);
  }
  // The legend names the eight tariffs in their colours; the blocks have no names of their own.
  QStringList legend;
  std::vector<QColor> colours;
  for (QLegendMarker* marker : Chart().legend()->markers())
    if (!marker->label().isEmpty()) {
      legend << marker->label();
      colours.push_back(marker->brush().color());
    }
  EXPECT_EQ(legend, (QStringList{"Тариф 1", "Тариф 2", "Тариф 3", "Тариф 4", "Тариф 5", "Тариф 6", "Тариф 7",
                                 "Тариф 8"}));
  EXPECT_EQ(colours, std::vector<QColor>(TariffColors.begin(), TariffColors.end()));
}

TEST_F(TariffPanelLine, HolidayModeWithoutHolidaysSaysSo) {
  panel_.HDayTarifRadioButton->click();
  EXPECT_EQ(panel_.DTarifLabel->text(),
            QStringLiteral("Тарифное расписание на праздничный день не установлено!"));
  EXPECT_EQ(Cell(0), QStringLiteral("00:00 ----- "));
  EXPECT_EQ(Cell(47), QStringLiteral("23:30 ----- "));
}

TEST_F(TariffPanelLine, AFamily7MeterHidesTheScheduleAndRefusesTheQuery) {
  Meter()->DevInfo.Build(0, QStringLiteral("0123456789"), 7, 0);
  panel_.FormShow(nullptr);
  EXPECT_EQ(panel_.Label1->text(),
            QStringLiteral("Тарифное расписание счетчиком Жув Q-92 не поддерживается"));
  EXPECT_FALSE(panel_.GetMonTarifButton->isVisible());
  EXPECT_FALSE(panel_.MonthListBox->isVisible());
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(panel_.QueryTariffSchedule());
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Запрос тарифного расписания"));
  EXPECT_TRUE(emu_.Requests().empty());
  // Another meter shows it all again.
  Meter()->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  panel_.FormShow(nullptr);
  EXPECT_TRUE(panel_.GetMonTarifButton->isVisible());
  EXPECT_EQ(panel_.Label1->text(), QStringLiteral("Тарифное расписание"));
}

TEST_F(TariffPanelLine, TheQueryReadsEveryDayThenTheHolidays) {
  MeterDay(1, 0, Day({{0, 1}, {14, 2}, {46, 1}}));
  MeterHolidays({{1, 1}, {5, 9}, {11, 7}}, Day({{0, 3}}));
  panel_.GetMonTarifButton->click();
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(CountOf(MonthRead), 84);
  EXPECT_EQ(CountOf(HolidayRead), 3);
  EXPECT_EQ(Keys().front(), SessionOpen);
  EXPECT_EQ(Keys().back(), SessionClose);
  EXPECT_EQ(progress_.Maximum(), 85 + 3);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Запрос тарифного расписания на месяц"));
  EXPECT_EQ(Cell(14), QStringLiteral("07:00 тариф 2"));
  EXPECT_EQ(panel_.HDayListBox->count(), 3);
  EXPECT_EQ(panel_.HDayListBox->item(1)->text(), QStringLiteral("май 9"));
  EXPECT_TRUE(Table().ScheduleFilled);
}

TEST_F(TariffPanelLine, AFailedQueryIsReportedAndACancelledOneIsNot) {
  emu_.AddRule(paneltest::Match(MonthRead), {zovemu::TEmuReply::Meter(), zovemu::TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(panel_.QueryTariffSchedule());
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Запрос энергии"));
  EXPECT_EQ(CountOf(SessionClose), 0);
  EXPECT_FALSE(Table().ScheduleFilled);
  // January Sunday came in before the failure; the views show it.
  EXPECT_TRUE(Table().IsEditedDayScheduleSet(1, 0));

  prompt_.Clear();
  CancelAt(paneltest::Match(MonthRead));
  EXPECT_FALSE(panel_.QueryTariffSchedule());
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(progress_.Position(), 0);
}

TEST_F(TariffPanelLine, AWriteBeforeAnyQueryIsRefusedWithoutAnExchange) {
  Table().SetTariffForPeriod(1, 0, 3, 0, 0.5);  // an edit on a table never filled
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.WriteMonTarifButton->click();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Запись тарифов"));
  EXPECT_EQ(prompt_.Boxes()[0].text,
            QStringLiteral("Сначала запросите тарифное расписание счетчика или загрузите его из файла."));
  EXPECT_TRUE(emu_.Requests().empty());
}

TEST_F(TariffPanelLine, AWriteSendsOnlyTheChangedDaysAndReplacesTheHolidays) {
  MeterDay(2, 3, Day({{0, 1}}));
  MeterHolidays({{1, 1}, {3, 8}});
  panel_.GetMonTarifButton->click();
  ASSERT_TRUE(Table().ScheduleFilled);
  Table().SetTariffForPeriod(2, 3, 5, 0.25, 0.5);  // 06:00-12:00 of February Wednesday
  Table().DeleteHoliday(0);
  TDateTime may9 = 0;
  ASSERT_TRUE(HolidayDate(5, 9, may9));
  ASSERT_TRUE(Table().AddHoliday(nullptr, may9));
  emu_.ClearRequests();
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // "Сейчас будет произведена замена ..."
  panel_.WriteMonTarifButton->click();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Запись тарифов"));
  EXPECT_EQ(CountOf(MonthWrite), 1);
  EXPECT_EQ(CountOf(HolidayDelete), 1);
  EXPECT_EQ(CountOf(HolidayAdd), 2);
  // The re-query follows the write: 84 days again.
  EXPECT_EQ(CountOf(MonthRead), 84);
  const auto setup = MeterSetup();
  EXPECT_EQ(setup.months.at({2, 4}), Packed(Day({{0, 1}, {12, 5}, {24, 1}})));
  ASSERT_EQ(setup.holidays.size(), 2u);
  EXPECT_EQ(std::make_pair(setup.holidays[0].month, setup.holidays[0].day),
            std::make_pair(std::uint8_t(3), std::uint8_t(8)));
  EXPECT_EQ(std::make_pair(setup.holidays[1].month, setup.holidays[1].day),
            std::make_pair(std::uint8_t(5), std::uint8_t(9)));
  EXPECT_EQ(progress_.Position(), 0);
}

// The whole schedule of a meter that uses all eight tariffs, with thirty holidays in its own order
// (29 February among them), queried and written back unchanged: no day is sent, and the holidays
// come back byte for byte in the order the meter lists them.
TEST_F(TariffPanelLine, AnUnchangedScheduleGoesBackAsTheMeterHoldsIt) {
  for (int month = 1; month <= 12; ++month)
    for (int dayType = 0; dayType < 7; ++dayType)
      MeterDay(month, dayType,
               Day({{0, 1 + (month + dayType) % 8}, {14, 1 + (month + dayType + 3) % 8}, {44, 8}}));
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) {
    m.setup.holidays.clear();
    const std::pair<int, int> dates[] = {
        {12, 31}, {2, 29}, {1, 1},  {1, 2},   {1, 7},  {2, 23}, {3, 8},  {5, 1}, {5, 9},   {6, 12},
        {11, 4},  {1, 3},  {1, 4},  {1, 5},   {1, 6},  {1, 8},  {5, 2},  {5, 3}, {5, 10},  {6, 13},
        {11, 5},  {3, 9},  {2, 24}, {12, 30}, {4, 30}, {7, 1},  {8, 31}, {9, 1}, {10, 31}, {3, 1}};
    int k = 0;
    for (const auto& [month, day] : dates) {
      m.setup.holidays.push_back(
          {std::uint8_t(month), std::uint8_t(day), Packed(Day({{0, 1 + k % 8}, {20, 8 - k % 8}}))});
      ++k;
    }
  });
  const auto before = MeterSetup();
  ASSERT_EQ(before.holidays.size(), 30u);
  panel_.GetMonTarifButton->click();
  ASSERT_TRUE(prompt_.Records().empty());
  ASSERT_TRUE(Table().ScheduleFilled);
  EXPECT_EQ(panel_.HDayListBox->count(), 30);
  emu_.ClearRequests();
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // "Сейчас будет произведена замена ..."
  panel_.WriteMonTarifButton->click();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(CountOf(MonthWrite), 0);
  const auto after = MeterSetup();
  EXPECT_EQ(after.months, before.months);
  ASSERT_EQ(after.holidays.size(), before.holidays.size());
  for (std::size_t k = 0; k < before.holidays.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after.holidays[k].month, before.holidays[k].month);
    EXPECT_EQ(after.holidays[k].day, before.holidays[k].day);
    EXPECT_EQ(after.holidays[k].packed, before.holidays[k].packed);
  }
}

TEST_F(TariffPanelLine, HolidayModeWritesNoMonth) {
  panel_.GetMonTarifButton->click();
  Table().SetTariffForPeriod(2, 3, 5, 0.25, 0.5);
  panel_.HDayTarifRadioButton->click();
  emu_.ClearRequests();
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.WriteMonTarifButton->click();
  EXPECT_EQ(CountOf(MonthWrite), 0);
  EXPECT_EQ(CountOf(HolidayDelete), 1);  // no edited holidays: every holiday in the meter goes
  EXPECT_EQ(CountOf(HolidayAdd), 0);
}

TEST_F(TariffPanelLine, AFailedStepEndsTheWriteWithoutClosingTheSession) {
  panel_.GetMonTarifButton->click();
  Table().SetTariffForPeriod(6, 1, 2, 0, 0.5);
  emu_.ClearRequests();
  emu_.AddRule(paneltest::Match(HolidayDelete), {zovemu::TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.WriteMonTarifButton->click();
  ASSERT_EQ(prompt_.Boxes().size(), 2u);
  EXPECT_EQ(prompt_.Boxes()[1].caption, QStringLiteral("Предупреждение!"));
  EXPECT_EQ(CountOf(MonthWrite), 1);
  EXPECT_EQ(CountOf(SessionClose), 0);
  EXPECT_EQ(CountOf(MonthRead), 0);  // no re-query
  EXPECT_EQ(progress_.Position(), 0);
}

TEST_F(TariffPanelLine, ADayTheMeterCopyLacksIsSentAllTheSame) {
  // The query failed after January Sunday; the table is then filled from a file (here: by hand).
  emu_.AddRule(paneltest::Match(MonthRead), {zovemu::TEmuReply::Meter(), zovemu::TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.GetMonTarifButton->click();
  ASSERT_FALSE(Table().IsMeterDayScheduleSet(4, 4));
  Table().StoreDaySchedule(4, 4, Day({{0, 1}}), false);  // equal to what the meter holds
  Table().ScheduleFilled = true;
  emu_.ClearRequests();
  prompt_.Clear();
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  panel_.WriteMonTarifButton->click();
  EXPECT_EQ(CountOf(MonthWrite), 1);
  EXPECT_EQ(MeterSetup().months.at({4, 5}), Packed(Day({{0, 1}})));
}

}  // namespace

}  // namespace tabletarifunitlinetest
