// The tariff interval dialog offscreen: the user sets the pickers and presses OK; each row says which
// boxes come up (answered as the row says), whether the dialog closes and the span it leaves.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <vector>

#include "model/TarifTbl.h"
#include "panels/SetTarifUnit.h"
#include "platform/DateTime.h"
#include "support/DialogTest.h"
#include "support/FormControl.h"

namespace settarifunittest {

namespace {

using zovtest::Control;
using zovtest::Prompts;

struct TSpanCase {
  const char* name;
  QTime begin, end;
  std::vector<TPromptAnswer> answers;  // to the boxes in turn
  std::vector<QString> boxes;          // their texts
  bool closes;
  int beginMinutes, endMinutes;  // the accepted span when it closes
};

const QString Refusal = QStringLiteral("Время начала тарифа больше или равно чем время окончания");

QString StartQuestion(const char* time) {
  return QStringLiteral("Значение времени начала тарифа будет изменено до кратного 30 минутам : ") +
         QLatin1String(time) + QStringLiteral("\r\nПродолжить?");
}
QString EndQuestion(const char* time) {
  return QStringLiteral("Значение времени окончания тарифа будет изменено до кратного 30 минутам : ") +
         QLatin1String(time) + QStringLiteral("\r\nПродолжить?");
}

class SetTarifUnitTest : public zovtest::TDialogTest<TSetTarifForm> {
 protected:
  void SetUp() override {
    TDialogTest::SetUp();
    SetLongTimeFormat(QStringLiteral("hh:nn:ss"));
  }
  void TearDown() override {
    SetLongTimeFormat(savedTimeFormat_);
    TDialogTest::TearDown();
  }
  /// Shows the dialog, sets the pickers and presses OK; true when the dialog closed with OK.
  bool PressOk(QTime begin, QTime end) {
    bool closed = false;
    RunModal([&] {
      Control<QTimeEdit>(form_, "BegTimePicker")->setTime(begin);
      Control<QTimeEdit>(form_, "EndTimePicker")->setTime(end);
      Control<QPushButton>(form_, "OkButton")->click();
      closed = !form_.isVisible();
      if (!closed) Control<QPushButton>(form_, "CancelButton")->click();
    });
    return closed;
  }

 private:
  const QString savedTimeFormat_ = LongTimeFormat();
};

int Minutes(TDateTime t) {
  return static_cast<int>(t * 24 * 60 + 0.5);
}

TEST_F(SetTarifUnitTest, StartsWithItsDesignValues) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Установка тарифа"));
  EXPECT_EQ(form_.BegTimePicker->time(), QTime(0, 0));
  EXPECT_EQ(form_.EndTimePicker->time(), QTime(12, 0));
  EXPECT_EQ(form_.BegTimePicker->displayFormat(), QStringLiteral("HH:mm"));
  EXPECT_EQ(form_.TarifCSpinEdit->value(), 1);
  EXPECT_EQ(form_.TarifCSpinEdit->minimum(), 1);
  EXPECT_EQ(form_.TarifCSpinEdit->maximum(), 8);
  EXPECT_EQ(form_.BegTime, 0);
  EXPECT_EQ(form_.EndTime, 0);
  EXPECT_TRUE(form_.OkButton->isDefault());
}

TEST_F(SetTarifUnitTest, ChecksAndRoundsTheSpanOnOk) {
  const auto ok = TPromptAnswer::Ok;
  const auto cancel = TPromptAnswer::Cancel;
  const TSpanCase cases[] = {
      {"whole day", QTime(0, 0), QTime(0, 0), {}, {}, true, 0, 1440},
      {"empty span", QTime(8, 0), QTime(8, 0), {ok}, {Refusal}, false, 0, 0},
      {"past midnight", QTime(22, 0), QTime(21, 0), {ok}, {Refusal}, false, 0, 0},
      {"start rounded down", QTime(7, 10), QTime(9, 0), {ok}, {StartQuestion("07:00:00")}, true, 420, 540},
      {"both rounded",
       QTime(7, 40),
       QTime(9, 15),
       {ok, ok},
       {StartQuestion("07:30:00"), EndQuestion("09:30:00")},
       true,
       450,
       570},
      {"start declined", QTime(7, 40), QTime(9, 15), {cancel}, {StartQuestion("07:30:00")}, false, 0, 0},
      {"end declined",
       QTime(7, 40),
       QTime(9, 15),
       {ok, cancel},
       {StartQuestion("07:30:00"), EndQuestion("09:30:00")},
       false,
       0,
       0},
      {"end to midnight", QTime(22, 0), QTime(23, 45), {ok}, {EndQuestion("00:00:00")}, true, 1320, 1440},
      {"29 and 31",
       QTime(10, 29),
       QTime(10, 31),
       {ok, ok},
       {StartQuestion("10:00:00"), EndQuestion("11:00:00")},
       true,
       600,
       660},
      {"half-hours as given", QTime(7, 30), QTime(8, 0), {}, {}, true, 450, 480},
  };
  for (const TSpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prompts().Clear();
    for (TPromptAnswer a : c.answers) Prompts().QueueAnswer(a);
    EXPECT_EQ(PressOk(c.begin, c.end), c.closes);
    std::vector<QString> shown;
    for (const auto& box : Prompts().Boxes()) shown.push_back(box.text);
    EXPECT_EQ(shown, c.boxes);
    for (const auto& box : Prompts().Boxes())
      EXPECT_EQ(box.caption, box.text == Refusal ? QStringLiteral("Ошибка ввода тарифа")
                                                 : QStringLiteral("Некорректный ввод времени тарифа"));
    if (c.closes) {
      EXPECT_EQ(Minutes(form_.BegTime), c.beginMinutes);
      EXPECT_EQ(Minutes(form_.EndTime), c.endMinutes);
      // The span sets exactly its half-hours in a tariff day, never one slot short.
      TTariffBytes bytes{};
      ASSERT_TRUE(SetTariffSlots(bytes, 3, form_.BegTime, form_.EndTime));
      for (int slot = 0; slot < TariffSlotCount; ++slot)
        EXPECT_EQ(bytes[slot], slot * 30 >= c.beginMinutes && slot * 30 < c.endMinutes ? 2 : 0) << slot;
    }
    // The pickers keep what the user typed; a rounding is never written back.
    EXPECT_EQ(form_.BegTimePicker->time(), c.begin);
    EXPECT_EQ(form_.EndTimePicker->time(), c.end);
    Prompts().CheckAllUsed();
  }
}

TEST_F(SetTarifUnitTest, CancelClosesWithoutAnyCheck) {
  const bool accepted = RunModal([&] {
    form_.BegTimePicker->setTime(QTime(22, 0));
    form_.EndTimePicker->setTime(QTime(8, 17));
    form_.CancelButton->click();
  });
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(Prompts().Records().empty());
}

}  // namespace

}  // namespace settarifunittest
