// The phase value correction dialog offscreen, under both decimal separators: what it shows, what
// OK accepts and refuses (boxes through the prompt double), Cancel, and the single-phase box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bench/Correctuiunit.h"
#include "platform/NumberText.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"

namespace correctuiunittest {

namespace {

using zovtest::Prompts;

class CorrectUIForm : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    previous_ = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(GetParam()));
    Prompts().Clear();
  }
  void TearDown() override {
    SetDecimalSeparator(previous_);
    Prompts().CheckAllUsed();
    EXPECT_EQ(modals_.Pending(), 0u);
  }
  /// Types the three texts, ticks the single-phase box as asked, and presses a button.
  static void Type(QDialog& d, const QString& a, const QString& b, const QString& c) {
    d.findChild<QLineEdit*>("FAEdit")->setText(a);
    d.findChild<QLineEdit*>("FBEdit")->setText(b);
    d.findChild<QLineEdit*>("FCEdit")->setText(c);
  }
  static void Press(QDialog& d, const char* button) { d.findChild<QPushButton*>(button)->click(); }

  QChar previous_;
  zovtest::TModalHand modals_;
  TCorrectUIForm form_;
};

TEST_P(CorrectUIForm, ShowsTheValuesAndTheSetValue) {
  struct TCase {
    bool voltage;
    double set;
    const char* caption;
    const char* param;
    QString label;
  };
  const QString sep(QChar::fromLatin1(GetParam()));
  const TCase cases[] = {{false, 5, "Ввод тока", "тока до", QStringLiteral("5 A")},
                         {true, 57.7, "Ввод напряжения", "напряжения до", "57" + sep + QStringLiteral("7 В")}};
  for (const TCase& c : cases) {
    double values[3] = {57.74, 0.5, 100};
    QString shown[3];
    modals_.Then([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
      EXPECT_EQ(d.findChild<QLabel*>("ValLabel")->text(), c.label);
      EXPECT_EQ(d.findChild<QLabel*>("ParamTxtLabel")->text(), QString::fromUtf8(c.param));
      const char* edits[] = {"FAEdit", "FBEdit", "FCEdit"};
      for (int i = 0; i < 3; ++i) shown[i] = d.findChild<QLineEdit*>(edits[i])->text();
      Press(d, "CancelButton");
    });
    form_.Prepare(c.voltage, values, c.set);
    EXPECT_EQ(shown[0], "57" + sep + "74");
    EXPECT_EQ(shown[1], "0" + sep + "5");
    EXPECT_EQ(shown[2], QStringLiteral("100"));
  }
  EXPECT_EQ(form_.property("HelpContext").toInt(), 3001);
}

TEST_P(CorrectUIForm, OkReadsEitherSeparatorAndRefusesABadTextUntilCorrected) {
  struct TCase {
    const char* name;
    QString a, b, c;
    const char* warning;  // null: accepted at once
  };
  const TCase cases[] = {
      {"Comma", "57,7", "57.7", "0", nullptr},
      {"EmptyA", "", "1", "1", "Неверно задано число для фазы А : "},
      {"BadB", "1", "x1", "1", "Неверно задано число для фазы B : x1"},
      {"BadC", "1", "1", "1..2", "Неверно задано число для фазы C : 1..2"},
  };
  for (const TCase& c : cases) {
    double values[3] = {1, 2, 3};
    bool stillOpen = false;
    modals_.Then([&](QDialog& d) {
      Type(d, c.a, c.b, c.c);
      if (c.warning) Prompts().QueueAnswer(TPromptAnswer::Ok);
      Press(d, "OkButton");
      stillOpen = d.isVisible();
      if (stillOpen) {
        Type(d, "57.7", "57,7", "230");  // corrected texts
        Press(d, "OkButton");
      }
    });
    form_.Prepare(true, values, 57.7);
    EXPECT_EQ(stillOpen, c.warning != nullptr) << c.name;
    if (c.warning) {
      const auto boxes = Prompts().Boxes();
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.warning)) << c.name;
      EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка перевода формата данных"));
      EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
      EXPECT_EQ(values[0], 57.7) << c.name;
      EXPECT_EQ(values[2], 230) << c.name;
    } else {
      EXPECT_EQ(values[0], 57.7);
      EXPECT_EQ(values[1], 57.7);
      EXPECT_EQ(values[2], 0);
    }
    Prompts().CheckAllUsed();
    Prompts().Clear();
  }
}

TEST_P(CorrectUIForm, CancelWithBadTextsClosesSilentlyAndKeepsTheValues) {
  double values[3] = {1, 2, 3};
  modals_.Then([&](QDialog& d) {
    Type(d, "a", "b", "c");
    Press(d, "CancelButton");
  });
  form_.Prepare(false, values, 5);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3);
  EXPECT_TRUE(Prompts().Boxes().empty());
}

TEST_P(CorrectUIForm, OnePhaseTakesATheeTimesAndStaysTickedForTheNextUse) {
  double values[3] = {1, 2, 3};
  modals_.Then([&](QDialog& d) {
    auto* one = d.findChild<QCheckBox*>("OneFazeCheckBox");
    one->setChecked(true);
    EXPECT_FALSE(d.findChild<QLineEdit*>("FBEdit")->isEnabled());
    EXPECT_FALSE(d.findChild<QLineEdit*>("FCEdit")->isEnabled());
    Type(d, "100,5", "bad", "worse");
    Press(d, "OkButton");
  });
  form_.Prepare(true, values, 100);
  EXPECT_EQ(values[0], 100.5);
  EXPECT_EQ(values[1], 100.5);
  EXPECT_EQ(values[2], 100.5);

  modals_.Then([&](QDialog& d) {
    auto* one = d.findChild<QCheckBox*>("OneFazeCheckBox");
    EXPECT_TRUE(one->isChecked());
    EXPECT_FALSE(d.findChild<QLineEdit*>("FBEdit")->isEnabled());
    one->setChecked(false);
    EXPECT_TRUE(d.findChild<QLineEdit*>("FBEdit")->isEnabled());
    EXPECT_TRUE(d.findChild<QLineEdit*>("FCEdit")->isEnabled());
    Press(d, "CancelButton");
  });
  form_.Prepare(true, values, 100);
}

INSTANTIATE_TEST_SUITE_P(Separators, CorrectUIForm, ::testing::Values(',', '.'),
                         [](const auto& info) { return std::string(info.param == ',' ? "Comma" : "Point"); });

}  // namespace

}  // namespace correctuiunittest
