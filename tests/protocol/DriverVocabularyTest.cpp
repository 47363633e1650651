// The driver's vocabulary: how protocol numbers index the tables, and the rows other units rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "protocol/DeviceCatalogueTables.h"
#include "protocol/DriverVocabulary.h"

namespace drivervocabularytest {

namespace {

bool IsSupported(int cls, int operation, int object) {
  return std::any_of(SupportedCommandsQ92.begin(), SupportedCommandsQ92.end(),
                     [&](const TSupportedCommand& row) {
                       return row.Class == cls && row.Operation == operation && row.Object == object;
                     });
}

TEST(CommandGroupNames, ClassesMapToRowsWithGsmInPlaceOfSixteen) {
  struct TCase {
    int Class;
    int Row;
  };
  const TCase cases[] = {{1, 0},  {15, 14}, {16, -1}, {17, 16}, {18, 17}, {37, 15},
                         {0, -1}, {19, -1}, {36, -1}, {38, -1}, {-1, -1}, {255, -1}};
  for (const TCase& c : cases) EXPECT_EQ(c.Row, CommandGroupRow(c.Class)) << "class " << c.Class;
  EXPECT_EQ(QStringLiteral("GSM - Команды работы с GSM каналом"), CommandGroupNames[CommandGroupRow(37)]);
  EXPECT_EQ(QStringLiteral("LOSS2 - Команды работы с профилем потерь (Журнал)"),
            CommandGroupNames[CommandGroupRow(18)]);
  EXPECT_EQ(QStringLiteral("ТИТ - Параметры подсистемы ТИ"), CommandGroupNames[CommandGroupRow(13)]);
}

TEST(FrameKindAndAnswerTexts, RowsAreCodeAndCommandMinusOne) {
  EXPECT_EQ(QStringLiteral("1 AOPEN - открытие соединения"), FrameKindNames[0]);
  EXPECT_EQ(QStringLiteral("4 ARESPONSE - ответ на запрос"), FrameKindNames[3]);
  EXPECT_EQ(QStringLiteral("Данные приняты корректно"), MeterResponseTexts[0]);
  EXPECT_EQ(QStringLiteral("Нет запрашиваемых данных"), MeterResponseTexts[6]);
  EXPECT_EQ(QStringLiteral("Ошибка в параметрах ТУ"), MeterResponseTexts[13]);
  EXPECT_EQ(14u, MeterResponseTexts.size());
  EXPECT_EQ(13u, TuErrorTexts.size());
  EXPECT_TRUE(TuErrorTexts[0].isEmpty());
  EXPECT_EQ(QStringLiteral("Отключены входы ТС/ТУ"), TuErrorTexts[12]);
}

TEST(SupportedCommandsQ92, RowsRunByClassOperationAndObject) {
  ASSERT_EQ(107u, SupportedCommandsQ92.size());
  const auto key = [](const TSupportedCommand& r) { return std::make_tuple(r.Class, r.Operation, r.Object); };
  EXPECT_EQ(std::make_tuple(1, 1, 9), key(SupportedCommandsQ92[0]));
  EXPECT_EQ(std::make_tuple(1, 2, 9), key(SupportedCommandsQ92[1]));
  EXPECT_EQ(std::make_tuple(2, 6, 0), key(SupportedCommandsQ92[2]));
  EXPECT_EQ(std::make_tuple(2, 6, 5), key(SupportedCommandsQ92[3]));
  EXPECT_EQ(std::make_tuple(13, 9, 9), key(SupportedCommandsQ92[105]));
  EXPECT_EQ(std::make_tuple(13, 10, 9), key(SupportedCommandsQ92[106]));
  // Within a class rows run by operation, then by object in the listed order; no row is repeated.
  std::set<std::tuple<int, int, int>> seen;
  for (std::size_t i = 1; i < SupportedCommandsQ92.size(); ++i) {
    const auto& a = SupportedCommandsQ92[i - 1];
    const auto& b = SupportedCommandsQ92[i];
    EXPECT_TRUE(a.Class < b.Class || (a.Class == b.Class && a.Operation <= b.Operation)) << i;
  }
  for (const auto& row : SupportedCommandsQ92) seen.insert(key(row));
  EXPECT_EQ(107u, seen.size());
}

TEST(SupportedCommandsQ92, RowsThatCallersAskFor) {
  EXPECT_TRUE(IsSupported(9, 2, 24));  // writing the current ratio
  EXPECT_FALSE(IsSupported(9, 2, 6));  // writing the lower voltage threshold of phase A
  EXPECT_TRUE(IsSupported(2, 6, 12));
  EXPECT_FALSE(IsSupported(2, 6, 1));
  EXPECT_FALSE(IsSupported(3, 6, 2));
  for (int operation : {1, 2, 6, 7, 8, 9, 10, 11}) EXPECT_TRUE(IsSupported(5, operation, 9)) << operation;
  for (const auto& row : SupportedCommandsQ92) {
    EXPECT_FALSE(row.Class == 2 && row.Object == 9);
    EXPECT_TRUE(row.Class != 8 && row.Class != 12 && row.Class < 14) << int(row.Class);
  }
}

TEST(JournalTimeColumnCaptions, PairsAndTheNinetySixTextReadingAgree) {
  for (int row = 0; row < EventJournalCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(JournalTimeColumnCaptions[row][0], JournalTimeColumnCaption(2 * row));
    EXPECT_EQ(JournalTimeColumnCaptions[row][1], JournalTimeColumnCaption(2 * row + 1));
    EXPECT_FALSE(JournalTimeColumnCaptions[row][0].isEmpty());
    // Journals with one time stamp have no second column.
    EXPECT_EQ(EventJournalDescs[row].TimeCount == 1, JournalTimeColumnCaptions[row][1].isEmpty());
    if (EventJournalDescs[row].IsLossJournal) {
      EXPECT_EQ(EventJournalDescs[row].Name, JournalTimeColumnCaptions[row][0]);
    }
  }
  EXPECT_TRUE(JournalTimeColumnCaption(-1).isEmpty());
  EXPECT_TRUE(JournalTimeColumnCaption(96).isEmpty());
}

TEST(JournalTimeColumnCaptions, RowsOfTheTable) {
  struct TCase {
    int Row;
    const char16_t* First;
    const char16_t* Second;
  };
  const TCase cases[] = {
      {0, u"Время отключения счетчика", u"Время включения счетчика"},
      {1, u"Время выхода за порог", u"Время возврата в норму"},
      {18, u"Время выхода за порог", u"Время возврата в норму"},
      {19, u"Время отключения фазы", u"Время включения фазы"},
      {21, u"Время отключения фазы", u"Время включения фазы"},
      {22, u"Время вскрытия крышки", u"Время закрытия крышки"},
      {23, u"Время до коррекции", u"Время после коррекции"},
      {25, u"Время коррекции расписания", u""},
      {26, u"Время сброса энергий и профиля", u""},
      {27, u"Переход на резервное питание", u"Переход на основное питание"},
      {28, u"Время включения ТС", u"Время отключения ТС"},
      {31, u"Время отключения линии", u"Время включения линии"},
      {32, u"Время изменения пароля", u""},
      {33, u"Время попытки", u""},
      {34, u"Время изменения состояния", u""},
      {35, u"Время изменения коэффициентов", u""},
      {36, u"Время изменения версии ПО", u""},
      {37, u"Время изменения ТС", u""},
      {38, u"Время команды ТУ", u""},
      {39, u"Время перезагрузки счетчика", u""},
      {40, u"Время изменения состояния", u""},
      {41, u"Время изменения состояния", u""},
      {42, u"Время изменения состояния ТУ", u""},
      {43, u"Время вскрытия корпуса", u"Время закрытия корпуса"},
      {44, u"Время начала воздействия", u"Время окончания воздействия"},
      {47, u"Архив изменения коэффициента потерь от несимметрии", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Row);
    EXPECT_EQ(QString::fromUtf16(c.First), JournalTimeColumnCaptions[c.Row][0]);
    EXPECT_EQ(QString::fromUtf16(c.Second), JournalTimeColumnCaptions[c.Row][1]);
  }
}

TEST(DiagnosticsTexts, RowsByBitAndReasonNumber) {
  EXPECT_EQ(QStringLiteral("Вскрытие электронной пломбы"), SealDiagnosticsTexts[0]);
  EXPECT_EQ(QStringLiteral("Ошибка работы электронной пломбы"), SealDiagnosticsTexts[1]);
  EXPECT_EQ(QStringLiteral(" "), SystemDiagnosticsTexts[0]);
  EXPECT_EQ(QStringLiteral("Защита задачи учета WDog таймером "), SystemDiagnosticsTexts[1]);
  EXPECT_EQ(QStringLiteral("Ошибка при работе с RTC"), SystemDiagnosticsTexts[5]);
}

TEST(SmallTables, OrderOfTheirRows) {
  EXPECT_EQ((std::array<QString, 4>{"NO CARRIER", "NO DIALTONE", "BUSY", "ERROR"}), ModemResultCodes);
  EXPECT_EQ(QStringLiteral("--> Отправляем запрос "), RawTransactTexts[4]);
  EXPECT_EQ(QStringLiteral("<-- Получен ответ "), RawTransactTexts[5]);
  EXPECT_TRUE(PhaseSuffixes[0].isEmpty());
  EXPECT_EQ(QStringLiteral(" фаза А"), PhaseSuffixes[1]);
  EXPECT_EQ(QStringLiteral(" сумма фаз"), PhaseSuffixes[4]);
  EXPECT_EQ(QStringLiteral("CSD"), GsmModeNames.ChannelTypes[1]);
  EXPECT_EQ(QStringLiteral("ожидание звонка"), GsmModeNames.ConnectionModes[1]);
}

}  // namespace

}  // namespace drivervocabularytest
