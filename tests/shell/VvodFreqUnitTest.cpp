// The value dialog offscreen: "." and "," both read as the decimal mark whatever the program's
// separator, a text that is no number keeps the dialog open with the warning, and any close other
// than OK leaves FreqVal alone without a check.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "platform/NumberText.h"
#include "shell/DialogsKit.h"
#include "shell/VvodFreqUnit.h"
#include "support/PromptDouble.h"

namespace vvodfrequnittest {

namespace {

using zovtest::Prompts;

class VvodFreqUnitTest : public ::testing::Test {
 protected:
  VvodFreqUnitTest() { Prompts().Clear(); }
  ~VvodFreqUnitTest() override {
    Prompts().CheckAllUsed();
    SetDecimalSeparator(previousSeparator_);
  }

  const QChar previousSeparator_ = DecimalSeparator();
  TVvodFreqForm form_;
};

TEST_F(VvodFreqUnitTest, ShowsThePromptAndTheButtons) {
  EXPECT_EQ(form_.objectName(), QStringLiteral("VvodFreqForm"));
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Ввод значения"));
  EXPECT_EQ(form_.LabelOutText->text(), QStringLiteral("Введите значение частоты :"));
  EXPECT_TRUE(form_.LabelOutText->font().bold());
  EXPECT_EQ(form_.OkButton->text(), QStringLiteral("Ok"));
  EXPECT_EQ(form_.CancelButton->text(), QStringLiteral("Отмена"));
  EXPECT_TRUE(form_.OkButton->isDefault());
  for (const char* name : {"LabelOutText", "FreqValEdit", "OkButton", "CancelButton"})
    EXPECT_NE(form_.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

struct TValueCase {
  const char* text;
  std::optional<double> value;  ///< nothing = refused
};

TEST_F(VvodFreqUnitTest, OkTakesANumberWithEitherMarkAndRefusesAnythingElse) {
  const TValueCase cases[] = {
      {"512,5", 512.5},
      {"512.5", 512.5},
      {"512,0000", 512.0},
      {"-3", -3.0},
      {"0", 0.0},
      {"1.234,5", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12,5 Гц", std::nullopt},
  };
  for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
    SetDecimalSeparator(separator);
    for (const TValueCase& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " with separator " + QString(separator).toStdString());
      Prompts().Clear();
      form_.FreqVal = 7.25;
      form_.FreqValEdit->setText(QString::fromUtf8(c.text));
      bool stayedOpen = false;
      if (!c.value) Prompts().QueueAnswer(TPromptAnswer::Ok);
      const int result = zovtest::RunModal(
          form_, [&] { return form_.exec(); },
          [&] {
            QTest::mouseClick(form_.OkButton, Qt::LeftButton);
            stayedOpen = form_.isVisible();
            // The user gives up on a refused text: Cancel closes at once, with no second box.
            if (stayedOpen) QTest::mouseClick(form_.CancelButton, Qt::LeftButton);
          });
      EXPECT_EQ(result, c.value ? QDialog::Accepted : QDialog::Rejected);
      EXPECT_EQ(stayedOpen, !c.value);
      EXPECT_EQ(form_.FreqVal, c.value.value_or(7.25));
      const auto boxes = Prompts().Boxes();
      if (c.value) {
        EXPECT_TRUE(boxes.empty());
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка перевода формата данных"));
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("Неверно задано число для частоты : ") + QString::fromUtf8(c.text));
        // The text stays as typed for correction.
        EXPECT_EQ(form_.FreqValEdit->text(), QString::fromUtf8(c.text));
      }
      Prompts().CheckAllUsed();
    }
  }
}

TEST_F(VvodFreqUnitTest, ARefusedTextCanBeCorrectedInTheSameShowing) {
  form_.FreqValEdit->setText(QStringLiteral("23,,0"));
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  const int result = zovtest::RunModal(
      form_, [&] { return form_.exec(); },
      [&] {
        QTest::keyClick(form_.FreqValEdit, Qt::Key_Return);
        ASSERT_TRUE(form_.isVisible());
        form_.FreqValEdit->setText(QStringLiteral("23,0"));
        QTest::keyClick(form_.FreqValEdit, Qt::Key_Return);
      });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(form_.FreqVal, 23.0);
}

TEST_F(VvodFreqUnitTest, EveryOtherCloseIsImmediateAndKeepsTheValue) {
  const struct {
    const char* name;
    std::function<void(TVvodFreqForm&)> close;
  } closes[] = {
      {"Cancel", [](TVvodFreqForm& f) { QTest::mouseClick(f.CancelButton, Qt::LeftButton); }},
      {"Esc", [](TVvodFreqForm& f) { QTest::keyClick(f.FreqValEdit, Qt::Key_Escape); }},
      {"close box", [](TVvodFreqForm& f) { f.close(); }},
  };
  for (const auto& c : closes) {
    SCOPED_TRACE(c.name);
    form_.FreqVal = 50.0;
    form_.FreqValEdit->setText(QStringLiteral("не число"));
    const int result = zovtest::RunModal(
        form_, [&] { return form_.exec(); }, [&] { c.close(form_); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(form_.FreqVal, 50.0);
    EXPECT_TRUE(Prompts().Boxes().empty());
  }
}

}  // namespace

}  // namespace vvodfrequnittest
