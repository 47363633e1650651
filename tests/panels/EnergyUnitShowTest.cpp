// The energy panel's redraws, which never talk to a meter: the tabs a meter family gets, the period
// grids in pulses and in units with missing counts, the loss-power label, the daily and monthly
// grids with their start and energy rows, the count controls, and a meter without ratios shown after
// one with values (no value of the first may stay, one error box).

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "model/AllchannelsKit.h"
#include "panels/EnergyUnitKit.h"
#include "panels/PanelKit.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"

namespace energyunitshowtest {

namespace {

using namespace energypanel;

class EnergyUnitShow : public paneltest::TPanelOnMeters<TEnergyForm> {
 protected:
  EnergyUnitShow() : TPanelOnMeters(1, 2), ui_(panel_) {}
  /// Period `period` of the tariff slot holds the record; the slot counts as read.
  void Store(TSchZovSc& meter, int slot, int period, const TIntervalData& record, bool loss = false) {
    (loss ? meter.LossEnergy : meter.Energy)[slot][period] = record;
    (loss ? meter.LossEnergyReadTime : meter.EnergyReadTime)[slot] = EncodeDateTime(2024, 3, 9, 12, 30, 5, 0);
  }
  /// The error box of the handler guard, counted and taken.
  int TakeErrorBoxes() {
    int count = 0;
    for (const auto& box : prompt_.Boxes()) {
      EXPECT_EQ(box.icon, TPromptIcon::Error);
      EXPECT_TRUE(box.text.contains(RatiosMissing)) << box.text.toStdString();
      ++count;
    }
    prompt_.Clear();
    return count;
  }

  TEnergyControls ui_;
};

TEST_F(EnergyUnitShow, AFamilySevenMeterGetsTheEnergyTabAloneAndOthersGetAllTabsBack) {
  const char* const otherTabs[] = {"EnergyDaysTabSheet", "Energy36MonthTabSheet", "EnergyLossTabSheet",
                                   "EnergyDaysLossTabSheet", "PrmEnergyLossTabSheet"};
  panel_.show();
  struct TCase {
    int family;
    bool allTabs;
  };
  for (const TCase c : {TCase{7, false}, TCase{0, true}, TCase{7, false}, TCase{1, true}, TCase{2, true}}) {
    SCOPED_TRACE(c.family);
    Identify(MeterAt(0), c.family);
    // From the loss tab: a family-7 meter falls back on "Энергия".
    if (c.allTabs) ui_.Tab("EnergyLossTabSheet");
    panel_.ShowEnergy();
    EXPECT_TRUE(ui_.TabShown("EnergyTabSheet"));
    for (const char* tab : otherTabs) EXPECT_EQ(ui_.TabShown(tab), c.allTabs) << tab;
    EXPECT_EQ(ui_.tariffs->isVisible(), c.allTabs);
    if (!c.allTabs) {
      EXPECT_EQ(ui_.tabs->currentWidget()->objectName(), QStringLiteral("EnergyTabSheet"));
    }
  }
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(EnergyUnitShow, AMeterNeverReadShowsThePeriodNamesOnly) {
  Identify(MeterAt(0), 2);
  panel_.show();
  EXPECT_EQ(ui_.tariffs->currentText(), QStringLiteral("по сумме тарифов"));
  for (const char* tab : {"EnergyTabSheet", "EnergyLossTabSheet"}) {
    SCOPED_TRACE(tab);
    ui_.Tab(tab);
    QTableWidget* grid =
        QLatin1String(tab) == QLatin1String("EnergyTabSheet") ? ui_.periods : ui_.lossPeriods;
    EXPECT_EQ(RowCount(grid), 38);
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("С момента сброса счетчика"));
    EXPECT_EQ(Cell(grid, 14, 0), QStringLiteral("За месяц январь"));
    EXPECT_EQ(Cell(grid, 37, 0), QStringLiteral("На начало месяца декабрь"));
    for (int row = 1; row <= 37; ++row) EXPECT_EQ(Values(grid, row), QStringList(6, QString())) << row;
    EXPECT_EQ(ui_.lastTime->text(), QStringLiteral("Данные не опрашивались"));
    EXPECT_FALSE(ui_.lastTime->isHidden());
  }
  EXPECT_EQ(ui_.powerLoss->text(), QStringLiteral("Неизвестно"));
  ui_.Tab("EnergyDaysTabSheet");
  EXPECT_TRUE(ui_.lastTime->isHidden());
}

TEST_F(EnergyUnitShow, AnotherTariffShowsItsOwnSlotWithoutAnExchange) {
  Identify(MeterAt(0), 2);
  Store(MeterAt(0), 8, 0, EnergyRecord(0, 5000, 0, 0, 0));
  panel_.show();
  ui_.pulses->setChecked(true);
  EXPECT_EQ(ui_.lastTime->text(), QStringLiteral("Опрос данных произведен : 09.03.2024 12:30:05"));
  EXPECT_EQ(Values(ui_.periods, 1), QStringList({"5000", "0", "0", "0", "5000", "0"}));
  ui_.Tariff(0);
  EXPECT_EQ(ui_.lastTime->text(), QStringLiteral("Данные не опрашивались"));
  EXPECT_EQ(Values(ui_.periods, 1), QStringList(6, QString()));
  EXPECT_EQ(Cell(ui_.periods, 1, 0), QStringLiteral("С момента сброса счетчика"));
  ui_.Tariff(8);
  EXPECT_EQ(Values(ui_.periods, 1), QStringList({"5000", "0", "0", "0", "5000", "0"}));
}

TEST_F(EnergyUnitShow, FiveThousandPulsesInUnitsFollowTheFamilyAndTheSeparator) {
  struct TCase {
    int family;
    QChar separator;
    QString units;
  };
  const TCase cases[] = {{0, QLatin1Char(','), "1"},
                         {2, QLatin1Char(','), "1"},
                         {7, QLatin1Char('.'), "1"},
                         {1, QLatin1Char(','), "5,5556"},
                         {1, QLatin1Char('.'), "5.5556"}};
  const QChar previous = DecimalSeparator();
  panel_.show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.family);
    SetDecimalSeparator(c.separator);
    Identify(MeterAt(0), c.family);
    Store(MeterAt(0), 8, 3, EnergyRecord(0, 5000, 5000, 5000, 5000));
    ui_.pulses->setChecked(false);
    panel_.ShowEnergy();
    EXPECT_EQ(Values(ui_.periods, 4).mid(0, 4), QStringList(4, c.units));
    ui_.pulses->setChecked(true);
    EXPECT_EQ(Values(ui_.periods, 4), QStringList({"5000", "5000", "5000", "5000", "10000", "10000"}));
  }
  SetDecimalSeparator(previous);
}

TEST_F(EnergyUnitShow, MissingCountsShowDashesAndCountAsNothingInASum) {
  constexpr std::uint32_t M = TIntervalData::Missing;
  struct TCase {
    const char* name;
    TIntervalData record;
    QStringList shown;
  };
  const TCase cases[] = {
      {"A+ missing",
       EnergyRecord(0, M, 5000, 7, 0xFFFFFFFE),
       {"-----", "5000", "7", "4294967294", "5000", "4294967301"}},
      {"both of a pair", EnergyRecord(0, M, M, 1, 2), {"-----", "-----", "1", "2", "-----", "3"}},
      {"answered 6", EnergyRecord(0, M, M, M, M), {"-----", "-----", "-----", "-----", "-----", "-----"}},
      {"largest counts",
       EnergyRecord(0, 0xFFFFFFFE, 0xFFFFFFFE, 0, 0),
       {"4294967294", "4294967294", "0", "0", "8589934588", "0"}},
  };
  Identify(MeterAt(0), 2);
  panel_.show();
  ui_.pulses->setChecked(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Store(MeterAt(0), 8, 12, c.record);
    panel_.ShowEnergy();
    EXPECT_EQ(Values(ui_.periods, 13), c.shown);
  }
  // A period the meter has no data for shows dashes in units too, without the ratios.
  MeterAt(0).CurrentRatio.Clear();
  for (int period = 0; period < TSchZovSc::EnergyPeriodCount; ++period)
    MeterAt(0).Energy[8][period] = EnergyRecord(0, M, M, M, M);
  ui_.pulses->setChecked(false);
  EXPECT_EQ(Values(ui_.periods, 1), QStringList(6, "-----"));
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(EnergyUnitShow, TheLossPowerLabelCarriesMillisecondsAndTheSeason) {
  Identify(MeterAt(0), 2);
  MeterAt(0).LossPowerTime = EncodeDateTime(2014, 4, 12, 10, 15, 0, 250);
  MeterAt(0).LossPowerActive = 12.5;
  MeterAt(0).LossPowerReactive = -3.25;
  panel_.show();
  const QChar previous = DecimalSeparator();
  SetDecimalSeparator(QLatin1Char(','));
  for (const auto& [summer, word] : {std::pair{1, "лето"}, std::pair{0, "зима"}}) {
    MeterAt(0).LossPowerSummer = static_cast<std::uint8_t>(summer);
    ui_.Tab("EnergyLossTabSheet");
    panel_.ShowEnergy();
    EXPECT_EQ(ui_.powerLoss->text(),
              QStringLiteral("Метка времени 12.04.2014 10:15:00.250 ") + QString::fromUtf8(word) +
                  QStringLiteral(" Активная мощность : 12,5 Вт. Реактивная мощность : -3,25 вар."));
  }
  SetDecimalSeparator(previous);
}

TEST_F(EnergyUnitShow, AMeterWithoutRatiosAfterOneWithValuesLeavesNoValueBehind) {
  Identify(MeterAt(0), 2);
  Store(MeterAt(0), 8, 0, EnergyRecord(0, 5000, 5000, 5000, 5000));
  MeterAt(0).DayEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 9), 5000), EnergyRecord(EncodeDate(2024, 3, 8), 4000)};
  MeterAt(0).MonthEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 1), 5000), EnergyRecord(EncodeDate(2024, 2, 1), 2000)};
  // The second meter was read (time and counts), but its ratios never were.
  MeterAt(1).DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  Store(MeterAt(1), 8, 0, EnergyRecord(0, 7000, 7000, 7000, 7000));
  MeterAt(1).DayEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 9), 7000), EnergyRecord(EncodeDate(2024, 3, 8), 6000)};
  MeterAt(1).MonthEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 1), 7000), EnergyRecord(EncodeDate(2024, 2, 1), 6000)};
  panel_.show();
  struct TCase {
    const char* tab;
    std::vector<QTableWidget*> grids;
  };
  for (const TCase& c :
       {TCase{"EnergyTabSheet", {ui_.periods}}, TCase{"EnergyDaysTabSheet", {ui_.days, ui_.months}}}) {
    SCOPED_TRACE(c.tab);
    Select(0);
    ui_.Tab(c.tab);
    for (QTableWidget* grid : c.grids) EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("1"));
    EXPECT_EQ(TakeErrorBoxes(), 0);
    ExpectBox();
    Select(1);
    EXPECT_EQ(TakeErrorBoxes(), 1);
    for (QTableWidget* grid : c.grids)
      for (int row = 1; row < RowCount(grid); ++row)
        EXPECT_EQ(Values(grid, row), QStringList(6, QString())) << row;
  }
}

TEST_F(EnergyUnitShow, EachShowStartsOnTheEnergyTabWhileAnotherMeterKeepsTheTab) {
  Identify(MeterAt(0), 2);
  Identify(MeterAt(1), 2);
  MeterAt(1).DayEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 9), 1000)};
  panel_.show();
  ui_.pulses->setChecked(true);
  ui_.Tab("EnergyDaysTabSheet");
  Select(1);
  EXPECT_EQ(ui_.tabs->currentWidget()->objectName(), QStringLiteral("EnergyDaysTabSheet"));
  EXPECT_EQ(Cell(ui_.days, 1, 1), QStringLiteral("1000"));
  panel_.hide();
  panel_.show();
  EXPECT_EQ(ui_.tabs->currentWidget()->objectName(), QStringLiteral("EnergyTabSheet"));
  EXPECT_FALSE(ui_.lastTime->isHidden());
}

// ---- Daily and monthly tabs ----

TEST_F(EnergyUnitShow, DailyRowsAreStartsWithTheEnergyOfEachDayBetweenThem) {
  constexpr std::uint32_t M = TIntervalData::Missing;
  const TDateTime d9 = EncodeDate(2024, 3, 9), d8 = EncodeDate(2024, 3, 8), d7 = EncodeDate(2024, 3, 7);
  struct TCase {
    const char* name;
    std::vector<TIntervalData> records;
    /// Column 0 and column 1 (A+) of every data row.
    QStringList rows;
  };
  const TCase cases[] = {
      {"no records", {}, {"|"}},
      {"one record", {EnergyRecord(d9, 1500)}, {"На начало дня 09.03.2024|1500"}},
      {"three records",
       {EnergyRecord(d9, 1500), EnergyRecord(d8, 1200), EnergyRecord(d7, 1000)},
       {"На начало дня 09.03.2024|1500", "На начало дня 08.03.2024|1200", "За день 08.03.2024|300",
        "На начало дня 07.03.2024|1000", "За день 07.03.2024|200"}},
      {"a register reset and a missing start",
       {EnergyRecord(d9, 100), EnergyRecord(d8, 5000), EnergyRecord(d7, M)},
       {"На начало дня 09.03.2024|100", "На начало дня 08.03.2024|5000", "За день 08.03.2024|-----",
        "На начало дня 07.03.2024|-----", "За день 07.03.2024|-----"}},
  };
  Identify(MeterAt(0), 2);
  panel_.show();
  ui_.pulses->setChecked(true);
  ui_.Tab("EnergyDaysTabSheet");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeterAt(0).DayEnergy[8] = c.records;
    panel_.ShowEnergy();
    QStringList rows;
    for (int row = 1; row < RowCount(ui_.days); ++row)
      rows << Cell(ui_.days, row, 0) + QLatin1Char('|') + Cell(ui_.days, row, 1);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(RowCount(ui_.days), c.records.empty() ? 2 : 2 * static_cast<int>(c.records.size()));
  }
}

TEST_F(EnergyUnitShow, MonthRowsNameTheMonthAndYear) {
  Identify(MeterAt(0), 2);
  MeterAt(0).MonthEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 1), 900, 8), EnergyRecord(EncodeDate(2024, 2, 1), 800, 7),
                             EnergyRecord(EncodeDate(2023, 12, 1), 600, 7)};
  panel_.show();
  ui_.pulses->setChecked(true);
  ui_.Tab("Energy36MonthTabSheet");
  QStringList rows;
  for (int row = 1; row < RowCount(ui_.months); ++row)
    rows << Cell(ui_.months, row, 0) + QLatin1Char('|') + Values(ui_.months, row).join(QLatin1Char(' '));
  EXPECT_EQ(rows, QStringList({"На начало месяца март 2024 г.|900 8 0 0 908 0",
                               "На начало месяца февраль 2024 г.|800 7 0 0 807 0",
                               "За месяц февраль 2024 г.|100 1 0 0 101 0",
                               "На начало месяца декабрь 2023 г.|600 7 0 0 607 0",
                               "За месяц декабрь 2023 г.|200 0 0 0 200 0"}));
}

TEST_F(EnergyUnitShow, EachDailyTabRedrawsItsOwnGridAndTheMonthlyGrid) {
  Identify(MeterAt(0), 2);
  MeterAt(0).DayEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 9), 1000)};
  MeterAt(0).DayLossEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 9), 50)};
  MeterAt(0).MonthEnergy[8] = {EnergyRecord(EncodeDate(2024, 3, 1), 900)};
  panel_.show();
  ui_.pulses->setChecked(true);
  struct TCase {
    const char* tab;
    QString days, lossDays, months;
  };
  // Each grid shows "<none>" until its first redraw.
  const TCase cases[] = {{"EnergyDaysLossTabSheet", "<none>", "50", "900"},
                         {"Energy36MonthTabSheet", "1000", "50", "900"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tab);
    ui_.Tab(c.tab);
    EXPECT_EQ(Cell(ui_.days, 1, 1), c.days);
    EXPECT_EQ(Cell(ui_.lossDays, 1, 1), c.lossDays);
    EXPECT_EQ(Cell(ui_.months, 1, 1), c.months);
  }
  // Another tariff: its empty lists, with no exchange.
  ui_.Tariff(2);
  EXPECT_EQ(Cell(ui_.days, 1, 0), QString());
  EXPECT_EQ(Cell(ui_.days, 1, 1), QString());
  EXPECT_EQ(RowCount(ui_.months), 2);
}

TEST_F(EnergyUnitShow, TheCountsHaveTheirLimitsAndFollowTheirLastNButtons) {
  struct TCase {
    const char* lastN;
    const char* all;
    const char* count;
    int maximum;
  };
  const TCase cases[] = {
      {"rbLastNDaysPowerQuery", "rbAllDaysPowerQuery", "seCountDaysPowerQuery", 123},
      {"rbLastNDaysLossPowerQuery", "rbAllDaysLossPowerQuery", "seCountDaysLossPowerQuery", 44},
      {"rbLastN36MontchPowerQuery", "rbAll36MontchPowerQuery", "cxCountMonthPowerQery", 36}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.count);
    auto* count = Find<QSpinBox>(panel_, c.count);
    auto* all = Find<QRadioButton>(panel_, c.all);
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(count->value(), 30);
    EXPECT_EQ(count->minimum(), 1);
    EXPECT_EQ(count->maximum(), c.maximum);
    Find<QRadioButton>(panel_, c.lastN)->click();
    EXPECT_TRUE(count->isEnabled());
    all->click();
    EXPECT_FALSE(count->isEnabled());
  }
}

TEST_F(EnergyUnitShow, WithoutASelectedMeterNothingIsDrawnOrAsked) {
  list_.CurrentMeter = nullptr;
  panel_.show();
  for (const char* button :
       {"QPeriodButton", "DelButton", "QTekLossButton", "SaveExcelBtn", "QEnergDaysButton"})
    ui_.Click(button);
  EXPECT_EQ(ui_.lastTime->text(), QStringLiteral("Данные не опрашивались"));
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(EnergyUnitShow, EnterOnATabPressesItsQueryButton) {
  list_.CurrentMeter = nullptr;  // the presses reach no meter
  panel_.show();
  QApplication::setActiveWindow(&panel_);
  struct TCase {
    const char* tab;
    const char* button;
    const char* focus;
  };
  const TCase cases[] = {{"EnergyTabSheet", "QPeriodButton", "DelButton"},
                         {"EnergyDaysTabSheet", "QEnergDaysButton", "seCountDaysPowerQuery"},
                         {"EnergyLossTabSheet", "QPeriodLossButton", "QTekLossButton"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tab);
    ui_.Tab(c.tab);
    QSignalSpy pressed(Find<QPushButton>(panel_, c.button), &QPushButton::clicked);
    auto* focus = Find<QWidget>(panel_, c.focus);
    focus->setEnabled(true);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
  }
}

TEST_F(EnergyUnitShow, TheExcelButtonRefusesBeforeTheParametersWereRead) {
  ExpectBox();
  ui_.Click("SaveExcelBtn");
  EXPECT_EQ(TakeWarning(), QStringLiteral("Предупреждение!|Нет данных для отчета!"));
}

}  // namespace

}  // namespace energyunitshowtest
