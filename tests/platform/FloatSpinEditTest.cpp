// The numeric entry box: which keys it takes, and what a finished entry becomes.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/FloatSpinEdit.h"
#include "platform/NumberText.h"

namespace floatspinedittest {

namespace {

TEST(FloatSpinEdit, KeysThatCannotLeadToANumberAreRefused) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"12a3", "123"}, {"1.5,", "1.5"}, {"-2e+5x", "-2e+5"}, {"1,25", "1,25"}, {"..1", ".1"}};
  for (const Case& c : cases) {
    TFloatSpinEdit edit(-10, 1e6, 3);
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
  }
}

TEST(FloatSpinEdit, AFinishedEntryIsBroughtIntoRangeAndToTheDecimals) {
  const QChar found = DecimalSeparator();
  SetDecimalSeparator(QLatin1Char(','));
  struct Case {
    double min, max;
    int decimals;
    const char* typed;
    const char* shown;
  } cases[] = {
      {1, 31, 0, "45", "31"},          {0, 24, 0, "24", "24"},
      {0, 100, 3, "1.23456", "1,235"}, {0.0001, 100000, 7, "0", "0,0001"},
      {0, 100, 3, "1x", "1x"},         {0, 100, 3, "", ""},
  };
  for (const Case& c : cases) {
    TFloatSpinEdit edit(c.min, c.max, c.decimals);
    edit.setText(QString::fromLatin1(c.typed));
    emit edit.textEdited(edit.text());  // the user's own entry
    emit edit.editingFinished();
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
  }
  SetDecimalSeparator(found);
}

// Qt reports a finished entry at the focus-out after text set from code, nothing typed; and a form may
// refill the box after the user typed into it. Neither is the user's entry.
TEST(FloatSpinEdit, TextFromCodeIsShownAsGivenAlsoWhenTheEntryFinishes) {
  TFloatSpinEdit edit(1, 31, 0);
  edit.setText(QStringLiteral("0"));
  EXPECT_EQ(edit.text(), QStringLiteral("0"));
  emit edit.editingFinished();
  EXPECT_EQ(edit.text(), QStringLiteral("0"));
  emit edit.textEdited(QStringLiteral("45"));
  edit.setText(QStringLiteral("230.1235"));
  emit edit.editingFinished();
  EXPECT_EQ(edit.text(), QStringLiteral("230.1235"));
}

}  // namespace

}  // namespace floatspinedittest
