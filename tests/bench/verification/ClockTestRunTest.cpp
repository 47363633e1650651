// The clock test as the operator meets it: a verification run with only "Погрешность суточного хода
// часов реального времени" ticked on the ЦУ6804М emulator, every meter's clock frequency typed into
// the dialog the run shows.
#include <gtest/gtest.h>

#include <QListWidget>

#include "ClockTestKit.h"
#include "platform/NumberText.h"

namespace clocktestruntest {

namespace {

using namespace clocktesttest;

class ClockTestRun : public TClockTestMeters {};

TEST_F(ClockTestRun, AVerificationRunWithTheClockTestStoresEachMetersError) {
  using verificationtest::Family1;
  ASSERT_NO_FATAL_FAILURE(BindWith({Family1(), Family1(), Family1()}));
  MarkParamsRead();
  ASSERT_GT(Form.TestCheckListBox->count(), 14);
  ASSERT_EQ(Form.TestCheckListBox->item(14)->text(),
            QStringLiteral("Погрешность суточного хода часов реального времени"));
  const QString typed[] = {QStringLiteral("32768.25"), QStringLiteral("32768"), QStringLiteral("32767.9")};
  for (const QString& text : typed) AnswerFrequency(text);
  Form.LogsMemo->clear();
  Form.TestMask = 1u << 14;

  Form.RunVerification();

  ASSERT_EQ(Asked.size(), 3u);
  for (const TAsked& asked : Asked)
    EXPECT_EQ(asked.edit, QStringLiteral("32768") + DecimalSeparator() + QStringLiteral("000"));
  const double expected[] = {0.25 * 86400 / 32768, 0.0, -0.1 * 86400 / 32768};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Meter(i).ClockDailyError, expected[i], 1e-9);
    EXPECT_EQ(Meter(i).ClockMeasureSpan, 6.0);
    EXPECT_TRUE(Stored(i));
    EXPECT_NEAR(Form.ClockTestResults.at(std::size_t(i)).Value, expected[i], 1e-9);
  }
  EXPECT_TRUE(LogHas(QStringLiteral("Завершена процедура поверки часов реального времени счетчика")));
  EXPECT_FALSE(LogHas(QStringLiteral("Поверка часов реального времени: ")));
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
  EXPECT_TRUE(Counter.Received().empty());
}

}  // namespace

}  // namespace clocktestruntest
