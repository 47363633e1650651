// The energy panel's exchanges against the meter emulator on a pseudo-terminal, as the user makes
// them: the query buttons (success, a failure box, a cancel, a channel that cannot be opened),
// "Запросить все" (order, failures in one box, a cancel), the resets, the current loss power, the
// daily query with its load-profile fallback, and the re-read hook of the Excel report.

#include <gtest/gtest.h>

#include "model/AllchannelsLineKit.h"
#include "model/MeterLineKit.h"
#include "model/Schzovsc_EnergyHook.h"
#include "panels/EnergyUnitKit.h"
#include "panels/PanelKit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/EmuRequestKeys.h"
#include "support/LevelDialogDouble.h"
#include "support/MeterEmulatorEnergyModel.h"
#include "support/TextFit.h"
#include "support/WindowInput.h"

namespace energyunitlinetest {

namespace {

using namespace energypanel;
using paneltest::Match;
using zovemu::TEmuKey;
using zovemu::TEmuReply;

const TEmuKey PeriodKey{2, 1, 6};
const TEmuKey MonthKey{2, 1, 7};
const TEmuKey ClearKey{2, 1, 8};
const TEmuKey DaysKey{2, 1, 9};
const TEmuKey MonthsKey{2, 1, 10};
const TEmuKey LossPeriodKey{14, 1, 6};
const TEmuKey LossMonthKey{14, 1, 7};
const TEmuKey LossClearKey{14, 1, 8};
const TEmuKey LossPowerKey{14, 1, 11};
const TEmuKey LossDaysKey{14, 1, 12};
using zovemu::CloseSessionKey;
using zovemu::OpenSessionKey;

/// The register the emulated meter keeps for period `period` (0..36) of the sum of tariffs.
std::array<std::uint32_t, 4> Register(int period) {
  const auto base = static_cast<std::uint32_t>(7000 + 100 * period);
  return {base, base + 1, base + 2, base + 3};
}

class EnergyUnitLine : public paneltest::TPanelLine {
 protected:
  EnergyUnitLine() : ui_(panel_) {
    list_.LevelDialog = &levelDialog_;
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.AddMeter(2);
    emu_.AddMeter(2);
    SelectMeter(0);
    // The periods of the sum of tariffs as the meter keeps them: energy of a month under 100 + month,
    // at its start under 200 + month.
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& state) {
      for (int period = 0; period < 13; ++period)
        state.reading.energy.periods[{2, period, 8}] = Register(period);
      for (int month = 1; month <= 12; ++month) {
        state.reading.energy.periods[{2, 100 + month, 8}] = Register(13 + 2 * (month - 1));
        state.reading.energy.periods[{2, 200 + month, 8}] = Register(14 + 2 * (month - 1));
      }
    });
    panel_.show();
  }

  TSchZovSc& Meter(int index) { return *list_.CurrentChannel->Meters[static_cast<std::size_t>(index)]; }
  void SelectMeter(int index) {
    list_.SelectNodeByData(&Meter(index));
    panel_.CurrentObjectChanged();
  }
  /// The meter object knows the emulated meter's identity and ratios (family 2, KI = KU = 1).
  void Known(int index = 0) { Identify(Meter(index), 2); }

  /// The next matching request gets this answer code.
  void AnswerCode(const TEmuKey& key, std::uint8_t code) {
    emu_.AddRule(Match(key), {TEmuReply::Answer(code)});
  }
  /// The meter stays silent on the first matching request and the user presses Cancel in the
  /// progress window while the panel waits for it.
  void CancelAt(const TEmuKey& key) { TPanelLine::CancelAt(Match(key)); }
  bool RunEnded() const {
    return progress_.Position() == 0 && !progress_.Visible() && progress_.OwnerEnabled();
  }

  zovtest::TLevelDialogDouble levelDialog_;
  TEnergyForm panel_;
  TEnergyControls ui_;
};

TEST_F(EnergyUnitLine, AQueryFillsThePeriodsAsTheMeterKeepsThemAndTheOptionsAskNothingMore) {
  ui_.Click("QPeriodButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Запрос энергии за интервалы"));
  EXPECT_TRUE(ui_.lastTime->text().startsWith(QStringLiteral("Опрос данных произведен : ")));
  EXPECT_EQ(Keys().back(), CloseSessionKey);
  const std::size_t sent = emu_.RequestCount();
  // Shown in pulses, every row equals the meter's register.
  ui_.pulses->setChecked(true);
  for (int period = 0; period < TSchZovSc::EnergyPeriodCount; ++period) {
    const auto r = Register(period);
    EXPECT_EQ(
        Values(ui_.periods, period + 1),
        QStringList({QString::number(r[0]), QString::number(r[1]), QString::number(r[2]),
                     QString::number(r[3]), QString::number(r[0] + r[1]), QString::number(r[2] + r[3])}))
        << period;
  }
  ui_.Tariff(0);
  ui_.Tab("EnergyLossTabSheet");
  ui_.all->setChecked(true);
  ui_.Tab("EnergyDaysTabSheet");
  EXPECT_EQ(emu_.RequestCount(), sent);
}

TEST_F(EnergyUnitLine, AFailedQueryIsShownUnderItsCaptionAndACancelledOneNotAtAll) {
  Known();
  struct TCase {
    const char* name;
    bool cancel;
  };
  for (const TCase c : {TCase{"answer code", false}, TCase{"cancel", true}}) {
    SCOPED_TRACE(c.name);
    ui_.lastTime->setText(QStringLiteral("before"));
    if (c.cancel) {
      CancelAt(PeriodKey);
    } else {
      AnswerCode(PeriodKey, 5);
      ExpectBox();
    }
    ui_.Click("QPeriodButton");
    EXPECT_TRUE(RunEnded());
    EXPECT_EQ(Meter(0).EnergyReadTime[8], 0);
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    if (c.cancel) {
      EXPECT_TRUE(boxes.empty());
      // No redraw after a cancel.
      EXPECT_EQ(ui_.lastTime->text(), QStringLiteral("before"));
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос энергии"));
      EXPECT_FALSE(boxes[0].text.isEmpty());
      EXPECT_EQ(ui_.lastTime->text(), QStringLiteral("Данные не опрашивались"));
    }
    // A failed read leaves the session to the meter's time-out.
    EXPECT_NE(Keys().back(), CloseSessionKey);
    emu_.SetObserver({});
    emu_.ClearRules();
  }
}

TEST_F(EnergyUnitLine, AChannelThatCannotBeOpenedGivesTheChannelBoxThenAnEmptyPanelBox) {
  SetComPortDevicePath(72, QStringLiteral("/nonexistent/zov-tty"));
  list_.AddChannel(Props(72));
  list_.AddMeter(1);
  panel_.CurrentObjectChanged();
  ExpectBox();
  ExpectBox();
  ui_.Click("QPeriodButton");
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Изменение состояния канала связи"));
  EXPECT_EQ(boxes[1].caption + QLatin1Char('|') + boxes[1].text, QStringLiteral("Запрос энергии|"));
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

TEST_F(EnergyUnitLine, QueryAllRunsTheFiveQueriesInOrderAndJoinsTheirFailures) {
  Known();
  emu_.UpdateMeter(modeltest::Meter,
                   [](zovemu::TEmuMeterState& state) { state.reading.energy.lossFunction = false; });
  ui_.all->setChecked(true);
  ExpectBox();
  ui_.Click("QEnergDaysButton");
  EXPECT_EQ(TakeWarning(), QStringLiteral("Запрос энергии|Функция не поддерживается счетчиком\n"
                                          "Функция не поддерживается счетчиком\n"));
  EXPECT_TRUE(RunEnded());
  // The order of the queries, each named by the requests it sent.
  const std::vector<std::pair<TEmuKey, const char*>> names = {
      {PeriodKey, "periods"},         {MonthKey, "periods"},      {LossPeriodKey, "loss periods"},
      {LossMonthKey, "loss periods"}, {LossDaysKey, "loss days"}, {DaysKey, "days"},
      {MonthsKey, "months"}};
  QStringList order;
  for (const TEmuKey& key : Keys())
    for (const auto& [k, name] : names)
      if (k == key && (order.isEmpty() || order.back() != QLatin1String(name))) order << QLatin1String(name);
  EXPECT_EQ(order, QStringList({"periods", "loss periods", "loss days", "days", "months"}));
  EXPECT_FALSE(Meter(0).DayEnergy[8].empty());
  EXPECT_FALSE(Meter(0).MonthEnergy[8].empty());
  // The active tab was redrawn from what came.
  EXPECT_NE(Cell(ui_.days, 1, 0), QString());
}

TEST_F(EnergyUnitLine, ACancelInTheThirdQueryEndsTheRunWithNoBoxAndNoFurtherRequest) {
  Known();
  ui_.all->setChecked(true);
  CancelAt(LossDaysKey);
  ui_.Click("QPeriodButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(Keys().back(), LossDaysKey);
  EXPECT_EQ(CountOf(DaysKey) + CountOf(MonthsKey), 0);
  EXPECT_TRUE(RunEnded());
  // The panel is redrawn after the run all the same.
  EXPECT_TRUE(ui_.lastTime->text().startsWith(QStringLiteral("Опрос данных произведен : ")));
}

TEST_F(EnergyUnitLine, TheCountsOfAQueryAllRunFollowTheirRules) {
  Known();
  // Last 5 days and last 5 months chosen: a run of all asks every day, but 5 months.
  Find<QRadioButton>(panel_, "rbLastNDaysPowerQuery")->click();
  Find<QSpinBox>(panel_, "seCountDaysPowerQuery")->setValue(5);
  Find<QRadioButton>(panel_, "rbLastN36MontchPowerQuery")->click();
  Find<QSpinBox>(panel_, "cxCountMonthPowerQery")->setValue(5);
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& state) {
    zovemu::TEmuEnergyState& e = state.reading.energy;
    e.days.assign(20, {9, 3, 24, {1000, 10, 200, 2}});
    for (int k = 0; k < 20; ++k) e.days[static_cast<std::size_t>(k)].day = static_cast<std::uint8_t>(28 - k);
    e.months.assign(20, {1, 3, 24, {900, 8, 180, 1}});
    for (int k = 0; k < 20; ++k) {
      e.months[static_cast<std::size_t>(k)].month = static_cast<std::uint8_t>(12 - k % 12);
      e.months[static_cast<std::size_t>(k)].year = static_cast<std::uint8_t>(23 - k / 12);
    }
  });
  struct TCase {
    const char* name;
    bool all;
    std::size_t days, months;
  };
  for (const TCase c : {TCase{"alone", false, 5, 0}, TCase{"with Запросить все", true, 20, 5}}) {
    SCOPED_TRACE(c.name);
    Meter(0).DayEnergy[8].clear();
    Meter(0).MonthEnergy[8].clear();
    ui_.all->setChecked(c.all);
    ui_.Click("QEnergDaysButton");
    EXPECT_TRUE(prompt_.Records().empty());
    EXPECT_EQ(Meter(0).DayEnergy[8].size(), c.days);
    EXPECT_EQ(Meter(0).MonthEnergy[8].size(), c.months);
  }
}

TEST_F(EnergyUnitLine, TheResetsAskRaiseTheLevelAndSayHowTheMeterAnswered) {
  Known();
  struct TCase {
    const char* name;
    bool loss;
    TPromptAnswer answer;
    int code;  // -1: the meter accepts
    QString shown;
  };
  const TCase cases[] = {
      {"energy, No", false, TPromptAnswer::No, -1, QString()},
      {"energy, Yes", false, TPromptAnswer::Yes, -1, "Предупреждение!|Показания счетчика удалены!"},
      {"loss, Yes", true, TPromptAnswer::Yes, -1,
       "Предупреждение!|Показания счетчика по энергии потерь удалены!"},
      {"loss, answered 5", true, TPromptAnswer::Yes, 5, "<driver text>"},
  };
  bool levelRaised = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    prompt_.QueueAnswer(c.answer);
    if (c.answer == TPromptAnswer::Yes) {
      if (!levelRaised) {
        // The level is raised once, through the dialog, before anything is cleared.
        prompt_.QueueAnswer(TPromptAnswer::Ok);
        levelDialog_.QueueOk(1, QStringLiteral("pw1"));
        levelRaised = true;
      }
      ExpectBox();
    }
    if (c.code >= 0) AnswerCode(c.loss ? LossClearKey : ClearKey, static_cast<std::uint8_t>(c.code));
    ui_.Tab(c.loss ? "EnergyLossTabSheet" : "EnergyTabSheet");
    ui_.Click(c.loss ? "DelLossButton" : "DelButton");
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Question);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Удаление показаний"));
    const TEmuKey clear = c.loss ? LossClearKey : ClearKey;
    EXPECT_EQ(CountOf(clear), c.answer == TPromptAnswer::Yes ? 1 : 0);
    if (c.shown.isEmpty()) {
      EXPECT_EQ(boxes.size(), 1u);
      continue;
    }
    const auto& last = boxes.back();
    EXPECT_EQ(last.icon, TPromptIcon::Warning);
    if (c.code < 0)
      EXPECT_EQ(last.caption + QLatin1Char('|') + last.text, c.shown);
    else
      EXPECT_FALSE(last.text.contains(QStringLiteral("удалены")));
    EXPECT_EQ(Keys().back(), CloseSessionKey);
  }
  EXPECT_EQ(Meter(0).AccessLevel, 1);
  EXPECT_EQ(levelDialog_.Shows(), 1);
}

TEST_F(EnergyUnitLine, TheEnergyResetDoesNothingWhileTheParametersAreInDoubt) {
  Known();
  Meter(0).AccessLevel = 1;
  Meter(0).SetParameterReadError(true);
  ASSERT_TRUE(Meter(0).NeedsParameterReread());
  ui_.Click("DelButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(emu_.RequestCount(), 0u);
  // The loss reset still asks.
  prompt_.QueueAnswer(TPromptAnswer::No);
  ui_.Click("DelLossButton");
  EXPECT_EQ(prompt_.Boxes().size(), 1u);
  prompt_.Clear();
}

TEST_F(EnergyUnitLine, TheCurrentLossPowerIsReadIntoTheLabelOrRefusedPlainly) {
  Known();
  ui_.Tab("EnergyLossTabSheet");
  ui_.Click("QTekLossButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Подождите идёт опрос счетчика"));
  EXPECT_TRUE(ui_.powerLoss->text().startsWith(QStringLiteral("Метка времени 09.03.2024 11:45:00.500 зима")))
      << ui_.powerLoss->text().toStdString();
  const QString shown = ui_.powerLoss->text();
  struct TCase {
    std::uint8_t code;
    QString text;
  };
  for (const TCase& c :
       {TCase{1, "Функция не поддерживается счетчиком!"}, TCase{9, "Функция не поддерживается счетчиком!"},
        TCase{5, "Не удалось считать текущую мощность потерь : "}}) {
    SCOPED_TRACE(c.code);
    AnswerCode(LossPowerKey, c.code);
    ExpectBox();
    ui_.Click("QTekLossButton");
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Обмен данными"));
    EXPECT_TRUE(boxes[0].text.startsWith(c.text)) << boxes[0].text.toStdString();
    EXPECT_EQ(ui_.powerLoss->text(), shown);
    EXPECT_TRUE(RunEnded());
  }
}

// ---- The daily query and its load-profile fallback ----

class EnergyUnitDays : public EnergyUnitLine {
 protected:
  EnergyUnitDays() {
    emu_.UpdateMeter(modeltest::Meter, [this](zovemu::TEmuMeterState& state) { model_.Apply(state); });
    Known();
    ui_.Tab("EnergyDaysTabSheet");
    Find<QRadioButton>(panel_, "rbLastNDaysPowerQuery")->click();
    Find<QSpinBox>(panel_, "seCountDaysPowerQuery")->setValue(3);
  }
  void ExpectDayStarts() {
    const auto& days = Meter(0).DayEnergy[8];
    ASSERT_EQ(days.size(), 3u);
    for (std::size_t k = 0; k < days.size(); ++k) {
      const auto start = model_.DayStart(8, static_cast<int>(k));
      EXPECT_EQ((std::array<std::uint32_t, 4>{days[k].APlus, days[k].AMinus, days[k].RPlus, days[k].RMinus}),
                start)
          << k;
    }
  }
  zovemu::TEmuEnergyModel model_;
};

TEST_F(EnergyUnitDays, TheStoredDaysAreShown) {
  ui_.Click("QEnergDaysButton");
  EXPECT_TRUE(prompt_.Records().empty());
  ExpectDayStarts();
  EXPECT_EQ(Cell(ui_.days, 1, 0), QStringLiteral("На начало дня 09.03.2024"));
  EXPECT_EQ(Cell(ui_.days, 3, 0), QStringLiteral("За день 08.03.2024"));
}

TEST_F(EnergyUnitDays, AMeterWithoutDayRecordsGoesOnFromTheLoadProfile) {
  AnswerCode(DaysKey, 1);
  ui_.Click("QEnergDaysButton");
  EXPECT_TRUE(prompt_.Records().empty());
  ExpectDayStarts();
  EXPECT_EQ(Keys().back(), CloseSessionKey);
}

TEST_F(EnergyUnitDays, ACancelDuringTheStoredDaysStartsNoFallback) {
  CancelAt(DaysKey);
  ui_.Click("QEnergDaysButton");
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(Keys().back(), DaysKey);
  EXPECT_TRUE(RunEnded());
}

TEST_F(EnergyUnitDays, ACancelDuringTheParameterReadEndsTheQuery) {
  Meter(0).ParamsReadTime = 0;
  CancelAt({9, 2, 1});
  // The parameter read reports its own step; the query adds no box of its own.
  ExpectBox();
  ui_.Click("QEnergDaysButton");
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].text, OperationCancelledText);
  prompt_.Clear();
  EXPECT_EQ(Keys().back(), (TEmuKey{9, 2, 1}));
  EXPECT_EQ(CountOf(DaysKey), 0);
  EXPECT_TRUE(RunEnded());
}

TEST_F(EnergyUnitDays, AFamilySevenMeterWithoutProfileIsRefused) {
  Meter(0).DevInfo.Build(0, meterline::Q92FactoryNumber(false), 7, 0);
  ExpectBox();
  ui_.Click("QEnergDaysButton");
  EXPECT_EQ(TakeWarning(), QStringLiteral("Запрос энергии|Функция не поддерживается счетчиком"));
  EXPECT_EQ(CountOf(DaysKey), 0);
  EXPECT_TRUE(RunEnded());
}

// ---- The bar follows the work ----

// Each energy query, pressed as the user presses it, against a meter that holds 44 days and a load
// profile; "Энергия по суткам" over all 123 days reads the stored blocks and then some 190 profile
// answers. However much a read learns on the way, the bar stands below the maximum in force while a
// request remains (the session's close comes after the last read), so it never sits at its end.
class EnergyUnitBar : public EnergyUnitLine {
 protected:
  EnergyUnitBar() {
    emu_.UpdateMeter(modeltest::Meter, [this](zovemu::TEmuMeterState& state) { model_.Apply(state); });
    Known();
    panel_.resize(zovtest::PanelAreaAt1280x1024);
    QCoreApplication::processEvents();
  }
  /// "Энергия по суткам" asks the last `days` days, or all of them for 0.
  void LastDays(int days) {
    Find<QRadioButton>(panel_, days == 0 ? "rbAllDaysPowerQuery" : "rbLastNDaysPowerQuery")->click();
    if (days != 0) Find<QSpinBox>(panel_, "seCountDaysPowerQuery")->setValue(days);
  }

  zovemu::TEmuEnergyModel model_;
};

TEST_F(EnergyUnitBar, EveryQueryKeepsItsBarBelowTheEndWhileRequestsRemain) {
  const TEmuKey ProfileByTimeKey{4, 1, 11};
  const TEmuKey HourByNumberKey{4, 1, 10};
  struct Case {
    const char* name;
    const char* tab;
    const char* button;
    std::function<void()> prepare;
    TEmuKey read;  ///< the request the query repeats most
    int reads;     ///< how often it is sent at least
  };
  const Case cases[] = {
      {"days: 44 stored, 79 from the profile", "EnergyDaysTabSheet", "QEnergDaysButton",
       [this] { LastDays(0); }, ProfileByTimeKey, 190},
      {"days after a parameter read", "EnergyDaysTabSheet", "QEnergDaysButton",
       [this] { Meter(0).ParamsReadTime = 0; }, ProfileByTimeKey, 190},
      {"days from the hour records", "EnergyDaysTabSheet", "QEnergDaysButton",
       [this] {
         AnswerCode(DaysKey, 1);
         LastDays(4);
       },
       HourByNumberKey, 12 + 3 * 24 + 1},
      {"periods", "EnergyTabSheet", "QPeriodButton", {}, MonthKey, 24},
      {"loss days", "EnergyDaysLossTabSheet", "QEnergDaysLossButton", {}, LossDaysKey, 5},
      {"months", "Energy36MonthTabSheet", "QEnergy36MonthTabSheetButton", {}, MonthsKey, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.prepare) c.prepare();
    ui_.Tab(c.tab);
    QCoreApplication::processEvents();
    emu_.ClearRequests();
    const std::size_t before = progress_.Bars().size();
    zovtest::ClickThroughWindow(*Find<QPushButton>(panel_, c.button));
    EXPECT_TRUE(prompt_.Records().empty());
    EXPECT_TRUE(RunEnded());
    EXPECT_GE(CountOf(c.read), c.reads);
    EXPECT_EQ(Keys().back(), CloseSessionKey);
    const std::vector<zovtest::TProgressViewDouble::TBar>& bars = progress_.Bars();
    ASSERT_GT(bars.size(), before + static_cast<std::size_t>(c.reads));
    std::size_t full = before;
    while (full < bars.size() && bars[full].position < bars[full].maximum) ++full;
    EXPECT_EQ(full, bars.size()) << "the bar stands at its end at its position " << full - before << " of "
                                 << bars.size() - before;
  }
}

// ---- The re-read hook of the Excel report ----

TEST_F(EnergyUnitLine, TheExcelButtonRereadsThePeriodsBeforeAskingForTheFolder) {
  Known();
  ui_.all->setChecked(true);
  // The user cancels the folder choice: nothing is written.
  prompt_.QueueFile(QString());
  ui_.Click("SaveExcelBtn");
  EXPECT_FALSE(ui_.all->isChecked());
  ASSERT_EQ(prompt_.Records().size(), 1u);
  EXPECT_EQ(prompt_.Records()[0].kind, zovtest::TPromptKind::Folder);
  EXPECT_EQ(CountOf(PeriodKey), 13);
  EXPECT_EQ(CountOf(DaysKey) + CountOf(LossPeriodKey), 0);
  EXPECT_NE(Meter(0).EnergyReadTime[8], 0);
  prompt_.Clear();
}

TEST_F(EnergyUnitLine, TheExcelReportsRereadUnticksQueryAllAndAsksThePeriodsOnly) {
  Known();
  ui_.all->setChecked(true);
  CallEnergyReread();
  EXPECT_FALSE(ui_.all->isChecked());
  EXPECT_TRUE(prompt_.Records().empty());
  for (const TEmuKey& key : Keys())
    EXPECT_TRUE(key == PeriodKey || key == MonthKey || key == OpenSessionKey || key == CloseSessionKey);
  EXPECT_NE(Meter(0).EnergyReadTime[8], 0);
  emu_.ClearRequests();
  RegisterEnergyReread({});
  CallEnergyReread();
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

}  // namespace

}  // namespace energyunitlinetest
