// The report query dialog driven the way its user drives it: shown modally, ticks and options set,
// closed with OK or Cancel. Its state changes only with OK (and with a folder choice); the interval
// ends come from the clock at the moment an option is clicked.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <functional>

#include "platform/DateTime.h"
#include "reports/MainReportUnit.h"
#include "support/ModalDriver.h"
#include "support/PromptDouble.h"

namespace mainreportunittest {

namespace {

using zovtest::Prompts;

QString Ticks(const QListWidget* list) {
  QString ticks;
  for (int i = 0; i < list->count(); ++i) ticks += list->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
  return ticks;
}

void Tick(QListWidget* list, int item, bool ticked) {
  list->item(item)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

class MainReportUnitTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override { Prompts().CheckAllUsed(); }

  /// Shows the dialog modally; `user` acts on it and closes it. True when it closed with OK.
  bool Show(const std::function<void()>& user) {
    bool confirmed = false;
    zovtest::RunModalForm(form_, [&] { confirmed = form_.ExecuteQuery(); return 0; }, user);
    return confirmed;
  }
  bool ShowAndPress(QPushButton* button) {
    return Show([button] { button->click(); });
  }

  TFakeClock clock_{EncodeDateTime(2024, 3, 1, 10, 20, 30, 0)};
  TClockScope clockScope_{clock_};
  TMainReportForm form_;
};

TEST_F(MainReportUnitTest, FirstRunShowsTheDefaultChoices) {
  form_.SetRememberedChoices(TReportQueryChoices());  // what the settings loader gives without a file
  Show([&] {
    EXPECT_TRUE(form_.TuneCheckBox->isChecked());
    EXPECT_TRUE(form_.TekDataCheckBox->isChecked());
    EXPECT_TRUE(form_.QPowerCommCheckBox->isChecked());
    EXPECT_FALSE(form_.QTarifTblCheckBox->isChecked());
    EXPECT_FALSE(form_.QPowerTechCheckBox->isChecked());
    EXPECT_TRUE(form_.cbrunExcel->isChecked());
    EXPECT_EQ(form_.eReportPath->text(), QString());
    EXPECT_EQ(Ticks(form_.TarifCheckListBox), QStringLiteral("000000001"));
    EXPECT_EQ(form_.TarifCheckListBox->item(8)->text(), QStringLiteral("По сумме тарифов"));
    EXPECT_EQ(Ticks(form_.EventArhCheckListBox), QString(48, u'0'));
    EXPECT_TRUE(form_.TekMonRB->isChecked());
    // Only the free interval shows its pickers.
    EXPECT_FALSE(form_.BegDateDTP->isVisible());
    EXPECT_FALSE(form_.Label10->isVisible());
    form_.CancelButton->click();
  });
  EXPECT_EQ(form_.TariffMaskBits(), 1u << 8);  // the show handler rebuilt the bits from the mask
}

TEST_F(MainReportUnitTest, MasksTickTheirItemsAndOkStoresTheListsAsTheyStand) {
  struct Case {
    const char* name;
    QString tariffMask;
    QString journalMask;
    QString tariffTicks;  // after showing, and the mask stored after OK
    std::uint32_t tariffBits;
    int firstJournalTick;  // -1: none
  };
  const Case cases[] = {
      {"short", "1x1", "001", "101000000", 0b101, 2},
      {"odd characters", "2 1Y01-11", "", "001001011", (1u << 2) | (1u << 5) | (1u << 7) | (1u << 8), -1},
      {"longer than the list", "0000000011111", QString(47, u'0') + "1" + "111", "000000001", 1u << 8, 47},
      {"empty", "", QString(48, u'1'), "000000000", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportQueryChoices choices;
    choices.StrMaskEnTrf = c.tariffMask;
    choices.StrMaskEventArh = c.journalMask;
    form_.SetRememberedChoices(choices);
    EXPECT_TRUE(Show([&] {
      EXPECT_EQ(Ticks(form_.TarifCheckListBox), c.tariffTicks);
      form_.OkButton->click();
    }));
    EXPECT_EQ(form_.StrMaskEnTrf, c.tariffTicks);
    EXPECT_EQ(form_.TariffMaskBits(), c.tariffBits);
    const std::vector<std::uint8_t> journals = form_.JournalMaskBits();
    ASSERT_EQ(journals.size(), 48u);
    EXPECT_EQ(form_.StrMaskEventArh.size(), 48);
    EXPECT_EQ(form_.StrMaskEventArh.indexOf(u'1'), c.firstJournalTick);
    if (c.firstJournalTick >= 0) {
      EXPECT_NE(journals[std::size_t(c.firstJournalTick / 8)] & (1u << (c.firstJournalTick % 8)), 0u);
    }
  }
}

TEST_F(MainReportUnitTest, OkWithNothingTickedGivesEmptyBitsAndZeroMasks) {
  TReportQueryChoices choices;
  choices.StrMaskEventArh = QStringLiteral("11");
  form_.SetRememberedChoices(choices);
  EXPECT_TRUE(Show([&] {
    form_.btnEnergyClearAll->click();
    form_.btnEventsClearAll->click();
    form_.OkButton->click();
  }));
  EXPECT_EQ(form_.TariffMaskBits(), 0u);
  EXPECT_EQ(form_.StrMaskEnTrf, QString(9, u'0'));
  EXPECT_EQ(form_.StrMaskEventArh, QString(48, u'0'));
  EXPECT_EQ(form_.JournalMaskBits(), std::vector<std::uint8_t>(48, 0));
  EXPECT_EQ(form_.RememberedChoices().StrMaskEnTrf, QString(9, u'0'));

  // "Выделить все" ticks every journal: bits 0..47 in bytes 0..5, the rest of the 48 bytes empty.
  EXPECT_TRUE(Show([&] {
    form_.btnEventsSelAll->click();
    form_.OkButton->click();
  }));
  std::vector<std::uint8_t> all(48, 0);
  std::fill(all.begin(), all.begin() + 6, 0xFF);
  EXPECT_EQ(form_.JournalMaskBits(), all);
}

TEST_F(MainReportUnitTest, EachIntervalOptionComputesItsEndsFromTheClock) {
  struct Case {
    TDateTime now;
    QRadioButton* TMainReportForm::*option;
    int index;
    TDateTime start, end;
  };
  const TDateTime mar1 = EncodeDateTime(2024, 3, 1, 10, 20, 0, 0);  // leap year: the day before is 29.02
  const TDateTime mar1Plain = EncodeDateTime(2023, 3, 1, 8, 5, 0, 0);
  const TDateTime jan = EncodeDateTime(2024, 1, 15, 12, 30, 0, 0);
  const Case cases[] = {
      {mar1, &TMainReportForm::AllDataRB, 0, 0, EncodeDate(3000, 1, 1)},
      {mar1, &TMainReportForm::TekDayRB, 1, EncodeDate(2024, 3, 1), mar1},
      {mar1, &TMainReportForm::LastDayRB, 2, EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 1)},
      {mar1Plain, &TMainReportForm::LastDayRB, 2, EncodeDate(2023, 2, 28), EncodeDate(2023, 3, 1)},
      {mar1, &TMainReportForm::TekMonRB, 3, EncodeDate(2024, 3, 1), mar1},
      {mar1, &TMainReportForm::LastMonRB, 4, EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)},
      {mar1, &TMainReportForm::IntervalRBtn, 5, EncodeDate(2024, 3, 1), mar1},
      {jan, &TMainReportForm::TekMonRB, 3, EncodeDate(2024, 1, 1), jan},
      {jan, &TMainReportForm::LastMonRB, 4, EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
      {jan, &TMainReportForm::LastDayRB, 2, EncodeDate(2024, 1, 14), EncodeDate(2024, 1, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime("dd.mm.yyyy hh:nn", c.now).toStdString() + " option " + std::to_string(c.index));
    clock_.SetNow(c.now - 1);  // the option is clicked a day after the dialog came up
    form_.SetRememberedChoices(TReportQueryChoices());
    EXPECT_TRUE(Show([&] {
      clock_.SetNow(c.now);
      (form_.*c.option)->click();
      EXPECT_EQ(form_.BegDateDTP->isVisible(), c.index == 5);
      EXPECT_EQ(form_.EndTimeDTP->isVisible(), c.index == 5);
      form_.OkButton->click();
    }));
    EXPECT_DOUBLE_EQ(form_.ProfileStart(), c.start);
    EXPECT_NEAR(form_.ProfileEnd(), c.end, 0.5 / 86400000.0);
    EXPECT_EQ(form_.IdxInterval, c.index);
    EXPECT_EQ(form_.RememberedChoices().IdxInterval, c.index);
  }
}

TEST_F(MainReportUnitTest, TheFreeIntervalTakesWhatTheUserSetsInThePickers) {
  form_.SetRememberedChoices(TReportQueryChoices());
  EXPECT_TRUE(Show([&] {
    form_.IntervalRBtn->click();
    form_.BegDateDTP->setDate(QDate(2024, 2, 10));
    form_.BegTimeDTP->setTime(QTime(6, 45));
    form_.EndDateDTP->setDate(QDate(2024, 2, 9));  // a start after the end is passed on as it is
    form_.EndTimeDTP->setTime(QTime(23, 15));
    form_.OkButton->click();
  }));
  EXPECT_NEAR(form_.ProfileStart(), EncodeDateTime(2024, 2, 10, 6, 45, 0, 0), 1e-9);
  EXPECT_NEAR(form_.ProfileEnd(), EncodeDateTime(2024, 2, 9, 23, 15, 0, 0), 1e-9);
  EXPECT_EQ(form_.IdxInterval, 5);
}

TEST_F(MainReportUnitTest, AStoredOptionOutsideTheTableKeepsTheOptionCheckedBefore) {
  TReportQueryChoices choices;
  choices.IdxInterval = 7;
  form_.SetRememberedChoices(choices);
  // First showing: the form's initial "За текущий день", whose interval fills the pickers.
  EXPECT_TRUE(Show([&] {
    EXPECT_TRUE(form_.TekDayRB->isChecked());
    EXPECT_EQ(form_.BegDateDTP->date(), QDate(2024, 3, 1));
    form_.OkButton->click();
  }));
  EXPECT_EQ(form_.IdxInterval, 1);

  // Later showings keep whatever option was left checked.
  EXPECT_FALSE(Show([&] {
    form_.LastMonRB->click();
    form_.CancelButton->click();
  }));
  form_.IdxInterval = 7;
  EXPECT_TRUE(ShowAndPress(form_.OkButton));
  EXPECT_EQ(form_.IdxInterval, 4);
  EXPECT_DOUBLE_EQ(form_.ProfileStart(), EncodeDate(2024, 2, 1));
}

TEST_F(MainReportUnitTest, TheFolderChoiceTakesEffectAtOnceAndACancelledChoiceEmptiesIt) {
  struct Case {
    QString chosen;  // empty: the chooser is cancelled
    QString path;
  };
  const Case cases[] = {{"/home/user/Отчеты", "/home/user/Отчеты/"}, {"/", "/"}, {"/srv/reports/", "/srv/reports/"},
                        {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    TReportQueryChoices choices;
    choices.ReportPath = QStringLiteral("/old/");
    form_.SetRememberedChoices(choices);
    Prompts().QueueFile(c.chosen);
    // Closed with Cancel: the folder stays chosen all the same.
    EXPECT_FALSE(Show([&] {
      form_.changeReportPathButton->click();
      EXPECT_EQ(form_.eReportPath->text(), c.path);
      form_.CancelButton->click();
    }));
    EXPECT_EQ(form_.ReportPath, c.path);
    EXPECT_EQ(form_.RememberedChoices().ReportPath, c.path);
    ASSERT_FALSE(Prompts().Records().empty());
    EXPECT_EQ(Prompts().Records().back().kind, zovtest::TPromptKind::Folder);
    EXPECT_EQ(Prompts().Records().back().caption, QStringLiteral("Выберите каталог для сохранения отчетов"));
  }
}

TEST_F(MainReportUnitTest, CancelKeepsEveryChoiceAndTheNextShowingDropsWhatWasChanged) {
  TReportQueryChoices choices;
  choices.StrMaskEnTrf = QStringLiteral("010000001");
  choices.StrMaskEventArh = QStringLiteral("1");
  form_.SetRememberedChoices(choices);
  ASSERT_TRUE(ShowAndPress(form_.OkButton));
  const TDateTime start = form_.ProfileStart(), end = form_.ProfileEnd();
  const std::uint32_t bits = form_.TariffMaskBits();

  Prompts().QueueFile(QStringLiteral("/tmp/new"));
  for (QPushButton* leave : {form_.CancelButton, static_cast<QPushButton*>(nullptr)}) {
    SCOPED_TRACE(leave ? "Cancel" : "close box");
    EXPECT_FALSE(Show([&] {
      form_.btnEnergySelAll->click();
      Tick(form_.EventArhCheckListBox, 0, false);
      form_.AllDataRB->click();
      form_.TuneCheckBox->setChecked(false);
      form_.QPowerTechCheckBox->setChecked(true);
      form_.cbrunExcel->setChecked(false);
      if (leave) form_.changeReportPathButton->click();
      if (leave) leave->click(); else form_.close();
    }));
    EXPECT_EQ(form_.StrMaskEnTrf, QStringLiteral("010000001"));
    EXPECT_EQ(form_.TariffMaskBits(), bits);
    EXPECT_EQ(form_.StrMaskEventArh.left(1), QStringLiteral("1"));
    EXPECT_TRUE(form_.Tune);
    EXPECT_FALSE(form_.QPowerTech);
    EXPECT_TRUE(form_.runExcel);
    EXPECT_EQ(form_.IdxInterval, 3);
    EXPECT_EQ(form_.ProfileStart(), start);
    EXPECT_EQ(form_.ProfileEnd(), end);
    EXPECT_EQ(form_.ReportPath, QStringLiteral("/tmp/new/"));
  }
  // The next showing reloads the controls from the state.
  Show([&] {
    EXPECT_EQ(Ticks(form_.TarifCheckListBox), QStringLiteral("010000001"));
    EXPECT_TRUE(form_.TekMonRB->isChecked());
    EXPECT_TRUE(form_.TuneCheckBox->isChecked());
    EXPECT_FALSE(form_.QPowerTechCheckBox->isChecked());
    form_.CancelButton->click();
  });
}

TEST_F(MainReportUnitTest, RememberedMasksSurviveARunWithoutTheDialogAndFollowTheListsOnceShown) {
  TReportQueryChoices loaded;
  loaded.StrMaskEnTrf = QStringLiteral("010000001");
  loaded.StrMaskEventArh = QStringLiteral("111");
  form_.SetRememberedChoices(loaded);
  // Never shown: the lists say nothing yet, so the loaded masks are what the settings keep.
  EXPECT_EQ(form_.RememberedChoices().StrMaskEnTrf, loaded.StrMaskEnTrf);
  EXPECT_EQ(form_.RememberedChoices().StrMaskEventArh, loaded.StrMaskEventArh);

  // Shown and closed with Cancel after a change: at exit the masks are the lists as they stand.
  Show([&] {
    Tick(form_.TarifCheckListBox, 2, true);
    form_.CancelButton->click();
  });
  EXPECT_EQ(form_.GetTariffMask(), QStringLiteral("011000001"));
  EXPECT_EQ(form_.RememberedChoices().StrMaskEventArh, QStringLiteral("111") + QString(45, u'0'));
}

}  // namespace

}  // namespace mainreportunittest
