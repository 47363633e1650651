// The driver-read catalogue tables: captions with their phase, and the row layouts that readers
// compute (register rows, parameter rows, day types) pinned at their edges.
#include <gtest/gtest.h>

#include "driver/DriverCatalogueTexts.h"

namespace drivercataloguetextstest {

namespace {

TEST(DriverCatalogueTexts, ParamCaptionWithPhase) {
  struct TCase {
    TParamInf row;
    const char* caption;
  };
  const TCase cases[] = {
      {InstantValueDescs[0], "Мгновенная активная мощность (Вт) фаза А"},
      {InstantValueDescs[3], "Мгновенная активная мощность (Вт) сумма фаз"},
      {InstantValueDescs[12], "Частота сети (Гц)"},
      {InstantValueDescs[18], "Среднеквадратическое значение тока (А) фаза С"},
      {InstantValueDescs[25], "Результат самодиагностики"},
      {SymmetricalComponentDescs[0], "Напряжение прямой последовательности (В) сумма фаз"},
      {SymmetricalComponentDescs[8], "Значение угла между векторами напряжений фаз C и A (градус) сумма фаз"},
      // A phase index outside the suffix table adds nothing.
      {TParamInf(QStringLiteral("X"), 7, 0, 5), "X"},
      {TParamInf(QStringLiteral("X"), 7, 0, -1), "X"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParamCaptionWithPhase(c.row).toStdString(), c.caption);
}

TEST(DriverCatalogueTexts, SymmetricalComponentsAreFloatsOfThePhaseSum) {
  for (const TParamInf& row : SymmetricalComponentDescs) {
    EXPECT_EQ(row.ValueKind, 7) << row.Name.toStdString();
    EXPECT_EQ(row.PhaseIndex, 4) << row.Name.toStdString();
  }
}

TEST(DriverCatalogueTexts, DecodingWidthOfTheCurrentValues) {
  // The decoder takes one byte for kind 1 and four for the others: the tariff is the only byte.
  for (std::size_t row = 0; row < InstantValueDescs.size(); ++row)
    EXPECT_EQ(InstantValueDescs[row].ValueKind, row == 24 ? 1 : row == 25 ? 3 : 7) << row;
}

TEST(DriverCatalogueTexts, RegisterRowsAtTheEdgesOfTheNumbering) {
  // Register N is row N - 1 up to 72 and row N - 54 from 126 on.
  EXPECT_EQ(AdeRegisterNames[0], QStringLiteral("AWATTHR"));
  EXPECT_EQ(AdeRegisterNames[72 - 1], QStringLiteral("VARCFDEN"));
  EXPECT_EQ(AdeRegisterNames[126 - 54], QStringLiteral("CHKSUM"));
  EXPECT_EQ(AdeRegisterNames[128 - 54], QStringLiteral("CNTSTAT"));
  EXPECT_EQ(AdeRegisterNames[129 - 54], QStringLiteral("AWATTLSB"));
  EXPECT_EQ(AdeRegisterNames[140 - 54], QStringLiteral("CVRMSLSB"));
  EXPECT_EQ(AdeRegisterNames[151 - 54], QStringLiteral("SAVECFG"));
}

TEST(DriverCatalogueTexts, PowerQualityNamesUseTheLettersReadersMatch) {
  // Journal names carry Latin phase letters; value captions Latin A but Cyrillic В and С.
  EXPECT_TRUE(PkeShortNames[4].contains(QStringLiteral("фазы B")));
  EXPECT_TRUE(PkeValueCaptions[2].contains(QLatin1String(" A Ua")));
  EXPECT_TRUE(PkeValueCaptions[4].contains(QStringLiteral("фазы \u0412 Ub")));
  EXPECT_TRUE(PkeValueCaptions[6].contains(QStringLiteral("фазы \u0421 Uc")));
  EXPECT_TRUE(PkeValueCaptions[0].endsWith(QStringLiteral("f,  Гц")));
}

}  // namespace

}  // namespace drivercataloguetextstest
