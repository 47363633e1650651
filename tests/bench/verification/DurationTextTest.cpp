// The duration text of the waiting messages: days only from a whole day on, hours past 24 carried
// into the days, and every ':' (the Cyrillic labels' too) written as the time separator.
#include <gtest/gtest.h>

#include "bench/CntTestNSetupFrm.h"
#include "platform/DateTime.h"

namespace durationtexttest {

namespace {

class DurationText : public ::testing::Test {
 protected:
  void TearDown() override { SetLongTimeFormat(kept_); }

 private:
  const QString kept_ = LongTimeFormat();
};

TEST_F(DurationText, DaysHoursMinutesAndSecondsWithTheTimeSeparator) {
  struct TCase {
    const char* longTimeFormat;
    std::uint32_t ms;
    const char* text;
  };
  const TCase cases[] = {
      {"h:nn:ss", 0, "00:00:00 чч:мм:сс (0 мсек)"},
      {"h:nn:ss", 999, "00:00:00 чч:мм:сс (999 мсек)"},
      {"h:nn:ss", 70000, "00:01:10 чч:мм:сс (70000 мсек)"},
      {"h:nn:ss", 3600000, "01:00:00 чч:мм:сс (3600000 мсек)"},
      {"h:nn:ss", 86399999, "23:59:59 чч:мм:сс (86399999 мсек)"},
      {"h:nn:ss", 86400000, "1 дней 00:00:00 чч:мм:сс (86400000 мсек)"},
      {"h:nn:ss", 90000000, "1 дней 01:00:00 чч:мм:сс (90000000 мсек)"},
      {"h:nn:ss", 4294967295u, "49 дней 17:02:47 чч:мм:сс (4294967295 мсек)"},
      {"h.nn.ss", 0, "00.00.00 чч.мм.сс (0 мсек)"},
      {"h.nn.ss", 70000, "00.01.10 чч.мм.сс (70000 мсек)"},
      {"h.nn.ss", 3600000, "01.00.00 чч.мм.сс (3600000 мсек)"},
      {"h.nn.ss", 86400000, "1 дней 00.00.00 чч.мм.сс (86400000 мсек)"},
      {"h.nn.ss", 90000000, "1 дней 01.00.00 чч.мм.сс (90000000 мсек)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.longTimeFormat) + " " + std::to_string(c.ms));
    SetLongTimeFormat(QString::fromUtf8(c.longTimeFormat));
    EXPECT_EQ(TCntTestNSetupForm::DurationText(c.ms).toStdString(), c.text);
  }
}

}  // namespace

}  // namespace durationtexttest
