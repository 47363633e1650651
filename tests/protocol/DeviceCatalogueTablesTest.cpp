// The catalogue rows that journal decoding and the driver read: every journal descriptor, every class 9
// parameter descriptor and the name tables, against the meters' published lists.

#include <gtest/gtest.h>

#include <set>

#include "protocol/DeviceCatalogueTables.h"
#include "protocol/DriverVocabulary.h"

namespace devicecataloguetablestest {

namespace {

struct TJournalRow {
  int Code;
  const char16_t* Name;
  int SeriesMark;
  int TimeCount;
  int IsLossJournal;
  int InitiativeSelectable;
};

const TJournalRow ExpectedJournals[] = {
    {1, u"Архив выключения/включения счетчика в сеть", 0, 2, 0, 1},
    {2, u"Архив изменения напряжения фазы А (снижение за  нижний порог)", 0, 2, 0, 1},
    {3, u"Архив изменения напряжения фазы А (превышение  верхнего порога)", 0, 2, 0, 1},
    {4, u"Архив изменения напряжения фазы В (снижение за нижний порог)", 0, 2, 0, 1},
    {5, u"Архив изменения напряжения фазы В (превышение верхнего порога)", 0, 2, 0, 1},
    {6, u"Архив изменения напряжения фазы С (снижение за нижний порог)", 0, 2, 0, 1},
    {7, u"Архив изменения напряжения фазы С (превышение верхнего порога)", 0, 2, 0, 1},
    {8, u"Архив изменения тока фазы А (снижение за нижний порог)", 0, 2, 0, 1},
    {9, u"Архив изменения тока фазы А (превышение верхнего порога)", 0, 2, 0, 1},
    {10, u"Архив изменения тока фазы В (снижение за нижний порог)", 0, 2, 0, 1},
    {11, u"Архив изменения тока фазы В (превышение верхнего порога)", 0, 2, 0, 1},
    {12, u"Архив изменения тока фазы С (снижение за нижний порог)", 0, 2, 0, 1},
    {13, u"Архив изменения тока фазы С (превышение верхнего порога)", 0, 2, 0, 1},
    {14, u"Архив изменения активной мгновенной мощности (снижение за нижний порог)", 0, 2, 0, 0},
    {15, u"Архив изменения активной мгновенной мощности (превышение верхнего порога)", 0, 2, 0, 0},
    {16, u"Архив изменения реактивной мгновенной мощности (снижение за нижний порог)", 0, 2, 0, 0},
    {17, u"Архив изменения реактивной мгновенной мощности (превышение верхнего порога)", 0, 2, 0, 0},
    {18, u"Архив изменения частоты сети (снижение за нижний порог)", 0, 2, 0, 0},
    {19, u"Архив изменения частоты сети (превышение верхнего порога)", 0, 2, 0, 0},
    {20, u"Архив отключения/включения фазы А", 0, 2, 0, 0},
    {21, u"Архив отключения/включения фазы В", 0, 2, 0, 0},
    {22, u"Архив отключения/включения фазы С", 0, 2, 0, 0},
    {23, u"Архив вскрытия/закрытия клеммной крышки", 0, 2, 0, 1},
    {24, u"Архив коррекций времени и даты", 0, 2, 0, 0},
    {25, u"Архив коррекций тарифного расписания", 0, 1, 0, 0},
    {26, u"Архив коррекций тарифного расписания праздничных дней", 0, 1, 0, 0},
    {27, u"Архив сбросов регистров накопленной энергии", 0, 1, 0, 0},
    {28, u"Архив переходов на резервное/основное питание", 0, 2, 0, 1},
    {29, u"Архив ТС", 0, 2, 0, 1},
    {30, u"Архив ТУ по превышению лимита потребления энергии", 0, 2, 0, 0},
    {31, u"Архив ТУ по превышению порога отключения по активной мощности", 0, 2, 0, 0},
    {32, u"Архив отключения линии по интерфейсному каналу", 0, 2, 0, 0},
    {33, u"Архив изменения паролей счетчика", 0, 1, 0, 0},
    {34, u"Архив попыток несанкционированного доступа к счетчику", 0, 1, 0, 1},
    {35, u"Архив результатов самодиагностики счетчика", 0, 1, 0, 0},
    {36, u"Архив изменений калибровочных коэффициентов в счетчике", 0, 1, 0, 1},
    {37, u"Архив изменений версии программного обеспечения счетчика", 0, 1, 0, 0},
    {38, u"Архив изменений сигналов ТС", 0, 1, 0, 0},
    {39, u"Архив команд ТУ", 0, 1, 0, 0},
    {40, u"Архив перезагрузок счетчика", 1, 1, 0, 0},
    {41, u"Подключение к счетчику с паролем администратора", 3, 1, 0, 1},
    {42, u"Архив канала ТС Modbus RTU", 3, 1, 0, 1},
    {43, u"Архив канала ТУ Modbus RTU", 3, 1, 0, 1},
    {44, u"Архив вскрытия/закрытия корпуса счетчика", 7, 2, 0, 0},
    {45, u"Архив воздействия магнитным полем", 7, 2, 0, 0},
    {1, u"Архив изменения тока нулевой последовательности (I0)", 3, 1, 1, 0},
    {2, u"Архив изменения напряжения нулевой последовательности (U0)", 3, 1, 1, 0},
    {3, u"Архив изменения коэффициента потерь от несимметрии", 3, 1, 1, 0},
};

TEST(EventJournalDescs, EveryRowMatchesThePublishedList) {
  ASSERT_EQ(std::size(ExpectedJournals), EventJournalDescs.size());
  for (std::size_t row = 0; row < EventJournalDescs.size(); ++row) {
    SCOPED_TRACE(row);
    const TStrEventArh& actual = EventJournalDescs[row];
    const TJournalRow& expected = ExpectedJournals[row];
    EXPECT_EQ(expected.Code, actual.Code);
    EXPECT_EQ(QString::fromUtf16(expected.Name), actual.Name);
    EXPECT_EQ(expected.SeriesMark, actual.SeriesMark);
    EXPECT_EQ(expected.TimeCount, actual.TimeCount);
    EXPECT_EQ(expected.IsLossJournal, actual.IsLossJournal);
    EXPECT_EQ(expected.InitiativeSelectable, actual.InitiativeSelectable);
  }
}

TEST(EventJournalDescs, OnlyJournalsTwoAndThreeHoldDoubleBlanks) {
  for (std::size_t row = 0; row < EventJournalDescs.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(row == 1 || row == 2, EventJournalDescs[row].Name.contains(QStringLiteral("  ")));
  }
  EXPECT_TRUE(EventJournalDescs[1].Name.contains(QStringLiteral("за  нижний")));
  EXPECT_TRUE(EventJournalDescs[2].Name.contains(QStringLiteral("превышение  верхнего")));
}

TEST(EventJournalDescs, CodesFollowTheRowsAndLossJournalsRestartAtOne) {
  std::set<QString> names;
  for (int row = 0; row < EventJournalCount; ++row) {
    SCOPED_TRACE(row);
    const TStrEventArh& journal = EventJournalDescs[row];
    const bool loss = row >= 45;
    EXPECT_EQ(loss ? row - 44 : row + 1, journal.Code);
    EXPECT_EQ(loss ? 1 : 0, journal.IsLossJournal);
    // Codes of initiative journals are bits of one mask, so no two selectable rows may share a code.
    if (loss) {
      EXPECT_EQ(0, journal.InitiativeSelectable);
    }
    names.insert(journal.Name);
  }
  EXPECT_EQ(std::size_t{EventJournalCount}, names.size());
}

TEST(EventJournalDescs, TimeCountsFollowTheStampRule) {
  // Two stamps for journals 1-24, 28-32, 44 and 45, one for all others.
  for (int row = 0; row < EventJournalCount; ++row) {
    const int journal = row + 1;
    const bool two = journal <= 24 || (journal >= 28 && journal <= 32) || journal == 44 || journal == 45;
    EXPECT_EQ(two ? 2 : 1, EventJournalDescs[row].TimeCount) << "journal " << journal;
  }
}

struct TParamRow {
  const char16_t* Name;
  int ValueKind;
  int DataLength;
};

const TParamRow ExpectedParams[] = {
    {u"Версия программного обеспечения", 1, 2},
    {u"Информация об устройстве", 1, 6},
    {u"Время работы счетчика с момента сброса", 3, 0},
    {u"Наименование точки учета", 1, 20},
    {u"Дата выпуска", 1, 6},
    {u"Нижний порог напряжения фазы А", 7, 0},
    {u"Верхний порог напряжения фазы А", 7, 0},
    {u"Нижний порог напряжения фазы В", 7, 0},
    {u"Верхний порог напряжения фазы В", 7, 0},
    {u"Нижний порог напряжения фазы С", 7, 0},
    {u"Верхний порог напряжения фазы С", 7, 0},
    {u"Нижний порог тока фазы А", 7, 0},
    {u"Верхний порог тока фазы А", 7, 0},
    {u"Нижний порог тока фазы В", 7, 0},
    {u"Верхний порог тока фазы В", 7, 0},
    {u"Нижний порог тока фазы С", 7, 0},
    {u"Верхний порог тока фазы С", 7, 0},
    {u"Нижний порог мгновенной активной мощности по сумме фаз", 7, 0},
    {u"Верхний порог мгновенной активной мощности по сумме фаз", 7, 0},
    {u"Нижний порог мгновенной реактивной мощности по сумме фаз", 7, 0},
    {u"Верхний порог мгновенной реактивной мощности по сумме фаз", 7, 0},
    {u"Нижний порог по частоте", 7, 0},
    {u"Верхний порог по частоте", 7, 0},
    {u"Коэффициент трансформации по току", 7, 0},
    {u"Коэффициент трансформации по напряжению", 7, 0},
    {u"Интервал усреднения для срезов мощности \"коммерческого\" учета", 1, 0},
    {u"Интервал усреднения для срезов мощности \"технического\" учета", 1, 0},
    {u"Режим (телеметрия/поверка) импульсных выходов", 1, 0},
    {u"Регистр ТС", 1, 0},
    {u"Лимит потребления энергии", 3, 0},
    {u"Максимальный порог мощности", 7, 0},
    {u"Период автоматического листания отображаемых параметров", 1, 0},
    {u"Время возврата в автоматический режим листания", 3, 0},
    {u"Маска отображаемых параметров для автоматического листания", 1, 5},
    {u"Тарифное расписание по месяцам", 1, 2016},
    {u"Тарифное расписание на праздничные дни", 1, 168},
    {u"Регистр ТУ", 1, 0},
    {u"Регистр сброса счетчика", 1, 0},
    {u"Подавление дребезга ТС ", 1, 0},
    {u"Новый интервал усреднения для срезов мощности \"коммерческого\" учета", 1, 0},
    {u"Новый интервал усреднения для сре-зов мощности \"технического\" учета", 1, 0},
    {u"Признак Отображение энергии по модулю", 1, 0},
    {u"Время подсветки индикатора счетчика", 1, 0},
};

TEST(DeviceParamDescs, EveryRowMatchesThePublishedList) {
  ASSERT_EQ(std::size(ExpectedParams), DeviceParamDescs.size());
  for (std::size_t row = 0; row < DeviceParamDescs.size(); ++row) {
    SCOPED_TRACE(row + 1);
    EXPECT_EQ(QString::fromUtf16(ExpectedParams[row].Name), DeviceParamDescs[row].Name);
    EXPECT_EQ(ExpectedParams[row].ValueKind, DeviceParamDescs[row].ValueKind);
    EXPECT_EQ(ExpectedParams[row].DataLength, DeviceParamDescs[row].DataLength);
    EXPECT_EQ(0, DeviceParamDescs[row].PhaseIndex);
  }
}

TEST(DeviceParamDescs, QuotesHyphenAndTrailingBlankArePartOfTheCaptions) {
  EXPECT_TRUE(DeviceParamDescs[25].Name.contains(QStringLiteral("\"коммерческого\"")));
  EXPECT_TRUE(DeviceParamDescs[40].Name.contains(QStringLiteral("сре-зов")));
  EXPECT_TRUE(DeviceParamDescs[38].Name.endsWith(QLatin1Char(' ')));
  int byteStrings = 0;
  for (const TParamInf& param : DeviceParamDescs) {
    if (param.DataLength != 0) {
      ++byteStrings;
      EXPECT_EQ(1, param.ValueKind) << param.Name.toStdString();
    }
  }
  EXPECT_EQ(7, byteStrings);
}

TEST(CatalogueNames, InterfacesAccessLevelsAndSelfDiagnostics) {
  EXPECT_EQ(QStringLiteral("Оптопорт"), InterfaceNames[0]);
  EXPECT_EQ(QStringLiteral("RS485-1"), InterfaceNames[1]);
  EXPECT_EQ(QStringLiteral("GSM"), InterfaceNames[6]);
  EXPECT_EQ(QStringLiteral("Потребитель (Пользователь)"), AccessLevelNames[0]);
  EXPECT_EQ(QStringLiteral("Системный уровень"), AccessLevelNames[2]);
  EXPECT_EQ(QStringLiteral("Канал МЭК2"), AccessLevelNames[4]);
  // Row 1 also stands alone as the message of a clock request answered with code 4.
  EXPECT_EQ(QStringLiteral("Ошибка обмена с микросхемой часов реального времени"), SelfDiagnosticsTexts[1]);
  EXPECT_EQ(QStringLiteral("Ошибка целостности профиля энергии"), SelfDiagnosticsTexts[7]);
  EXPECT_EQ(QStringLiteral("Операция отменена пользователем!"), OperationCancelledText);
}

}  // namespace

}  // namespace devicecataloguetablestest
