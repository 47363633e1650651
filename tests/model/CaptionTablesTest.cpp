// Caption tables: the lookups that turn a code from a meter or a file into a row, their fallbacks,
// and the rows built by a rule rather than written out.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/CaptionTables.h"
#include "model/CatalogueDescriptors.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/QtTexts.h"

namespace captiontablestest {

namespace {

using zovtest::Str;

struct TCodeCase {
  int code;
  const char* expected;
};

TEST(CaptionLookups, TimeZoneRowTruncatesMinutesTowardZero) {
  const TCodeCase cases[] = {
      {-720, "(UTC-12:00)"},
      {-690, "(UTC-11:00)"},
      {-60, "(UTC-01:00)"},
      {-59, "(UTC) Время по Гринвичу"},
      {-30, "(UTC) Время по Гринвичу"},
      {0, "(UTC) Время по Гринвичу"},
      {180, "(UTC+03:00)"},
      {330, "(UTC+05:00)"},
      {720, "(UTC+12:00)"},
      {779, "(UTC+12:00)"},
      {-780, ""},  // beyond the table: no text rather than a neighbour's
      {780, ""},
  };
  for (const TCodeCase& c : cases) EXPECT_EQ(Str(TimeZoneName(c.code)), c.expected) << c.code;
}

TEST(CaptionLookups, CodesOutsideATableGetTheirFallback) {
  struct TCase {
    const QString& (*lookup)(int);
    int code;
    const char* expected;
  };
  const TCase cases[] = {
      {MonthNameCapitalised, 0, ""},
      {MonthNameCapitalised, 1, "Январь"},
      {MonthNameCapitalised, 12, "Декабрь"},
      {MonthNameCapitalised, 13, ""},
      {MonthNameCapitalised, -1, ""},
      {TariffCountName, 0, "не определен"},
      {TariffCountName, 2, "двухтарифный"},
      {TariffCountName, 8, "восьмитарифный"},
      {TariffCountName, 9, "не определен"},
      {TariffCountName, -1, "не определен"},
      {TitValueLongName, 1, "Фазное напряжение Ua"},
      {TitValueLongName, 14, "Обновление уставок"},
      {TitValueLongName, 15, "Неизвестный журнал"},
      {TitValueLongName, 0, "Неизвестный журнал"},
      {TitValueShortName, 12, "Кор. времени"},
      {TitValueShortName, 15, ""},
      {InterfaceNameText, 0, "Оптопорт"},
      {InterfaceNameText, 6, "GSM"},
      {InterfaceNameText, 7, "Неизвестный интерфейс"},
      {InterfaceNameText, -1, "Неизвестный интерфейс"},
      {WiringSchemeName, 0, "Схема 3 ВаттМ"},
      {WiringSchemeName, 1, "Схема 2 ВаттМ"},
      {WiringSchemeName, 2, "Неизвестно"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Str(c.lookup(c.code)), c.expected) << c.code << " " << c.expected;
}

TEST(CaptionLookups, NumbersSelectTheRowThatEqualsThem) {
  EXPECT_EQ(IntervalChoiceRow(1), 0);
  EXPECT_EQ(IntervalChoiceRow(3600), 22);
  EXPECT_EQ(IntervalChoiceRow(7), -1);  // no row is selected for an interval the list lacks
  EXPECT_EQ(SerialBaudRateRow(300), 0);
  EXPECT_EQ(SerialBaudRateRow(9600), 5);  // the calibration's speed code is row + 1 = 6
  EXPECT_EQ(SerialBaudRateRow(115200), 9);
  EXPECT_EQ(SerialBaudRateRow(14400), -1);
}

TEST(CaptionLookups, SmsNotificationsFromDeviceVersion4_128) {
  struct TCase {
    int major, minor;
    bool expected;
  } const cases[] = {{4, 127, false}, {3, 200, false}, {4, 128, true}, {4, 255, true}, {5, 0, true}};
  for (const TCase& c : cases)
    EXPECT_EQ(IsSmsDeviceVersion(c.major, c.minor), c.expected) << c.major << "." << c.minor;
}

TEST(CaptionTables, EmptyDeviceXmlIsThreeCrLfLinesWithoutFinalBreak) {
  EXPECT_EQ(EmptyDeviceXml.size(), 81);
  EXPECT_EQ(Str(EmptyDeviceXml),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<DEVICE NAME_DEVICE=\"\">\r\n</DEVICE>");
}

TEST(CaptionTables, EnergyCaptionBlocksRunTariffsOneToEight) {
  struct TCase {
    int row;
    const char* caption;
    const char* shortCaption;
  } const cases[] = {
      {0, "Энергия активная по текущим направлению и тарифу", "А"},
      {1, "Энергия реактивная по текущим направлению и тарифу", "Р"},
      {2, "Энергия активная прямого направления по сумме тарифов", "АпрСумм"},
      {3, "Энергия активная прямого направления по тарифу 1", "АпрТ1"},
      {10, "Энергия активная прямого направления по тарифу 8", "АпрТ8"},
      {11, "Энергия активная обратного направления по сумме тарифов", "АобСуммП"},
      {19, "Энергия активная обратного направления по тарифу 8", "АобТ8"},
      {20, "Энергия реактивная прямого направления по сумме тарифов", "РпрСумм"},
      {21, "Энергия реактивная прямого направления по тарифу 1", "РпрТ1"},
      {29, "Энергия реактивная обратного направления по сумме тарифов", "РобСумм"},
      {37, "Энергия реактивная обратного направления по тарифу 8", "РобТ8"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Str(EnergyCaptions[c.row]), c.caption) << c.row;
    EXPECT_EQ(Str(EnergyShortCaptions[c.row]), c.shortCaption) << c.row;
  }
  for (const QString& caption : EnergyCaptions) EXPECT_FALSE(caption.isEmpty());
}

TEST(CaptionTables, PowerQualityJournalColumnThreeFollowsTheJournalsUnit) {
  const char* const column3[10] = {"Максимальное отклонение, Гц",   "Максимальное отклонение, Гц",
                                   "Максимальное отклонение, %",    "Максимальное отклонение, %",
                                   "Максимальное отклонение, %",    "Максимальное отклонение, %",
                                   "Максимальное отклонение, %",    "Максимальное отклонение, %",
                                   "Глубина провала напряжения, %", "Максимальное перенапряжение, %"};
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(Str(PkeJournalColumnCaptions[j][3]), column3[j]) << j;
    EXPECT_EQ(Str(PkeJournalColumnCaptions[j][0]), "Время возникновения события");
    EXPECT_EQ(Str(PkeJournalColumnCaptions[j][4]), "Длительность");
  }
}

TEST(CaptionTables, StatusBitZeroIsReportedInBothStates) {
  // Every state word must name at least one bit; only bit 0 has a clear text.
  EXPECT_FALSE(StatusBitTexts.Set[0].isEmpty());
  EXPECT_FALSE(StatusBitTexts.Clear[0].isEmpty());
  for (int bit = 1; bit < 32; ++bit) EXPECT_TRUE(StatusBitTexts.Clear[bit].isEmpty()) << bit;
}

TEST(CatalogueDescriptors, InitiativeJournalsNeverShareAMaskBit) {
  // The initiative mask has 7 bytes; a journal is ticked by bit Code - 1, so two selectable journals
  // with one code would tick each other. The loss journals reuse codes 1..3 and must stay out.
  std::set<int> bits;
  auto add = [&bits](const TStrEventArh& row) {
    if (!row.InitiativeSelectable) return;
    EXPECT_TRUE(bits.insert(row.Code - 1).second) << Str(row.Name);
    EXPECT_GE(row.Code - 1, 0);
    EXPECT_LT(row.Code - 1, 56) << Str(row.Name);
  };
  for (const TStrEventArh& row : EventJournalDescs) add(row);
  for (const TStrEventArh& row : PkeJournalDescs) {
    EXPECT_EQ(row.SeriesMark, 3);
    EXPECT_EQ(row.InitiativeSelectable, 1);
    add(row);
  }
}

TEST(CatalogueDescriptors, LossCoefficientStandsInTheSumColumn) {
  EXPECT_EQ(Str(LossCoefficientDesc[0].Name), "Текущее значение коэффициента потерь ");
  EXPECT_EQ(LossCoefficientDesc[0].ValueKind, 7);
  EXPECT_EQ(LossCoefficientDesc[0].PhaseIndex, 0);
}

}  // namespace

}  // namespace captiontablestest
