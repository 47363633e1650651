// The tariff file: bytes as written, round trips, hand-written files and every broken file's message.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "model/TarifTbl.h"
#include "platform/DateTime.h"
#include "support/FileBytes.h"
#include "support/PromptDouble.h"
#include "support/QtTexts.h"

namespace tariftblfiletest {

namespace {

using zovtest::Prompts;

using zovtest::Str;

TDateTime At(int hour, int minute) {
  return EncodeTime(hour, minute, 0, 0);
}

TTariffBytes Runs(int from, int to, std::uint8_t inside, std::uint8_t outside) {
  TTariffBytes bytes;
  bytes.fill(outside);
  for (int i = from; i < to; ++i) bytes[i] = inside;
  return bytes;
}

using zovtest::ReadFileBytes;

QString Fixture(const char* name) {
  return QStringLiteral(ZOV_TEST_DATA "/tariff/") + QLatin1String(name);
}

// The 48 lines of one day: key prefix + "hh:nn" = tariff (slot i has tariffOf(i)).
QStringList DayLines(const QString& prefix, int (*tariffOf)(int)) {
  QStringList lines;
  for (int i = 0; i < TariffSlotCount; ++i)
    lines << prefix + TariffSlotTime(i) + QLatin1Char('=') + QString::number(tariffOf(i));
  return lines;
}
int Tariff2(int) {
  return 2;
}
int Tariff6(int) {
  return 6;
}

// The table saved_schedule.trf holds (see tests/data/tariff/make_fixtures.py).
void FillSavedSchedule(TTarifTbl& table) {
  table.SetTariffForPeriod(3, 0, 1, At(0, 0), At(0, 0));
  table.SetTariffForPeriod(3, 0, 2, At(7, 30), At(21, 0));
  table.SetTariffForPeriod(12, 6, 8, At(0, 0), At(0, 0));
  const TTariffBytes newYear = Runs(0, 48, 2, 2);
  table.AddHoliday(&newYear, EncodeDate(2024, 1, 1));
  table.AddHoliday(nullptr, EncodeDate(2024, 2, 29));
  table.SetHolidayTariffForPeriod(1, 4, At(0, 0), At(12, 0));
}

class TariffFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override { Prompts().CheckAllUsed(); }

  QString WriteFile(const QStringList& lines, const char* end = "\r\n") {
    const QString path = dir_.filePath(QStringLiteral("t%1.trf").arg(++files_));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& line : lines) file.write(line.toLatin1() + end);
    return path;
  }

  // The texts of the warning boxes shown so far.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& box : Prompts().Boxes()) {
      EXPECT_EQ(box.icon, TPromptIcon::Warning);
      EXPECT_EQ(Str(box.caption), "Предупреждение!");
      texts.push_back(Str(box.text));
    }
    return texts;
  }

  QTemporaryDir dir_;
  int files_ = 0;
};

TEST_F(TariffFileTest, SavesPlainWindows1251TextWithCrLfLines) {
  TTarifTbl table;
  FillSavedSchedule(table);
  const QString path = dir_.filePath(QStringLiteral("saved.trf"));
  ASSERT_TRUE(table.SaveToFile(path));

  const QByteArray bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes, ReadFileBytes(Fixture("saved_schedule.trf")));
  EXPECT_TRUE(bytes.contains("\r\n3_0_07:30=2\r\n"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));  // no bare line feeds
  EXPECT_EQ(bytes.count("\r\n"), 2 * 48 + 3 + 2 * 48);
  // Written through a temporary file that was renamed: nothing else is left in the folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.trf")});
}

TEST_F(TariffFileTest, ARoundTripRestoresEditedDaysAndHolidays) {
  TTarifTbl saved;
  FillSavedSchedule(saved);
  saved.SetTariffForPeriod(7, 4, 5, At(5, 0), At(6, 30));
  const QString path = dir_.filePath(QStringLiteral("round.trf"));
  ASSERT_TRUE(saved.SaveToFile(path));

  TTarifTbl loaded;
  loaded.AddHoliday(nullptr, EncodeDate(2005, 12, 31));  // replaced by the file's holidays
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.EditedSchedule, saved.EditedSchedule);
  EXPECT_EQ(loaded.EditedHolidays, saved.EditedHolidays);
  ASSERT_EQ(loaded.EditedHolidays.size(), 2u);
  EXPECT_EQ(loaded.EditedHolidays[1].Date, EncodeDate(2012, 2, 29));
  EXPECT_TRUE(loaded.HolidaysChanged);
  EXPECT_FALSE(loaded.IsDayScheduleSet(3, 0));  // the displayed copy is the meter's, not the file's
}

TEST_F(TariffFileTest, DatesAreWrittenDayFirstWhateverTheDisplayFormat) {
  const QString saved = ShortDateFormat();
  SetShortDateFormat(QStringLiteral("yyyy-mm-dd"));
  TTarifTbl table;
  FillSavedSchedule(table);
  const QString path = dir_.filePath(QStringLiteral("iso.trf"));
  const bool ok = table.SaveToFile(path);
  TTarifTbl loaded;
  const bool loadedOk = loaded.LoadFromFile(path);
  SetShortDateFormat(saved);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(Fixture("saved_schedule.trf")));
  EXPECT_TRUE(loadedOk);
  EXPECT_EQ(loaded.EditedHolidays, table.EditedHolidays);
}

TEST_F(TariffFileTest, LoadsAHandWrittenFileWithLineFeeds) {
  TTarifTbl table;
  table.SetTariffForPeriod(6, 3, 7, At(0, 0), At(0, 0));
  const TTariffBytes june = *table.GetEditedDaySchedule(6, 3);
  ASSERT_TRUE(table.LoadFromFile(Fixture("hand_written.trf")));

  EXPECT_EQ(*table.GetEditedDaySchedule(1, 0), Runs(16, 48, 4, 0));
  EXPECT_EQ(*table.GetEditedDaySchedule(6, 3), june);  // days not in the file stay as they were
  EXPECT_EQ(table.GetEditedDaySchedule(1, 1), nullptr);
  ASSERT_EQ(table.EditedHolidays.size(), 1u);
  EXPECT_EQ(table.EditedHolidays[0].Date,
            EncodeDate(2005, 3, 8));  // any year is read, only month and day kept
  EXPECT_EQ(table.EditedHolidays[0].Tariffs, Runs(0, 48, 1, 1));
}

TEST_F(TariffFileTest, OneDayAloneLoadsAndLeavesTheRest) {
  TTarifTbl table;
  table.AddHoliday(nullptr, EncodeDate(2005, 5, 1));
  table.HolidaysChanged = false;
  ASSERT_TRUE(table.LoadFromFile(WriteFile(DayLines(QStringLiteral("1_0_"), Tariff6))));
  EXPECT_EQ(*table.GetEditedDaySchedule(1, 0), Runs(0, 48, 5, 5));
  EXPECT_EQ(table.EditedHolidays.size(), 1u);
  EXPECT_FALSE(table.HolidaysChanged);
}

TEST_F(TariffFileTest, AnEmptyFileIsRefusedSilentlyAndAMissingOneWithItsReason) {
  TTarifTbl table;
  EXPECT_FALSE(table.LoadFromFile(WriteFile({})));
  EXPECT_TRUE(Prompts().Boxes().empty());

  Prompts().QueueAnswer(TPromptAnswer::Ok);
  const QString missing = dir_.filePath(QStringLiteral("missing.trf"));
  EXPECT_FALSE(table.LoadFromFile(missing));
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  const std::string prefix =
      Str(QStringLiteral("Не удалось открыть файл (") + missing + QStringLiteral(") : "));
  EXPECT_EQ(warnings[0].rfind(prefix, 0), 0u) << warnings[0];
  EXPECT_GT(warnings[0].size(), prefix.size());  // the system's reason follows
}

TEST_F(TariffFileTest, AFailedWriteIsReportedAndLeavesNoFile) {
  QFile blocker(dir_.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = dir_.filePath(QStringLiteral("plain/t.trf"));
  TTarifTbl table;
  FillSavedSchedule(table);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(table.SaveToFile(path));
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  const std::string prefix =
      Str(QStringLiteral("Не удалось записать тарифы в файл (") + path + QStringLiteral(") : "));
  EXPECT_EQ(warnings[0].rfind(prefix, 0), 0u) << warnings[0];
  EXPECT_GT(warnings[0].size(), prefix.size());  // the system's reason follows
}

TEST_F(TariffFileTest, ARepeatedHolidayIsSkippedWithAWarning) {
  QStringList lines = {QStringLiteral("CountHDay=2"), QStringLiteral("HDay0=01.05.2005"),
                       QStringLiteral("HDay1=01.05.2024")};
  lines << DayLines(QStringLiteral("01.05.2005_"), Tariff2)
        << DayLines(QStringLiteral("01.05.2024_"), Tariff6);
  TTarifTbl table;
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_TRUE(table.LoadFromFile(WriteFile(lines)));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Такая дата уже внесена в список!"});
  ASSERT_EQ(table.EditedHolidays.size(), 1u);
  EXPECT_EQ(table.EditedHolidays[0].Tariffs, Runs(0, 48, 1, 1));
}

// A file whose line `line` is replaced (or, for an empty text, cut off there).
struct TBrokenFile {
  const char* name;
  int line;
  const char* replacement;
  const char* message;
  bool holidaysReplaced;  // the error came after the first holiday was read
};

TEST_F(TariffFileTest, BrokenFilesNameTheirFaultAndKeepWhatWasStoredBefore) {
  // January day types 0 and 1, then two holidays: lines 0..95, 96 count, 97..98 dates, 99.. holidays.
  QStringList good = DayLines(QStringLiteral("1_0_"), Tariff2) + DayLines(QStringLiteral("1_1_"), Tariff2);
  good << QStringLiteral("CountHDay=2") << QStringLiteral("HDay0=09.05.2005")
       << QStringLiteral("HDay1=29.02.2012");
  good << DayLines(QStringLiteral("09.05.2005_"), Tariff2)
       << DayLines(QStringLiteral("29.02.2012_"), Tariff2);
  ASSERT_EQ(good.size(), 195);

  const TBrokenFile cases[] = {
      {"tariff 9", 60, "1_1_06:00=9", "Ошибка в файле тарифов! (значение тарифа)", false},
      {"tariff 0", 60, "1_1_06:00=0", "Ошибка в файле тарифов! (значение тарифа)", false},
      {"not a number", 60, "1_1_06:00=x", "Ошибка в файле тарифов! (значение или имя параметра)", false},
      {"empty value", 60, "1_1_06:00=", "Ошибка в файле тарифов! (значение или имя параметра)", false},
      {"slot out of order", 60, "1_1_06:30=2", "Ошибка в файле тарифов! (значение или имя параметра)", false},
      {"day cut short", 90, "", "Ошибка в файле тарифов! (индексы строк)", false},
      {"count 101", 96, "CountHDay=101", "Ошибка в файле тарифов! (кол-во праздничных дней)", false},
      {"negative count", 96, "CountHDay=-1", "Ошибка в файле тарифов! (кол-во праздничных дней)", false},
      {"count not a number", 96, "CountHDay=два", "Ошибка в файле тарифов! (кол-во праздничных дней)", false},
      {"too few holiday lines", 194, "", "Ошибка в файле тарифов! (индексы строк)", false},
      {"count above the lines", 96, "CountHDay=3", "Ошибка в файле тарифов! (индексы строк)", false},
      {"no such date", 97, "HDay0=30.02.2005", "Ошибка в файле тарифов! (значение или имя параметра)", false},
      {"date not day first", 97, "HDay0=2005-05-09", "Ошибка в файле тарифов! (значение или имя параметра)",
       false},
      {"date index wrong", 98, "HDay2=29.02.2012", "Ошибка в файле тарифов! (значение или имя параметра)",
       false},
      {"29 February of a common year", 98, "HDay1=29.02.2013",
       "Ошибка в файле тарифов! (значение или имя параметра)", false},
      {"first holiday's key", 99, "09.05.2024_00:00=2",
       "Ошибка в файле тарифов! (значение или имя параметра)", false},
      {"second holiday's tariff", 150, "29.02.2012_01:30=9", "Ошибка в файле тарифов! (значение тарифа)",
       true},
  };
  for (const TBrokenFile& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines = good;
    if (*c.replacement)
      lines[c.line] = QString::fromUtf8(c.replacement);
    else
      lines = lines.mid(0, c.line);

    TTarifTbl table;
    table.SetTariffForPeriod(1, 1, 8, At(0, 0), At(0, 0));
    table.AddHoliday(nullptr, EncodeDate(2005, 12, 31));
    const TTariffBytes before = *table.GetEditedDaySchedule(1, 1);

    Prompts().Clear();
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    QFile file(dir_.filePath(QStringLiteral("broken.trf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
    file.close();
    EXPECT_FALSE(table.LoadFromFile(file.fileName()));
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.message});

    EXPECT_EQ(*table.GetEditedDaySchedule(1, 0), Runs(0, 48, 1, 1));  // read before the fault: stays
    const bool secondDayRead = c.line >= 96;
    EXPECT_EQ(*table.GetEditedDaySchedule(1, 1), secondDayRead ? Runs(0, 48, 1, 1) : before);
    ASSERT_EQ(table.EditedHolidays.size(), 1u);
    EXPECT_EQ(table.EditedHolidays[0].Date,
              c.holidaysReplaced ? EncodeDate(2005, 5, 9) : EncodeDate(2005, 12, 31));
  }
}

}  // namespace

}  // namespace tariftblfiletest
