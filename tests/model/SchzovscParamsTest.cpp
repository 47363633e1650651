// The parts of the parameter read that need no meter: which failures end it, the device test
// version and its thresholds, the production date of the newest series, the error flag.

#include <gtest/gtest.h>

#include "model/Schzovsc.h"
#include "model/Schzovsc_Params_Run.h"
#include "platform/DateTime.h"
#include "support/PromptDouble.h"

namespace schzovscparamstest {

namespace {

struct TFatalCase {
  int result;
  const char* text;
  bool fatal;
};

TEST(SchzovscParams, FatalResultsAreAccessSessionSilenceAndCancel) {
  const TFatalCase cases[] = {
      {2, "", true},
      {3, "", true},
      {14, "", true},
      {17, "", true},
      {1, "", false},
      {6, "", false},
      {9, "", false},
      {16, "", false},
      {19, "", false},
      // The cancel text makes any failure fatal, also one that reports no code.
      {19, "Ошибка: Операция отменена пользователем!", true},
      {0, "Операция отменена пользователем", true},
      {9, "Операция отменена", false},
  };
  for (const TFatalCase& c : cases)
    EXPECT_EQ(TSchZovSc::IsFatalReadResult(c.result, QString::fromUtf8(c.text)), c.fatal)
        << c.result << " " << c.text;
}

struct TVersionCase {
  std::uint8_t first;
  std::uint8_t second;
  const char* text;
  bool from4_77;
  bool from4_102;
};

TEST(SchzovscParams, DeviceTestVersionComparesAsAPair) {
  const TVersionCase cases[] = {
      {0, 0, "Неизвестно", false, false},
      {4, 76, "4.76", false, false},
      {4, 77, "4.77", true, false},
      {4, 101, "4.101", true, false},
      {4, 102, "4.102", true, true},
      // A newer major number passes both, whatever its minor number.
      {5, 10, "5.10", true, true},
      {5, 0, "5.0", true, true},
      {3, 200, "3.200", false, false},
      {0, 5, "0.5", false, false},
  };
  for (const TVersionCase& c : cases) {
    TSchZovSc meter;
    meter.DeviceTestVersion.first = c.first;
    meter.DeviceTestVersion.second = c.second;
    EXPECT_EQ(meter.GetDeviceTestVersionText(), QString::fromUtf8(c.text));
    EXPECT_EQ(meter.IsDeviceTestVersionFrom4_77(), c.from4_77) << c.text;
    EXPECT_EQ(meter.IsDeviceTestVersionFrom4_102(), c.from4_102) << c.text;
  }
}

struct TProductionCase {
  const char* number;
  bool formed;
  TDateTime date;
  std::uint8_t yearOnly;
  std::int32_t year;
};

TEST(SchzovscParams, ProductionDateOfTheNewestSeries) {
  const TDateTime y2000 = EncodeDate(2000, 1, 1);
  // yearOnly and year start as 7 and 1999: a number that does not give them leaves them alone.
  const TProductionCase cases[] = {
      {"12345617050001", true, EncodeDate(2017, 5, 1), 0, 1999},
      {"12345621050001", true, EncodeDate(2021, 2, 5), 0, 1999},  // 1 January plus five weeks
      {"12345618000001", true, EncodeDate(2018, 1, 1), 0, 1999},
      {"12345623050001", true, y2000, 1, 2023},
      {"12345622", true, y2000, 1, 2022},         // the limit itself gives the year only
      {"12345617130001", false, y2000, 7, 1999},  // month 13
      {"12345617000001", false, y2000, 7, 1999},  // month 0
      {"1234561A050001", false, y2000, 7, 1999},
      {"12345617-50001", false, y2000, 7, 1999},
      {"1234561", false, y2000, 7, 1999},
      {"123456170", false, y2000, 7, 1999},
  };
  for (const TProductionCase& c : cases) {
    TDateTime date = 12345;
    std::uint8_t yearOnly = 7;
    std::int32_t year = 1999;
    EXPECT_EQ(params_read::ProductionDateFromFactoryNumber(
                  QString::fromLatin1(c.number), TSchZovSc::DefaultProductionYearLimit, date, yearOnly, year),
              c.formed)
        << c.number;
    EXPECT_DOUBLE_EQ(date, c.date) << c.number;
    EXPECT_EQ(yearOnly, c.yearOnly) << c.number;
    EXPECT_EQ(year, c.year) << c.number;
  }
}

TEST(SchzovscParams, ErrorFlagAsksForAnotherRead) {
  TSchZovSc meter;
  EXPECT_FALSE(meter.NeedsParameterReread());
  meter.SetParameterReadError(true);
  EXPECT_EQ(meter.ParamsReadError, 1);
  EXPECT_TRUE(meter.NeedsParameterReread());
  meter.SetParameterReadError(false);
  EXPECT_FALSE(meter.NeedsParameterReread());
}

TEST(SchzovscParams, MeterWithoutChannelIsNotRead) {
  TSchZovSc meter;
  QString error;
  EXPECT_FALSE(meter.ReadParameters(error));
  EXPECT_EQ(error, QStringLiteral("Не открыт канал связи!"));
  error.clear();
  EXPECT_FALSE(meter.ReadParametersForGroup(error));
  EXPECT_EQ(error, QStringLiteral("Не открыт канал связи!"));
  EXPECT_EQ(meter.ParamsReadTime, 0);
  // Probes without a line send nothing and answer false.
  EXPECT_FALSE(meter.ProbeTsModule());
  EXPECT_FALSE(meter.ProbeGsmSignalLevel());
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

}  // namespace

}  // namespace schzovscparamstest
