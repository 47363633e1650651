// The two time parameters dialogs, shown modally and driven as a user would: the ways out that
// check nothing, the OK check's question and refusals (for both twins), the joins of date and time,
// the enabling rules and the ranges, and the time panel's presets of a zone between whole hours and
// of one beyond the table.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

#include "model/AllchannelsKit.h"
#include "panels/PanelKit.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/SetTimeUnit.h"
#include "panels/SetTimeVerification.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/ModalHand.h"

namespace settimeunittest {

namespace {

const QString Spring = QStringLiteral(
    "Устанавливаемая вами дата перехода отличается от вычисленной программой "
    "(31.03.2024 2:00:00). Всё равно продолжить?");
const QString Autumn = QStringLiteral(
    "Устанавливаемая вами дата перехода отличается от вычисленной программой "
    "(27.10.2024 3:00:00). Всё равно продолжить?");

void Press(QWidget& form, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &press);
}

/// The parts both twins have, whichever is under test.
struct TTwin {
  const char* name;
  std::function<TScrollWindow*()> form;
  std::function<TSeasonGroup&()> season;
  std::function<QComboBox&()> zone;
  std::function<QDateTimeEdit&()> setDate;
  std::function<QTimeEdit&()> setTime;
  std::function<QPushButton&()> ok;
  /// Whether the zone is checked without a box to tick (the bench's twin).
  bool zoneAlwaysChecked;
};

class SetTimeDialogs : public ::testing::Test {
 protected:
  SetTimeDialogs() {
    previous_ = &Prompt();
    SetPrompt(&prompt_);
    // The program's formats that the question quotes the computed instant in.
    SetShortDateFormat(QStringLiteral("dd.mm.yyyy"));
    SetLongTimeFormat(QStringLiteral("h:nn:ss"));
  }
  ~SetTimeDialogs() override {
    SetPrompt(previous_);
    SetShortDateFormat(dateFormat_);
    SetLongTimeFormat(timeFormat_);
  }
  void TearDown() override { prompt_.CheckAllUsed(); }

  std::vector<TTwin> Twins() {
    return {
        {"SetTimeForm", [this] { return &model_; }, [this]() -> TSeasonGroup& { return model_.Season; },
         [this]() -> QComboBox& { return *model_.TZComboBox; },
         [this]() -> QDateTimeEdit& { return *model_.SetDatePicker; },
         [this]() -> QTimeEdit& { return *model_.SetTimePicker; },
         [this]() -> QPushButton& { return *model_.OkButton; }, false},
        {"SetTimeVerificationForm", [this] { return &bench_; },
         [this]() -> TSeasonGroup& { return bench_.Season; },
         [this]() -> QComboBox& { return *bench_.TZComboBox; },
         [this]() -> QDateTimeEdit& { return *bench_.SetDatePicker; },
         [this]() -> QTimeEdit& { return *bench_.SetTimePicker; },
         [this]() -> QPushButton& { return *bench_.OkButton; }, true},
    };
  }
  /// Both transitions at the instants computed for the clock's year.
  static void Computed(TSeasonGroup& s) {
    SetDateAndTime(*s.DownDatePicker, *s.DownTimePicker, EncodeDateTime(2024, 3, 31, 2, 0, 0, 0));
    SetDateAndTime(*s.UpDatePicker, *s.UpTimePicker, EncodeDateTime(2024, 10, 27, 3, 0, 0, 0));
  }

  TFakeClock clock_{EncodeDateTime(2024, 3, 9, 12, 0, 0, 0)};
  TClockScope clockScope_{clock_};
  zovtest::TPromptDouble prompt_;
  TPrompt* previous_ = nullptr;
  const QString dateFormat_ = ShortDateFormat();
  const QString timeFormat_ = LongTimeFormat();
  TSetTimeForm model_;
  TSetTimeVerificationForm bench_;
  zovtest::TModalHand hand_;
};

TEST_F(SetTimeDialogs, TheOkCheckAsksOnceAndRefusesWhatHasNoItem) {
  struct TCase {
    const char* name;
    std::function<void(TSeasonGroup&, QComboBox& zone)> change;
    std::vector<TPromptAnswer> answers;
    QString box;  ///< the last box's caption|text; empty: none
    bool closes;
  };
  const TCase cases[] = {
      {"switching off: nothing compared",
       [](TSeasonGroup& s, QComboBox&) {
         s.EnabledSezonCheckBox->setChecked(false);
         SetDateAndTime(*s.DownDatePicker, *s.DownTimePicker, EncodeDateTime(2020, 1, 1, 0, 0, 0, 0));
       },
       {},
       QString(),
       true},
      {"both computed, to the millisecond",
       [](TSeasonGroup& s, QComboBox&) { Computed(s); },
       {},
       QString(),
       true},
      {"spring one second off, No",
       [](TSeasonGroup& s, QComboBox&) {
         Computed(s);
         s.DownTimePicker->setTime(QTime(2, 0, 1));
       },
       {TPromptAnswer::No},
       QStringLiteral("Предупреждение!|") + Spring,
       false},
      {"both off: the autumn one quoted, Yes",
       [](TSeasonGroup& s, QComboBox&) {
         Computed(s);
         s.DownTimePicker->setTime(QTime(3, 0));
         s.UpTimePicker->setTime(QTime(2, 0));
       },
       {TPromptAnswer::Yes},
       QStringLiteral("Предупреждение!|") + Autumn,
       true},
      {"a transition of another year",
       [](TSeasonGroup& s, QComboBox&) {
         SetDateAndTime(*s.DownDatePicker, *s.DownTimePicker, EncodeDateTime(2025, 3, 30, 2, 0, 0, 0));
         SetDateAndTime(*s.UpDatePicker, *s.UpTimePicker, EncodeDateTime(2024, 10, 27, 3, 0, 0, 0));
       },
       {TPromptAnswer::No},
       QStringLiteral("Предупреждение!|") + Spring,
       false},
      {"no transition type",
       [](TSeasonGroup& s, QComboBox&) {
         Computed(s);
         s.TypeDateSezonComboBox->setCurrentIndex(-1);
       },
       {TPromptAnswer::Ok},
       QStringLiteral("Ошибка установки параметров|Неверно задан тип перехода!"),
       false},
      {"no zone",
       [](TSeasonGroup& s, QComboBox& zone) {
         Computed(s);
         s.TypeDateSezonComboBox->setCurrentIndex(-1);
         zone.setCurrentIndex(-1);
       },
       {TPromptAnswer::Ok},
       QStringLiteral("Ошибка установки параметров|Неверно задан часовой пояс!"),
       false},
  };
  for (const TTwin& twin : Twins()) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(twin.name) + ": " + c.name);
      for (TPromptAnswer answer : c.answers) prompt_.QueueAnswer(answer);
      bool stayed = false;
      hand_.ThenForm([&](QWidget& form) {
        TSeasonGroup& season = twin.season();
        season.EnabledSezonCheckBox->setChecked(true);
        season.TypeDateSezonComboBox->setCurrentIndex(0);
        twin.zone().setCurrentIndex(15);
        if (!twin.zoneAlwaysChecked) model_.EnabledTZCheckBox->setChecked(true);
        c.change(season, twin.zone());
        twin.setTime().setTime(QTime(10, 20, 30));
        twin.ok().click();
        stayed = form.isVisible();
        if (stayed) form.close();
      });
      const int result = twin.form()->ShowModal();
      EXPECT_EQ(hand_.Pending(), 0u);
      EXPECT_EQ(result, c.closes ? TScrollWindow::mrOk : TScrollWindow::mrCancel);
      EXPECT_EQ(stayed, !c.closes);
      const auto boxes = prompt_.Boxes();
      prompt_.Clear();
      if (c.box.isEmpty()) {
        EXPECT_TRUE(boxes.empty());
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ((boxes[0].caption + QLatin1Char('|') + boxes[0].text).toStdString(), c.box.toStdString());
        EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
      }
      // The set instant was joined with its time of day whatever came after.
      EXPECT_EQ(twin.setDate().dateTime().time(), QTime(10, 20, 30));
      EXPECT_EQ(twin.setDate().date(), QDate(2024, 3, 9));
    }
  }
}

TEST_F(SetTimeDialogs, TheModelChecksTheZoneOnlyWhenItIsToChange) {
  hand_.ThenForm([this](QWidget&) {
    model_.EnabledTZCheckBox->setChecked(false);
    model_.TZComboBox->setCurrentIndex(-1);
    model_.OkButton->click();
  });
  EXPECT_EQ(model_.ShowModal(), TScrollWindow::mrOk);
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(SetTimeDialogs, WaysOutWithoutOkCheckAndJoinNothing) {
  struct TCase {
    const char* name;
    bool bench;
    std::function<void(QWidget&)> leave;
  };
  const TCase cases[] = {
      {"Отмена", false, [this](QWidget&) { model_.CancelButton->click(); }},
      {"Esc", false, [](QWidget& form) { Press(form, Qt::Key_Escape); }},
      {"Enter", false, [](QWidget& form) { Press(form, Qt::Key_Return); }},
      {"close box", false, [](QWidget& form) { form.close(); }},
      {"bench: Esc does nothing, then the close box", true,
       [](QWidget& form) {
         Press(form, Qt::Key_Escape);
         EXPECT_TRUE(form.isVisible());
         form.close();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScrollWindow* form = c.bench ? static_cast<TScrollWindow*>(&bench_) : &model_;
    TSeasonGroup& season = c.bench ? bench_.Season : model_.Season;
    hand_.ThenForm([&](QWidget& shown) {
      season.EnabledSezonCheckBox->setChecked(true);
      // Differs from the computed one and would ask, had it been checked.
      SetDateAndTime(*season.DownDatePicker, *season.DownTimePicker, EncodeDateTime(2024, 3, 31, 1, 0, 0, 0));
      season.DownTimePicker->setTime(QTime(4, 5, 6));
      c.leave(shown);
    });
    EXPECT_EQ(form->ShowModal(), TScrollWindow::mrCancel);
    EXPECT_TRUE(prompt_.Records().empty());
    EXPECT_EQ(season.DownDatePicker->dateTime().time(), QTime(1, 0));
  }
}

TEST_F(SetTimeDialogs, EnablingRulesFollowTheBoxesAndTheModes) {
  model_.show();
  EXPECT_FALSE(model_.gbTimeChange->isEnabled());
  EXPECT_FALSE(model_.Season.gbSeasonChange->isEnabled());
  EXPECT_FALSE(model_.TZComboBox->isEnabled());
  model_.TimeChange->setChecked(true);
  model_.ShiftHourOfTime->setChecked(true);
  struct TWidgets {
    bool date, shift, correct;
  };
  const auto state = [this] {
    return TWidgets{model_.SetDatePicker->isEnabled(), model_.ShiftHourValue->isEnabled(),
                    model_.CorrTimeCSpinEdit->isEnabled()};
  };
  EXPECT_TRUE(state().shift && !state().date && !state().correct);
  model_.SetTimeCheckBox->setChecked(true);
  EXPECT_TRUE(state().date && !state().shift && !state().correct);
  EXPECT_TRUE(model_.SetTimePicker->isEnabled());
  // Unticking the change forgets the mode; ticking it again does not bring it back.
  model_.TimeChange->setChecked(false);
  model_.TimeChange->setChecked(true);
  EXPECT_FALSE(model_.SetTimeCheckBox->isChecked());
  EXPECT_FALSE(state().date || state().shift || state().correct);
  model_.Season.EnabledSezonCheckBox->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{
           model_.Season.gbSeasonChange, model_.Season.DownDatePicker, model_.Season.UpTimePicker,
           model_.Season.TypeDateSezonComboBox, model_.Season.DSTDeviation})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  model_.EnabledTZCheckBox->setChecked(true);
  EXPECT_TRUE(model_.TZComboBox->isEnabled());
  // The next showing starts with no change of clock or zone; the season stays as left.
  model_.hide();
  model_.show();
  EXPECT_FALSE(model_.TimeChange->isChecked());
  EXPECT_FALSE(model_.EnabledTZCheckBox->isChecked());
  EXPECT_TRUE(model_.Season.EnabledSezonCheckBox->isChecked());
  EXPECT_EQ(model_.SetDatePicker->date(), QDate(2024, 3, 9));
  model_.hide();

  // The bench's twin: the set pair follows its box; the zone is always open.
  bench_.show();
  EXPECT_FALSE(bench_.SetDatePicker->isEnabled());
  EXPECT_TRUE(bench_.TZComboBox->isEnabled());
  bench_.TimeChange->setChecked(true);
  EXPECT_TRUE(bench_.SetDatePicker->isEnabled() && bench_.SetTimePicker->isEnabled());
  bench_.Season.EnabledSezonCheckBox->setChecked(true);
  EXPECT_TRUE(bench_.Season.gbSeasonChange->isEnabled());
  bench_.hide();
}

TEST_F(SetTimeDialogs, RangesAndStartValues) {
  struct TCase {
    QSpinBox* spin;
    int low, high, start;
  };
  for (const TCase& c :
       {TCase{model_.ShiftHourValue, 1, 11, 1}, TCase{model_.CorrTimeCSpinEdit, -90, 90, 0},
        TCase{model_.Season.DSTDeviation, 0, 240, 60}, TCase{bench_.Season.DSTDeviation, 0, 240, 60}}) {
    SCOPED_TRACE(c.spin->objectName().toStdString());
    EXPECT_EQ(c.spin->minimum(), c.low);
    EXPECT_EQ(c.spin->maximum(), c.high);
    EXPECT_EQ(c.spin->value(), c.start);
  }
  for (QDateTimeEdit* date : {model_.SetDatePicker, bench_.SetDatePicker}) {
    EXPECT_EQ(date->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(date->maximumDate(), QDate(2099, 12, 31));
  }
  EXPECT_EQ(model_.TZComboBox->count(), 25);
  EXPECT_EQ(model_.Season.TypeDateSezonComboBox->count(), 6);
  EXPECT_EQ(model_.TZComboBox->currentIndex(), 0);
}

class SetTimePresets : public paneltest::TPanelOnMeters<TSchTimeForm> {
 protected:
  SetTimePresets() : TPanelOnMeters(3, 4) { SetTimeForm = &dialog_; }
  ~SetTimePresets() override { SetTimeForm = nullptr; }
  TSetTimeForm dialog_;
  zovtest::TModalHand hand_;
};

TEST_F(SetTimePresets, AZoneBetweenHoursTakesTheHourTowardUtcAndOneBeyondTheTableNone) {
  struct TCase {
    int zone, index;
  };
  for (const TCase& c : {TCase{210, 15}, TCase{-210, 9}, TCase{780, -1}}) {
    SCOPED_TRACE(c.zone);
    TSchZovSc& m = MeterAt(0);
    m.TimeSettingsReadTime = 45000;
    m.TimeZone = c.zone;
    m.SeasonSwitchKind = 9;  // no row either
    m.SummerSwitchTime = EncodeDateTime(2024, 3, 31, 2, 0, 0, 0);
    m.WinterSwitchTime = EncodeDateTime(2024, 10, 27, 3, 0, 0, 0);
    int zone = -2, type = -2;
    hand_.ThenForm([&](QWidget&) {
      zone = dialog_.TZComboBox->currentIndex();
      type = dialog_.Season.TypeDateSezonComboBox->currentIndex();
      dialog_.CancelButton->click();
    });
    panel_.SetUserPrmButton->click();
    EXPECT_EQ(zone, c.index);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(dialog_.Season.DownDatePicker->dateTime(), QDateTime(QDate(2024, 3, 31), QTime(2, 0), Qt::UTC));
  }
  EXPECT_TRUE(prompt_.Records().empty());
}

}  // namespace

}  // namespace settimeunittest
