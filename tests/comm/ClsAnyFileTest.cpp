#include <fcntl.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "comm/ByteTextUtils.h"
#include "comm/ClsAnyFile.h"
#include "platform/SafeFile.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

namespace clsanyfiletest {

namespace {

using zovtest::ReadFileBytes;

void WriteWhole(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class ClsAnyFileTest : public ::testing::Test {
 protected:
  zovtest::TFreshHome home;
  QString path = home.File("data/meter.bin");

  void SetUp() override { GlobalError().Set(QStringLiteral("untouched"), 7); }
  void TearDown() override { TSafeFile::SetTempOpenerForTests(nullptr); }

  void ExpectError(const char* text) {
    EXPECT_EQ(GlobalError().GetText(), QString::fromUtf8(text));
    EXPECT_EQ(GlobalError().GetCode(), -1);
  }
  void ExpectNoError() { EXPECT_EQ(GlobalError().GetText(), QStringLiteral("untouched")); }

  static void ForReading(ClsAnyFile& f) {
    f.dwDesiredAccess = GENERIC_READ;
    f.dwShareMode = FILE_SHARE_READ;
    f.dwCreationDisposition = OPEN_EXISTING;
  }
};

TEST_F(ClsAnyFileTest, StartsClosedWithTheWriteSettings) {
  ClsAnyFile f(path);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.FileName(), path);
  EXPECT_EQ(f.dwDesiredAccess, GENERIC_WRITE);
  EXPECT_EQ(f.dwShareMode, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(f.lpSecurityAttributes, nullptr);
  EXPECT_EQ(f.dwCreationDisposition, OPEN_ALWAYS);
  EXPECT_EQ(f.dwFlagsAndAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(f.hTemplateFile, nullptr);
  EXPECT_EQ(GENERIC_READ, 0x80000000u);
  EXPECT_EQ(OPEN_ALWAYS, 4u);
}

TEST_F(ClsAnyFileTest, NewFileIsCreatedWithItsFoldersAndWrittenInPlace) {
  ClsAnyFile f(path);
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_TRUE(f.IsOpen());
  EXPECT_TRUE(f.SetOpen(true));
  EXPECT_TRUE(f.Write("run 1\n", 6));
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "run 1\n");  // already there before the close
  EXPECT_TRUE(f.Write("run 2\n", 6));
  EXPECT_EQ(f.GetSize(), 12u);
  EXPECT_TRUE(f.SetOpen(false));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "run 1\nrun 2\n");
  ExpectNoError();
}

TEST_F(ClsAnyFileTest, RewriteOfAnExistingFileReplacesItWholeAtClose) {
  QDir().mkpath(QFileInfo(path).path());
  WriteWhole(path, "the old and longer content");
  ClsAnyFile f(path);
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_TRUE(f.Write("new", 3));
  EXPECT_EQ(ReadFileBytes(path, "<missing>"),
            "the old and longer content");  // readers see the old file meanwhile
  EXPECT_EQ(f.GetSize(), 3u);
  EXPECT_TRUE(f.SetOpen(false));
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "new");  // no stale tail
  EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ClsAnyFileTest, OpeningsWithoutWritesChangeOnlyWhatTheDispositionTruncates) {
  struct TCase {
    std::uint32_t disposition;
    const char* after;
  };
  for (const TCase c : {TCase{OPEN_ALWAYS, "keep"}, TCase{OPEN_EXISTING, "keep"}, TCase{CREATE_ALWAYS, ""},
                        TCase{TRUNCATE_EXISTING, ""}}) {
    QDir().mkpath(QFileInfo(path).path());
    WriteWhole(path, "keep");
    ClsAnyFile f(path);
    f.dwCreationDisposition = c.disposition;
    ASSERT_TRUE(f.SetOpen(true)) << c.disposition;
    EXPECT_EQ(f.GetSize(), std::uint32_t(qstrlen(c.after)));
    EXPECT_TRUE(f.SetOpen(false));
    EXPECT_EQ(ReadFileBytes(path, "<missing>"), c.after) << c.disposition;
  }
}

TEST_F(ClsAnyFileTest, DispositionsRefuseWhatTheSystemRefuses) {
  struct TCase {
    bool exists;
    std::uint32_t access;
    std::uint32_t disposition;
  };
  const TCase cases[] = {
      {true, GENERIC_WRITE, CREATE_NEW},
      {false, GENERIC_READ, OPEN_EXISTING},
      {false, GENERIC_WRITE, OPEN_EXISTING},
      {false, GENERIC_WRITE, TRUNCATE_EXISTING},
      {true, GENERIC_READ, TRUNCATE_EXISTING},
      {true, GENERIC_WRITE, 0},
      {true, GENERIC_WRITE, 6},
  };
  for (const TCase& c : cases) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).path());
    if (c.exists) WriteWhole(path, "old");
    GlobalError().Set(QStringLiteral("untouched"), 7);
    ClsAnyFile f(path);
    f.dwDesiredAccess = c.access;
    f.dwCreationDisposition = c.disposition;
    EXPECT_FALSE(f.SetOpen(true)) << c.disposition;
    EXPECT_FALSE(f.IsOpen());
    ExpectError("Не удалось открыть файл");
    EXPECT_EQ(ReadFileBytes(path, "<missing>"), c.exists ? QByteArray("old") : QByteArray("<missing>"));
  }
}

TEST_F(ClsAnyFileTest, CreateNewMakesAFileThatDidNotExist) {
  ClsAnyFile f(path);
  f.dwCreationDisposition = CREATE_NEW;
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_TRUE(f.Write("x", 1));
  f.SetOpen(false);
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "x");
}

TEST_F(ClsAnyFileTest, FailedWriteKeepsTheOldFileWhole) {
  QDir().mkpath(QFileInfo(path).path());
  WriteWhole(path, "precious");
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); });
  ClsAnyFile f(path);
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_FALSE(f.Write("some new bytes", 14));
  EXPECT_FALSE(f.Write("more", 4));
  f.SetOpen(false);
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "precious");
}

TEST_F(ClsAnyFileTest, FailedCommitIsReportedAndKeepsTheOldFile) {
  QDir().mkpath(QFileInfo(path).path());
  WriteWhole(path, "precious");
  // A device in place of the temporary file accepts nothing and cannot be renamed.
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); });
  ClsAnyFile f(path);
  f.dwCreationDisposition = CREATE_ALWAYS;
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_TRUE(f.Write("new", 3));
  EXPECT_FALSE(f.SetOpen(false));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(GlobalError().GetText().startsWith(QStringLiteral("Не удалось записать файл: ")));
  EXPECT_EQ(GlobalError().GetCode(), -1);
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "precious");
}

TEST_F(ClsAnyFileTest, WriteRefusesNothingToWriteAndClosedOrReadOnlyFiles) {
  ClsAnyFile closed(path);
  EXPECT_FALSE(closed.Write("x", 1));
  ClsAnyFile f(path);
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_FALSE(f.Write("x", 0));
  EXPECT_FALSE(f.Write(nullptr, 1));
  f.SetOpen(false);
  ClsAnyFile reader(path);
  ForReading(reader);
  ASSERT_TRUE(reader.SetOpen(true));
  EXPECT_FALSE(reader.Write("x", 1));
  ExpectNoError();
}

TEST_F(ClsAnyFileTest, ReadsTheFileAndStopsAtItsEnd) {
  QDir().mkpath(QFileInfo(path).path());
  WriteWhole(path, "0123456789");
  ClsAnyFile f(path);
  ForReading(f);
  ASSERT_TRUE(f.SetOpen(true));
  EXPECT_EQ(f.GetSize(), 10u);
  char buffer[16] = {};
  EXPECT_TRUE(f.ReadExact(buffer, 4));
  EXPECT_EQ(QByteArray(buffer, 4), "0123");
  std::uint32_t read = 99;
  EXPECT_TRUE(f.Read(buffer, 16, read));
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(QByteArray(buffer, 6), "456789");
  EXPECT_TRUE(f.Read(buffer, 16, read));
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(f.ReadExact(buffer, 1));  // short: false without a text
  ExpectNoError();
  f.SetOpen(false);
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "0123456789");
}

TEST_F(ClsAnyFileTest, ReadWithoutAnOpenReadableFileSetsTheReadError) {
  char buffer[4];
  std::uint32_t read = 5;
  ClsAnyFile closed(path);
  EXPECT_TRUE(closed.Read(buffer, 0, read));  // nothing asked: nothing touched
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(closed.ReadExact(buffer, 0));
  ExpectNoError();
  EXPECT_FALSE(closed.Read(buffer, 4, read));
  ExpectError("Не удалось считать данные из файла");

  ClsAnyFile writer(path);
  ASSERT_TRUE(writer.SetOpen(true));
  GlobalError().Set(QStringLiteral("untouched"), 7);
  EXPECT_FALSE(writer.Read(buffer, 4, read));
  ExpectError("Не удалось считать данные из файла");
  GlobalError().Set(QStringLiteral("untouched"), 7);
  EXPECT_FALSE(writer.Read(nullptr, 4, read));
  ExpectError("Не удалось считать данные из файла");
}

TEST_F(ClsAnyFileTest, NameWithoutAFolderPartFails) {
  ClsAnyFile f(QStringLiteral("meter.bin"));
  EXPECT_FALSE(f.SetOpen(true));
  EXPECT_FALSE(f.IsOpen());
  ExpectError("Невозможно создать каталог");
}

TEST_F(ClsAnyFileTest, ReadingAMissingFileCreatesNoFolders) {
  ClsAnyFile f(home.File("nowhere/deeper/x.bin"));
  ForReading(f);
  EXPECT_FALSE(f.SetOpen(true));
  ExpectError("Не удалось открыть файл");
  EXPECT_FALSE(QFileInfo::exists(home.File("nowhere")));
}

TEST_F(ClsAnyFileTest, DestructionCommitsTheRewrite) {
  QDir().mkpath(QFileInfo(path).path());
  WriteWhole(path, "old");
  {
    ClsAnyFile f(path);
    ASSERT_TRUE(f.SetOpen(true));
    EXPECT_TRUE(f.Write("brand new", 9));
  }
  EXPECT_EQ(ReadFileBytes(path, "<missing>"), "brand new");
}

}  // namespace

}  // namespace clsanyfiletest
