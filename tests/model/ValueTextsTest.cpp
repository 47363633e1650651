// Value-to-text utilities: tables of inputs with the texts panels, reports and benches show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <string>

#include "driver/DevInfo.h"
#include "model/CaptionTables.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "support/PromptDouble.h"
#include "support/QtTexts.h"

namespace valuetextstest {

namespace {

using zovtest::Prompts;

using zovtest::Str;

TEST(PhaseMaskTexts, VoltageAndCurrentBitsPhaseAFirst) {
  struct TCase {
    int mask;
    const char* voltage;
    const char* current;
  } const cases[] = {
      {0x00, "000", "000"},
      {0x05, "101", "000"},
      {0x28, "000", "101"},
      {0x3F, "111", "111"},
      {PhaseMasks[1][1] | 0x07, "111", "010"},  // the bench's "all voltages and phase B's current"
      {0x40, "000", "000"},                     // bits above 5 are not phases
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Str(VoltagePhaseMaskToText(c.mask)), c.voltage) << c.mask;
    EXPECT_EQ(Str(CurrentPhaseMaskToText(c.mask)), c.current) << c.mask;
  }
}

TEST(BenchTestKindDigit, OneForKindsZeroToSevenAndTenToThirteen) {
  const std::pair<std::int32_t, char> cases[] = {{-1, '0'}, {0, '1'},  {7, '1'},  {8, '0'},        {9, '0'},
                                                 {10, '1'}, {13, '1'}, {14, '0'}, {INT32_MIN, '0'}};
  for (const auto& [kind, digit] : cases) EXPECT_EQ(BenchTestKindDigit(kind), QLatin1Char(digit)) << kind;
}

TEST(StatusWordToText, JoinsTheReportedBitsInBitOrder) {
  struct TCase {
    std::uint32_t word;
    const char* text;
    int lines;
  } const cases[] = {
      {0, "Усреднение мощности по 4 точкам", 1},
      {0x01000001u, "Усреднение мощности по 30 точкам; Отсутствует фаза А", 2},
      {0x00000008u, "Усреднение мощности по 4 точкам", 1},  // bit 3 is not reported
      {0x08020000u,
       "Усреднение мощности по 4 точкам; Ошибка часов реального времени; Неправильное чередование фаз", 3},
  };
  for (const TCase& c : cases) {
    QStringList lines;
    EXPECT_EQ(Str(StatusWordToText(&lines, c.word)), c.text) << c.word;
    EXPECT_EQ(lines.size(), c.lines) << c.word;
    EXPECT_EQ(Str(StatusWordToText(nullptr, c.word)), c.text) << c.word;
  }
  QStringList all;
  StatusWordToText(&all, 0xFFFFFFFFu);
  EXPECT_EQ(all.size(), 11);
  EXPECT_EQ(Str(all.last()), "Неправильное чередование фаз");
}

TEST(AngleTexts, VectorDirectionInWholeDegrees) {
  struct TCase {
    double x, y;
    const char* text;
  } const cases[] = {{0, 0, "0"},  {0, 1, "90"},   {-1, 0, "180"},  {0, -1, "-90"},
                     {1, 1, "45"}, {1, -0.0, "0"}, {-1, -1, "-135"}};
  for (const TCase& c : cases) EXPECT_EQ(Str(VectorAngleToText(c.x, c.y)), c.text) << c.x << "," << c.y;
}

TEST(AngleTexts, PhaseAngleIsMeasuredBackFromThePhaseReference) {
  const double pi = std::numbers::pi;
  struct TCase {
    int phase;
    double x, y;
    double radians;
  } const cases[] = {
      {0, 0, 0, pi / 2},  // the null vector gives the reference itself
      {1, 0, 0, 11 * pi / 6},
      {2, 0, 0, 7 * pi / 6},
      {1, 1, 0, 11 * pi / 6},
      {0, 0, 1, 0},
      {0, 0, -1, pi},
      {0, -1, 0.0, 3 * pi / 2},     // below zero: one turn is added
      {1, -1, -1e-12, 5 * pi / 6},  // above a whole turn: one turn is taken off
      {3, 1, 1, 0},                 // no such phase
  };
  for (const TCase& c : cases) {
    EXPECT_NEAR(PhaseAngleRadians(c.phase, c.x, c.y), c.radians, 1e-9) << c.phase << " " << c.x << "," << c.y;
    EXPECT_NEAR(PhaseAngleDegrees(c.phase, c.x, c.y), c.radians * 180 / pi, 1e-7);
  }
}

TEST(AngleTexts, LoadCharacterOfAnAngle) {
  struct TCase {
    double degrees;
    const char* text;
  } const cases[] = {
      {120, "0° L"},     {121, "1° C"},   {300, "180° L"}, {359, "121° L"}, {0, "120° L"},
      {299.9, "180° C"}, {120.5, "0° C"}, {121.5, "2° C"}, {122.5, "2° C"},  // halves go to the even number
  };
  for (const TCase& c : cases) EXPECT_EQ(Str(LoadAngleText(c.degrees)), c.text) << c.degrees;
  EXPECT_EQ(Str(PhaseAngleToText(0, 0, 1)), "120° L");
  EXPECT_EQ(Str(PhaseAngleToText(0, 1, 0)), "30° L");
}

TEST(ParseIPv4, FourNumbersUpTo255JoinedByPoints) {
  struct TCase {
    const char* text;
    bool ok;
    std::array<std::uint8_t, 4> bytes;  // what the buffer holds afterwards (it starts as 7.7.7.7)
  } const cases[] = {
      {"192 . 168.1.10", true, {192, 168, 1, 10}},
      {" 10.0.0.255 ", true, {10, 0, 0, 255}},
      {"192.168.1", false, {192, 168, 7, 7}},
      {"192.168.1.256", false, {192, 168, 1, 7}},
      {".1.2.3", false, {7, 7, 7, 7}},
      {"1..2.3", false, {1, 7, 7, 7}},
      {"1.2.3.", false, {1, 2, 3, 7}},
      {"1.2.3.4.5", false, {1, 2, 3, 7}},
      {"10.20.300.1", false, {10, 20, 7, 7}},
      {"a.b.c.d", false, {7, 7, 7, 7}},
      {"1.2.3.-4", false, {1, 2, 3, 7}},
      {"1.2.3\t.4", false, {1, 2, 7, 7}},  // only blanks are removed
      {"", false, {7, 7, 7, 7}},
  };
  for (const TCase& c : cases) {
    std::array<std::uint8_t, 4> bytes = {7, 7, 7, 7};
    EXPECT_EQ(ParseIPv4(QString::fromUtf8(c.text), bytes), c.ok) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

TEST(ParseIPv4, StripSpacesRemovesBlanksOnly) {
  EXPECT_EQ(Str(StripSpaces(QStringLiteral(" 1 2\t3 "))), "12\t3");
}

TEST(EnergyPeriodCaption, NamedPeriodsThenMonthsOfTheYear) {
  struct TCase {
    int period;
    const char* caption;
  } const cases[] = {
      {0, "С момента сброса счетчика"},
      {12, "На начало предыдущих суток"},
      {13, "За месяц январь"},
      {14, "На начало месяца январь"},
      {15, "За месяц февраль"},
      {35, "За месяц декабрь"},
      {36, "На начало месяца декабрь"},
      {37, ""},
      {-1, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Str(EnergyPeriodCaption(c.period)), c.caption) << c.period;
}

TEST(TariffCaption, SumOfTariffsAtEight) {
  const std::pair<int, const char*> cases[] = {
      {0, "Тариф 1"}, {7, "Тариф 8"}, {8, "По сумме тарифов"}, {9, ""}, {-1, ""}};
  for (const auto& [index, caption] : cases) EXPECT_EQ(Str(TariffCaption(index)), caption) << index;
}

TEST(ProductionDateToText, Family7ShowsMonthAndYearWhateverTheDateFormat) {
  TDevInfo q92, q48;
  // Letters never match the execution-code table, whose codes are digits.
  q92.Build(0, QStringLiteral("ZZZZZZ1234567"), 7, 0);
  q48.Build(0, QStringLiteral("ZZZZZZ1234567"), 0, 0);
  struct TCase {
    const char* format;
    const char* family7;
    const char* other;
  } const cases[] = {
      {"dd.mm.yyyy", "Май 2023", "15.05.2023"},
      {"yyyy-mm-dd", "Май 2023", "2023-05-15"},
      {"m/d/yy", "Май 2023", "5/15/23"},
  };
  const QString saved = ShortDateFormat();
  for (const TCase& c : cases) {
    SetShortDateFormat(QString::fromUtf8(c.format));
    EXPECT_EQ(Str(ProductionDateToText(q92, EncodeDate(2023, 5, 15))), c.family7) << c.format;
    EXPECT_EQ(Str(ProductionDateToText(q48, EncodeDate(2023, 5, 15))), c.other) << c.format;
  }
  SetShortDateFormat(saved);
  EXPECT_EQ(Str(ProductionDateToText(q92, EncodeDate(2001, 12, 31))), "Декабрь 2001");
}

class CheckSaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override { Prompts().CheckAllUsed(); }

  // The one warning box the failed check showed.
  std::string WarningText() {
    const auto boxes = Prompts().Boxes();
    if (boxes.size() != 1) return "boxes: " + std::to_string(boxes.size());
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    EXPECT_EQ(Str(boxes[0].caption), "Предупреждение!");
    return Str(boxes[0].text);
  }

  QTemporaryDir dir_;
};

TEST_F(CheckSaveFolderTest, AcceptsAWritableFolderWithEitherSeparator) {
  const QString cases[] = {dir_.filePath(QStringLiteral("report.txt")),
                           dir_.path() + QStringLiteral("\\report.txt"), QStringLiteral("report.txt")};
  for (const QString& path : cases) EXPECT_TRUE(CheckSaveFolder(path)) << Str(path);
  EXPECT_TRUE(Prompts().Boxes().empty());
}

TEST_F(CheckSaveFolderTest, RefusesAnEmptyPath) {
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(CheckSaveFolder(QString()));
  EXPECT_EQ(WarningText(), "Не указан каталог сохранения!");
}

TEST_F(CheckSaveFolderTest, RefusesAMissingFolderOrAFileInItsPlace) {
  QFile file(dir_.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString cases[] = {dir_.filePath(QStringLiteral("missing/report.txt")),
                           dir_.path() + QStringLiteral("\\missing\\report.txt"),
                           dir_.filePath(QStringLiteral("plain/report.txt"))};
  for (const QString& path : cases) {
    Prompts().Clear();
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(CheckSaveFolder(path)) << Str(path);
    EXPECT_EQ(WarningText(), "Ошибка сохранения! Проверьте права на папку!") << Str(path);
  }
}

TEST_F(CheckSaveFolderTest, RefusesAFolderWithoutWriteRights) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  const QString folder = dir_.filePath(QStringLiteral("readonly"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(CheckSaveFolder(folder + QStringLiteral("/report.txt")));
  EXPECT_EQ(WarningText(), "Ошибка сохранения! Проверьте права на папку!");
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

}  // namespace valuetextstest
