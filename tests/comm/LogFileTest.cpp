#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <thread>

#include "comm/LogFile.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Verproginfounit.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

namespace logfiletest {

namespace {

using zovtest::ReadFileBytes;

QByteArray Header(const char* stampLine) {
  return QByteArray(stampLine) + "Файл : " + VerProgInf().ExeName.toUtf8() +
         " Версия : " + VerProgInf().VersionText.toUtf8() + "\r\n\r\n";
}

class LogFileTest : public ::testing::Test {
 protected:
  zovtest::TFreshHome home;
  TFakeClock fake{EncodeDateTime(2024, 3, 15, 14, 5, 6, 0)};
  TClockScope scope{fake};

  // Every file below the log folder, relative to the program folder.
  QStringList LogFiles() {
    QStringList files;
    QDir root(home.Path());
    const std::function<void(const QString&)> walk = [&](const QString& rel) {
      QDir dir(root.filePath(rel));
      for (const QFileInfo& info :
           dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString child = rel.isEmpty() ? info.fileName() : rel + "/" + info.fileName();
        if (info.isDir())
          walk(child);
        else
          files << child;
      }
    };
    walk(QString());
    return files;
  }
};

TEST_F(LogFileTest, DatedPathCarriesTimeStampAndChannel) {
  struct TCase {
    const char* name;
    int channel;
    TDateTime now;
    const char* path;
  };
  const TCase cases[] = {
      {"Log\\CommDrv.txt", 3, EncodeDateTime(2024, 3, 15, 14, 5, 6, 0),
       "Log/2024 03/15/CommDrv2024_03_15_14_05_06_ch3.txt"},
      {"Log\\CommDrv.txt", -1, EncodeDateTime(2024, 2, 1, 9, 0, 0, 0),
       "Log/2024 02/01/CommDrv2024_02_01_09_00_00.txt"},
      {"Log\\ZovSC", 5, EncodeDateTime(2024, 2, 1, 9, 0, 0, 0), "Log/2024 02/01/ZovSC"},
      {"Log/x.y\\Drv.log", 0, EncodeDateTime(2023, 12, 31, 23, 59, 59, 999),
       "Log/x.y/2023 12/31/Drv2023_12_31_23_59_59_ch0.log"},
      // The stamp goes before the first place where the extension's text occurs.
      {"a.txt.txt", -1, EncodeDateTime(2024, 3, 15, 0, 0, 0, 0), "2024 03/15/a2024_03_15_00_00_00.txt.txt"},
  };
  for (const TCase& c : cases) {
    fake.SetNow(c.now);
    LogFile log(QString::fromUtf8(c.name));
    log.SetChannel(c.channel);
    EXPECT_EQ(log.MakeDatedPath(), home.File(QString::fromUtf8(c.path))) << c.name;
  }
}

TEST_F(LogFileTest, OpeningCreatesTheDatedFileWithOneHeader) {
  LogFile log(QStringLiteral("Log\\CommDrv.txt"));
  log.SetChannel(3);
  EXPECT_FALSE(log.Active());
  log.SetActive(true);
  ASSERT_TRUE(log.Active());
  const QString path = home.File("Log/2024 03/15/CommDrv2024_03_15_14_05_06_ch3.txt");
  EXPECT_EQ(log.CurrentPath(), path);
  log.SetActive(true);                           // already open: no second header
  log.SetFileName(QStringLiteral("Other.txt"));  // ignored while open
  EXPECT_EQ(log.FileName(), home.File("Log/CommDrv.txt"));
  log.SetActive(false);
  log.SetActive(false);
  EXPECT_FALSE(log.Active());
  EXPECT_EQ(ReadFileBytes(path), Header("2024.03.15 14:05:06 ms 0 (0)\r\n"));
  EXPECT_EQ(LogFiles(), QStringList{"Log/2024 03/15/CommDrv2024_03_15_14_05_06_ch3.txt"});
}

TEST_F(LogFileTest, ReopeningInTheSameSecondAppends) {
  LogFile log(QStringLiteral("Log\\A.txt"));
  log.SetActive(true);
  log.WriteLine(QStringLiteral("one"));
  log.SetActive(false);
  log.SetActive(true);
  log.WriteLine(QStringLiteral("two"));
  log.SetActive(false);
  const QByteArray header = Header("2024.03.15 14:05:06 ms 0 (0)\r\n");
  EXPECT_EQ(ReadFileBytes(home.File("Log/2024 03/15/A2024_03_15_14_05_06.txt")),
            header + "one\r\n" + header + "two\r\n");
}

TEST_F(LogFileTest, WritersProduceTheirTexts) {
  fake.SetNow(EncodeDateTime(2024, 3, 15, 14, 5, 4, 542));
  LogFile log(QStringLiteral("Log\\W.txt"));
  log.SetActive(true);
  const QString path = log.CurrentPath();
  const qsizetype headerSize = ReadFileBytes(path).size();
  fake.Advance(1503);
  log.WriteTimeStamp();
  log.WriteRaw("ab", 2);
  log.WriteCString("cd");
  log.WriteNewLine();
  log.WriteLine(QStringLiteral("Линия"));
  log.WriteText(QStringLiteral("text"));
  log.WriteStdText("std");
  log.WriteEntryEnd();
  fake.Advance(7);
  log.WriteEntry(QStringLiteral("entry"));
  log.WriteStdEntry("std entry");
  const std::uint8_t frame[] = {0x01, 0xAB, 0xFF};
  log.WriteDump(QStringLiteral("--> Передано 3 байт :"), frame, 3);
  log.WriteHex(frame, 0);
  log.WriteRaw(nullptr, 5);
  EXPECT_EQ(ReadFileBytes(path).mid(headerSize),
            "2024.03.15 14:05:06 ms 45 (1503)\r\n"
            "abcd\r\n"
            "Линия\r\n"
            "text\r\n\r\n"
            "std\r\n\r\n"
            "\r\n\r\n"
            "2024.03.15 14:05:06 ms 52 (7)\r\nentry\r\n\r\n"
            "2024.03.15 14:05:06 ms 52 (0)\r\nstd entry\r\n\r\n"
            "2024.03.15 14:05:06 ms 52 (0)\r\n--> Передано 3 байт :\r\n01 AB FF \r\n\r\n");
}

TEST_F(LogFileTest, HexLinesHoldThirtyBytes) {
  LogFile log(QStringLiteral("H.txt"));
  log.SetActive(true);
  std::uint8_t bytes[61];
  for (int i = 0; i < 61; ++i) bytes[i] = std::uint8_t(i);
  QByteArray thirty;
  for (int i = 0; i < 30; ++i) thirty += QByteArray::number(i, 16).rightJustified(2, '0').toUpper() + " ";
  const qsizetype start = ReadFileBytes(log.CurrentPath()).size();
  log.WriteHex(bytes, 30);
  EXPECT_EQ(ReadFileBytes(log.CurrentPath()).mid(start), thirty);
  log.WriteNewLine();
  const qsizetype second = ReadFileBytes(log.CurrentPath()).size();
  log.WriteHex(bytes, 31);
  EXPECT_EQ(ReadFileBytes(log.CurrentPath()).mid(second), thirty + "\r\n1E ");
  const qsizetype third = ReadFileBytes(log.CurrentPath()).size();
  log.WriteHex(bytes, 61);
  const QList<QByteArray> lines = ReadFileBytes(log.CurrentPath()).mid(third).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2], "3C ");
}

TEST_F(LogFileTest, MaskedDumpHidesTheSecretBytesOnly) {
  LogFile log(QStringLiteral("M.txt"));
  log.SetActive(true);
  const qsizetype start = ReadFileBytes(log.CurrentPath()).size();
  std::uint8_t frame[32] = {};
  for (int i = 0; i < 32; ++i) frame[i] = std::uint8_t(0xA0 + i % 16);
  log.WriteDump(QStringLiteral("pw"), frame, 32, {{2, 6}, {29, 2}});
  QByteArray expected =
      "2024.03.15 14:05:06 ms 0 (0)\r\npw\r\nA0 A1 ** ** ** ** ** ** A8 A9 AA AB AC AD AE AF "
      "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC ** \r\n** AF \r\n\r\n";
  EXPECT_EQ(ReadFileBytes(log.CurrentPath()).mid(start), expected);
  const qsizetype second = ReadFileBytes(log.CurrentPath()).size();
  log.WriteHex(frame, 3, {{0, 1}});
  EXPECT_EQ(ReadFileBytes(log.CurrentPath()).mid(second), "** A1 A2 ");
}

TEST_F(LogFileTest, ClosedLogWritesNothing) {
  LogFile log(QStringLiteral("Log\\C.txt"));
  log.WriteEntry(QStringLiteral("x"));
  log.WriteLine(QStringLiteral("x"));
  log.WriteRaw("x", 1);
  log.WriteTimeStamp();
  const std::uint8_t b = 1;
  log.WriteDump(QStringLiteral("x"), &b, 1);
  EXPECT_TRUE(LogFiles().isEmpty());
}

TEST_F(LogFileTest, ErrorOnAClosedLogGoesIntoAFileOfItsOwnAndLeavesTheLogClosed) {
  LogFile log(QStringLiteral("Log\\E.txt"));
  log.WriteError(QStringLiteral("нет ответа"));
  EXPECT_FALSE(log.Active());
  fake.Advance(250);
  log.WriteError(QStringLiteral("второй"));  // same second: same file
  fake.Advance(1000);
  log.WriteError(QStringLiteral("третий"));
  const QByteArray header = Header("2024.03.15 14:05:06 ms 0 (0)\r\n");
  EXPECT_EQ(ReadFileBytes(home.File("Log/2024 03/15/E2024_03_15_14_05_06.txt")),
            header + "2024.03.15 14:05:06 ms 0 (0)\r\nОшибка: нет ответа\r\n\r\n" +
                Header("2024.03.15 14:05:06 ms 250 (0)\r\n") +
                "2024.03.15 14:05:06 ms 250 (0)\r\nОшибка: второй\r\n\r\n");
  EXPECT_EQ(LogFiles().size(), 2);
}

TEST_F(LogFileTest, ErrorOnAnOpenLogAddsOneEntry) {
  LogFile log(QStringLiteral("Log\\E.txt"));
  log.SetActive(true);
  const QString path = log.CurrentPath();
  log.WriteError(QStringLiteral("x"));
  EXPECT_TRUE(log.Active());
  EXPECT_EQ(ReadFileBytes(path),
            Header("2024.03.15 14:05:06 ms 0 (0)\r\n") + "2024.03.15 14:05:06 ms 0 (0)\r\nОшибка: x\r\n\r\n");
}

TEST_F(LogFileTest, FileThatCannotBeCreatedLeavesTheLogClosed) {
  QFile blocker(home.File("Log"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  LogFile log(QStringLiteral("Log\\X.txt"));
  log.SetActive(true);
  EXPECT_FALSE(log.Active());
  log.WriteError(QStringLiteral("x"));
  EXPECT_FALSE(log.Active());
}

TEST_F(LogFileTest, FirstWriteAfterMidnightStartsANewFile) {
  fake.SetNow(EncodeDateTime(2024, 3, 15, 23, 59, 59, 0));
  LogFile log(QStringLiteral("Log\\CommDrv.txt"));
  log.SetChannel(2);
  log.SetActive(true);
  const QString before = log.CurrentPath();
  fake.Advance(999);  // 23:59:59.999
  log.WriteLine(QStringLiteral("old day"));
  fake.Advance(2);  // 00:00:00.001
  log.WriteLine(QStringLiteral("new day"));
  const QString after = log.CurrentPath();
  EXPECT_EQ(before, home.File("Log/2024 03/15/CommDrv2024_03_15_23_59_59_ch2.txt"));
  EXPECT_EQ(after, home.File("Log/2024 03/16/CommDrv2024_03_16_00_00_00_ch2.txt"));
  EXPECT_EQ(ReadFileBytes(before), Header("2024.03.15 23:59:59 ms 0 (0)\r\n") + "old day\r\n");
  EXPECT_EQ(ReadFileBytes(after), Header("2024.03.16 00:00:00 ms 1 (0)\r\n") + "new day\r\n");
  fake.Advance(60 * 60 * 1000);
  log.WriteLine(QStringLiteral("later"));
  EXPECT_EQ(log.CurrentPath(), after);
}

TEST_F(LogFileTest, LogBuiltOnAnEarlierDaySwitchesOnlyAfterItsOwnMidnight) {
  LogFile log(QStringLiteral("Log\\D.txt"));
  fake.Advance(3LL * 24 * 60 * 60 * 1000);
  log.SetActive(true);
  const QString path = log.CurrentPath();
  log.WriteLine(QStringLiteral("x"));
  EXPECT_EQ(log.CurrentPath(), path);
  EXPECT_EQ(LogFiles().size(), 1);
}

TEST_F(LogFileTest, EntriesOfTwoThreadsNeverInterleave) {
  constexpr int perThread = 10000;
  LogFile log(QStringLiteral("Log\\T.txt"));
  log.SetActive(true);
  const QString path = log.CurrentPath();
  auto writer = [&log](int id) {
    std::uint8_t payload[40];
    for (int n = 0; n < perThread; ++n) {
      for (int i = 0; i < 40; ++i) payload[i] = std::uint8_t(id * 16 + i % 16);
      if (n % 2 == 0)
        log.WriteDump(QStringLiteral("T%1 %2").arg(id).arg(n), payload, 40);
      else
        log.WriteEntry(QStringLiteral("T%1 %2").arg(id).arg(n));
    }
  };
  std::thread a(writer, 1), b(writer, 2);
  a.join();
  b.join();
  log.SetActive(false);

  QByteArray text = ReadFileBytes(path);
  const QByteArray header = Header("2024.03.15 14:05:06 ms 0 (0)\r\n");
  ASSERT_TRUE(text.startsWith(header));
  ASSERT_TRUE(text.endsWith("\r\n\r\n"));
  // Every entry ends with the only blank line it holds; cut the file there and check each piece.
  const QRegularExpression entry(
      QStringLiteral("\\A2024\\.03\\.15 14:05:06 ms 0 \\(0\\)\\r\\nT([12]) (\\d+)(?:\\r\\n((?:[0-9A-F]{2} "
                     "){30}\\r\\n(?:[0-9A-F]{2} ){10}))?\\z"));
  int next[3] = {0, 0, 0};
  qsizetype at = header.size();
  while (at < text.size()) {
    const qsizetype end = text.indexOf("\r\n\r\n", at);
    ASSERT_GT(end, at);
    const QString piece = QString::fromLatin1(text.mid(at, end - at));
    at = end + 4;
    const QRegularExpressionMatch m = entry.match(piece);
    ASSERT_TRUE(m.hasMatch()) << piece.toStdString();
    const int id = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    ASSERT_EQ(n, next[id]);
    ++next[id];
    if (n % 2 == 0) {
      const QString first = QStringLiteral("%1").arg(id * 16, 2, 16, QLatin1Char('0')).toUpper();
      EXPECT_TRUE(m.captured(3).startsWith(first + " ")) << piece.toStdString();
    } else {
      EXPECT_TRUE(m.captured(3).isEmpty()) << piece.toStdString();
    }
  }
  EXPECT_EQ(next[1], perThread);
  EXPECT_EQ(next[2], perThread);
}

// The logs of the test benches differ only in their hooks.
class TBenchStyleLog : public LogFile {
 public:
  using LogFile::LogFile;

 protected:
  void WriteHeaderEntry() override {}
  QByteArray TimeStampLine(TDateTime now) override {
    return "\r\n" +
           (DateToStr(now) + " " + TimeToStr(now) + FormatDateTime(QStringLiteral("'.'zzz"), now)).toUtf8() +
           "\r\n";
  }
  QString AdjustDatedFileName(const QString& fileName) override {
    return QString(fileName).replace(QLatin1Char('*'), QLatin1Char('/'));
  }
};

TEST_F(LogFileTest, VariantStepsAreReplaceable) {
  fake.SetNow(EncodeDateTime(2024, 3, 15, 14, 5, 6, 45));
  TBenchStyleLog log(QStringLiteral("Log\\Bench*Port.txt"));
  log.SetActive(true);
  EXPECT_EQ(log.CurrentPath(), home.File("Log/2024 03/15/Bench/Port2024_03_15_14_05_06.txt"));
  log.WriteEntry(QStringLiteral("x"));
  EXPECT_EQ(ReadFileBytes(log.CurrentPath()), "\r\n15.03.2024 14:05:06.045\r\nx\r\n\r\n");
}

}  // namespace

}  // namespace logfiletest
