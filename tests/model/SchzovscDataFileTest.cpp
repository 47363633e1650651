// Saving and loading the meter data file: round trip of a filled object, the empty file, saves that
// fail, and files the reader refuses without touching the object it was asked to fill.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>

#include "DataFileKit.h"
#include "comm/ByteTextUtils.h"
#include "model/DataFileBlocks.h"
#include "platform/SafeFile.h"
#include "platform/Win1251.h"
#include "support/PromptDouble.h"

namespace schzovscdatafiletest {

namespace {

using datafiletest::FillMeter;
using datafiletest::Fixture;
using Bytes = std::vector<std::uint8_t>;

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class TDataFile : public ::testing::Test {
 protected:
  void SetUp() override { zovtest::Prompts().Clear(); }
  void TearDown() override {
    TSafeFile::SetTempOpenerForTests(nullptr);
    zovtest::Prompts().CheckAllUsed();
  }
  QString File(const char* name) const { return dir_.path() + QLatin1Char('/') + QLatin1String(name); }

  QTemporaryDir dir_;
};

TEST_F(TDataFile, AFilledObjectSavesLoadsBackAndSavesToTheSameBytes) {
  TSchZovSc filled;
  FillMeter(filled);
  const QString path = File("meter.dat");
  ASSERT_TRUE(filled.SaveDataFile(path));

  TSchZovSc loaded;
  ASSERT_TRUE(loaded.LoadDataFile(path));
  EXPECT_EQ(loaded.DataFileBytes(), filled.DataFileBytes());
  // What the layout carries only indirectly.
  EXPECT_EQ(loaded.Address, 17);
  EXPECT_EQ(loaded.PointName, QStringLiteral("Щит-12"));
  EXPECT_EQ(loaded.GsmParams.InternetPassword, QStringLiteral("секрет"));
  EXPECT_TRUE(loaded.GsmParams.Apn.isEmpty());
  EXPECT_EQ(loaded.GsmParams.ReadTime, 45204) << "the channel is on: the GSM settings count as read";
  EXPECT_EQ(loaded.TitEvents[1].Text, QString());
  EXPECT_EQ(loaded.MonthEnergy[8].size(), 3u);
  EXPECT_EQ(loaded.Tariffs.DisplayedSchedule, filled.Tariffs.EditedSchedule);
  EXPECT_EQ(loaded.Tariffs.EditedHolidays, filled.Tariffs.EditedHolidays);
  EXPECT_EQ(loaded.GsmInitiative.PhoneBook.Phones[0], QStringLiteral("777777777777777"));
  EXPECT_EQ(loaded.HasJournalInitiative, 1) << "the file's flag replaces the probe's answer";

  const QString again = File("again.dat");
  ASSERT_TRUE(loaded.SaveDataFile(again));
  EXPECT_EQ(Read(again), Read(path));
}

TEST_F(TDataFile, AnEmptyObjectSavesTo1402BytesAndLoadsBackEmptyWithItsAddress) {
  TSchZovSc empty;
  empty.Address = 9;
  EXPECT_EQ(empty.DataFileBytes().size(), 1402u);
  ASSERT_TRUE(empty.SaveDataFile(File("empty.dat")));

  TSchZovSc target;
  FillMeter(target);
  ASSERT_TRUE(target.LoadDataFile(File("empty.dat")));
  EXPECT_EQ(target.Address, 9);
  EXPECT_EQ(target.DataFileBytes(), empty.DataFileBytes());
  EXPECT_TRUE(target.MonthEnergy[0].empty()) << "monthly energies are those of the file alone";
  EXPECT_TRUE(target.DevInfo.IsEmpty());
}

TEST_F(TDataFile, TheTariffScheduleOfAFileIsListedByTheReport) {
  TSchZovSc source;
  TTariffBytes day{};
  day.fill(1);
  for (int month = 1; month <= 12; ++month)
    for (int dayType = 0; dayType < 7; ++dayType) source.Tariffs.StoreDaySchedule(month, dayType, day, false);
  TSchZovSc meter;
  ASSERT_TRUE(meter.LoadDataBytes(source.DataFileBytes()));
  QStringList lines;
  EXPECT_TRUE(meter.Tariffs.ListSchedule(lines));
  EXPECT_EQ(lines.size(), 84);
}

TEST_F(TDataFile, ASixCharacterPointNameTakesSixBytesAndFourteenZeros) {
  TSchZovSc meter;
  meter.ParamsReadTime = 45000;
  meter.PointName = QStringLiteral("Щит-12");
  const Bytes bytes = meter.DataFileBytes();
  // Header, empty block 1, 45 empty energy blocks and block 3, then block 4: L, the read time, four
  // uint32, the name.
  constexpr std::size_t NameAt = 14 + 4 + 45 * 4 + 4 + 4 + 8 + 16;
  const QByteArray name = EncodeWin1251(meter.PointName);
  ASSERT_EQ(name.size(), 6);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&bytes[NameAt]), 6), name);
  EXPECT_EQ(Bytes(bytes.begin() + NameAt + 6, bytes.begin() + NameAt + 20), Bytes(14, 0));
}

TEST_F(TDataFile, SavingTwiceTheSecondTimeShorterLeavesTheShorterFileOwnerOnly) {
  TSchZovSc meter;
  FillMeter(meter);
  const QString path = File("twice.dat");
  ASSERT_TRUE(meter.SaveDataFile(path));
  ::chmod(QFile::encodeName(path).constData(), 0644);
  TSchZovSc empty;
  ASSERT_TRUE(empty.SaveDataFile(path));
  EXPECT_EQ(Read(path).size(), 1402);
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0)
      << "the file carries the GPRS password";

  ASSERT_TRUE(empty.SaveDataFile(File("new.dat")));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(File("new.dat")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A full disk: the file is written, beside the target, to /dev/full.
TEST_F(TDataFile, AFailedSaveKeepsTheOldFileByteForByteAndLeavesNoNewFile) {
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); });
  TSchZovSc meter;
  FillMeter(meter);

  const QString old = File("old.dat");
  Write(old, "previous content");
  EXPECT_FALSE(meter.SaveDataFile(old));
  EXPECT_EQ(Read(old), QByteArray("previous content"));

  const QString fresh = File("fresh.dat");
  EXPECT_FALSE(meter.SaveDataFile(fresh));
  EXPECT_FALSE(QFileInfo::exists(fresh));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.dat")});
}

TEST_F(TDataFile, ASaveIntoAFolderThatIsNotThereSaysSoAndWritesNothing) {
  TSchZovSc meter;
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(meter.SaveDataFile(File("missing/meter.dat")));
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("Ошибка сохранения! Проверьте права на папку!"));
}

// ---- Refused files: the target keeps exactly what it held. ----

struct TRefusedCase {
  const char* file;
  const char* globalError;  // nullptr: the text is not the reader's to set
};

TEST_F(TDataFile, RefusedFilesLeaveTheTargetAsItWas) {
  const TRefusedCase cases[] = {
      {"tag_0206.dat", "Неподдерживаемая версия файла! [VerFile02.06]"},
      {"foreign_text.dat", "Неподдерживаемая версия файла! [ABCDEFGHIJKL]"},
      {"bmp.dat", "Неподдерживаемая версия файла! [BMF???????6?]"},
      {"profile_1000.dat", nullptr},
      {"profile_l4.dat", nullptr},
      {"list_remainder.dat", nullptr},
      {"list_remainder_aligned.dat", nullptr},
      {"list_huge.dat", nullptr},
      {"count_huge.dat", nullptr},
      {"text_huge.dat", nullptr},
      {"holiday_remainder.dat", nullptr},
      {"journal_time_0100.dat", nullptr},
  };
  for (const TRefusedCase& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes file = Fixture(QStringLiteral("damaged/") + QLatin1String(c.file));
    ASSERT_FALSE(file.empty());
    TSchZovSc target;
    FillMeter(target);
    const Bytes before = target.DataFileBytes();
    GlobalError().Set(QStringLiteral("earlier"), 0);
    EXPECT_FALSE(target.LoadDataBytes(file));
    EXPECT_EQ(target.DataFileBytes(), before);
    EXPECT_EQ(target.Address, 17);
    if (c.globalError != nullptr) {
      EXPECT_EQ(GlobalError().GetText(), QString::fromUtf8(c.globalError));
    }
  }
}

TEST_F(TDataFile, ATagOutsideTheAcceptedFormIsRefusedAsUnsupportedBeforeTheAddressIsRead) {
  for (const char* tag : {"VerFile02.06", "VerFile03.00", "VerFile2.05 ", "verfile02.05", "VerFileAB.CD"}) {
    SCOPED_TRACE(tag);
    Bytes header(tag, tag + 12);
    header.insert(header.end(), {0, 5});
    const QString path = File("header.dat");
    Write(path, QByteArray(reinterpret_cast<const char*>(header.data()), 14));
    std::uint8_t address = 0;
    EXPECT_FALSE(TSchZovSc::ReadDataFileAddress(path, address));
    EXPECT_EQ(address, 0);
    EXPECT_TRUE(GlobalError().GetText().startsWith(QStringLiteral("Неподдерживаемая версия файла! [")));
  }
}

TEST_F(TDataFile, TheAddressComesFromTheHeaderAndAShortHeaderSaysTheFileCouldNotBeRead) {
  TSchZovSc meter;
  meter.Address = 42;
  const Bytes bytes = meter.DataFileBytes();
  const QString path = File("address.dat");
  Write(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), 14));
  std::uint8_t address = 0;
  EXPECT_TRUE(TSchZovSc::ReadDataFileAddress(path, address));
  EXPECT_EQ(address, 42);

  Write(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), 13));
  GlobalError().Set(QStringLiteral("earlier"), 0);
  EXPECT_FALSE(TSchZovSc::ReadDataFileAddress(path, address));
  EXPECT_EQ(GlobalError().GetText(), QStringLiteral("Не удалось считать данные из файла"));
  EXPECT_FALSE(TSchZovSc::ReadDataFileAddress(File("none.dat"), address));
  EXPECT_EQ(GlobalError().GetText(), QStringLiteral("Не удалось открыть файл"));
}

// A file cut anywhere before its end is refused: inside every kind of block and section of the two
// layouts that differ most.
TEST_F(TDataFile, AFileCutShortAnywhereIsRefusedAndTheTargetKeepsItsData) {
  TSchZovSc target;
  FillMeter(target);
  const Bytes before = target.DataFileBytes();
  for (const char* name : {"version_02_05.dat", "version_01_00.dat"}) {
    SCOPED_TRACE(name);
    const Bytes file = Fixture(QLatin1String(name));
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(TSchZovSc().LoadDataBytes(file));
    // A prime step lands at varied places inside every record and block.
    for (std::size_t size = 0; size < file.size(); size += 11) {
      EXPECT_FALSE(target.LoadDataBytes(std::span(file).first(size))) << "accepted at " << size;
    }
    EXPECT_EQ(target.DataFileBytes(), before);
  }
}

TEST_F(TDataFile, BorderlineFilesThatAreRead) {
  TSchZovSc meter;
  ASSERT_TRUE(meter.LoadDataBytes(Fixture(QStringLiteral("damaged/ok_profile_1008.dat"))));
  EXPECT_EQ(meter.CommercialProfile.size(), 7u) << "1008 bytes are seven 144-byte slices, not nine old ones";

  ASSERT_TRUE(meter.LoadDataBytes(Fixture(QStringLiteral("damaged/ok_profile_l4_0100.dat"))));
  EXPECT_TRUE(meter.CommercialProfile.empty());
  EXPECT_TRUE(meter.TechnicalProfile.empty());

  // Eleven power-quality journals and values: every one is read, ten are kept.
  ASSERT_TRUE(meter.LoadDataBytes(Fixture(QStringLiteral("damaged/ok_pke_11.dat"))));
  for (const auto& journal : meter.PkeJournals) EXPECT_TRUE(journal.empty());
  EXPECT_EQ(meter.PkeCurrent[9], 10.0f);
}

TEST_F(TDataFile, TheSameHolidayTwiceGivesOneWarningAndOneEntry) {
  TSchZovSc meter;
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  ASSERT_TRUE(meter.LoadDataBytes(Fixture(QStringLiteral("damaged/ok_holiday_twice.dat"))));
  ASSERT_EQ(meter.Tariffs.EditedHolidays.size(), 1u);
  EXPECT_EQ(meter.Tariffs.EditedHolidays[0].Tariffs[0], 1);
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("Такая дата уже внесена в список!"));
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Предупреждение!"));
}

struct TYearCase {
  const char* number;
  std::uint8_t yearOnly;
  std::int32_t year;
};

// Characters 7 and 8 of a family-7 factory number are the production year when they are digits.
TEST_F(TDataFile, AFamily7FactoryNumberGivesTheYearOnlyWhenItHoldsDigitsThere) {
  const TYearCase cases[] = {
      {"12345623000001", 1, 2023},  // at or above the threshold year 22
      {"12345621000001", 0, 0},     // below it
      {"123456AB000001", 0, 0},     // letters: the year is unknown
      {"1234562", 0, 0},            // too short
  };
  for (const TYearCase& c : cases) {
    SCOPED_TRACE(c.number);
    TSchZovSc source;
    source.DevInfo.Build(0, QLatin1String(c.number), 7, 0);
    source.ParamsReadTime = 45000;
    source.ProductionDate = 43000;
    TSchZovSc meter;
    meter.ProductionYearOnly = 1;
    ASSERT_TRUE(meter.LoadDataBytes(source.DataFileBytes()));
    EXPECT_EQ(meter.ProductionYearOnly, c.yearOnly);
    EXPECT_EQ(meter.ProductionYear, c.year);
    EXPECT_EQ(meter.ProductionDate, c.yearOnly != 0 ? EncodeDate(2000, 1, 1) : 43000);
  }
}

// ---- The bounded cursor ----

TEST(TDataFileCursor, CountsAndTextsThatDoNotFitAreRefusedWithoutMovingOn) {
  const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 0, 0, 0, 0};
  TDataFileCursor cursor(bytes);
  std::uint32_t count = 0;
  EXPECT_FALSE(cursor.Count(1, count));
  QString text;
  EXPECT_FALSE(cursor.CountedText(text));
  EXPECT_EQ(cursor.Position(), 0u);
  ASSERT_TRUE(cursor.Skip(8));
  EXPECT_TRUE(cursor.CountedText(text)) << "a count of 0 is an empty text";
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(cursor.Left(), 0u);
  EXPECT_FALSE(cursor.Skip(1));
}

}  // namespace

}  // namespace schzovscdatafiletest
