// Prepared reports saved to a file and read back, and every file that is not one of ours refused.
#include "platform/ReportFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <fcntl.h>

#include <gtest/gtest.h>

#include "platform/ReportPainter.h"
#include "platform/ReportXml.h"
#include "platform/SafeFile.h"
#include "support/DocumentTools.h"
#include "ReportSamples.h"

namespace reportfiletest {

namespace {

void ExpectSameObjects(const TPreparedReport& a, const TPreparedReport& b) {
  ASSERT_EQ(a.Pages.size(), b.Pages.size());
  for (std::size_t p = 0; p < a.Pages.size(); ++p) {
    const TPreparedPage& x = a.Pages[p];
    const TPreparedPage& y = b.Pages[p];
    EXPECT_DOUBLE_EQ(x.Width, y.Width);
    EXPECT_DOUBLE_EQ(x.Height, y.Height);
    ASSERT_EQ(x.Objects.size(), y.Objects.size());
    for (std::size_t i = 0; i < x.Objects.size(); ++i) {
      const TReportObject& o = x.Objects[i];
      const TReportObject& r = y.Objects[i];
      SCOPED_TRACE(o.Name.toStdString());
      EXPECT_EQ(o.Kind, r.Kind);
      EXPECT_EQ(o.Name, r.Name);
      EXPECT_EQ(QRectF(o.Left, o.Top, o.Width, o.Height), QRectF(r.Left, r.Top, r.Width, r.Height));
      EXPECT_EQ(o.Visible, r.Visible);
      EXPECT_EQ(o.Text, r.Text);
      EXPECT_EQ(o.Font.Family, r.Font.Family);
      EXPECT_EQ(o.Font.Size, r.Font.Size);
      EXPECT_EQ(std::make_tuple(o.Font.Bold, o.Font.Italic, o.Font.Underline),
                std::make_tuple(r.Font.Bold, r.Font.Italic, r.Font.Underline));
      EXPECT_EQ(o.Font.Color, r.Font.Color);
      EXPECT_EQ(o.Align, r.Align);
      EXPECT_EQ(o.Frame, r.Frame);
      EXPECT_EQ(o.WordWrap, r.WordWrap);
      EXPECT_EQ(std::make_tuple(o.Center, o.Stretch, o.TransparentWhite, o.HighQuality),
                std::make_tuple(r.Center, r.Stretch, r.TransparentWhite, r.HighQuality));
      EXPECT_EQ(o.Picture.convertToFormat(QImage::Format_RGB32), r.Picture.convertToFormat(QImage::Format_RGB32));
    }
  }
}

QByteArray Png(QSize size) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(zovtest::SolidImage(size.width(), size.height(), Qt::blue));
  return png;
}

/// CRC-32 (IEEE 802.3) as PNG chunks carry it.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(ReportFileTest, Crc32OfTheCheckText) { EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); }

TEST(ReportFileTest, SavedReportReadsBackAsItWas) {
  TPreparedReport report = zovtest::SampleReport();
  report.Pages[0].Objects[0].Text = QStringLiteral("кавычки \" ' и\r\nперевод строки\tтаб");
  QTemporaryDir folder;
  const QString path = folder.filePath("протокол.fp3");
  SaveReportFile(report, path);
  ExpectSameObjects(report, LoadReportFile(path));
}

TEST(ReportFileTest, SavedAndReopenedReportsGiveTheSamePdfText) {
  const TPreparedReport report = zovtest::SampleReport();
  QTemporaryDir folder;
  SaveReportFile(report, folder.filePath("saved.fp3"));
  ExportReportPdf(report, folder.filePath("before.pdf"));
  ExportReportPdf(LoadReportFile(folder.filePath("saved.fp3")), folder.filePath("after.pdf"));
  QString error;
  const QString before = zovtest::PdfText(folder.filePath("before.pdf"), &error);
  if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
  EXPECT_TRUE(before.contains(QStringLiteral("Наладка"))) << before.toStdString();
  EXPECT_EQ(zovtest::PdfText(folder.filePath("after.pdf")), before);
}

TEST(ReportFileTest, FilesThatAreNotOursAreRefused) {
  const std::string page = R"(<Page width="793" height="1122">)";
  std::string deep = "<ZovPreparedReport version=\"1\">";
  for (int i = 0; i < 100000; ++i) deep += "<Page>";
  // A PNG whose header claims more pixels than the reader may allocate.
  QByteArray huge = Png(QSize(4, 4));
  huge.replace(16, 8, QByteArray::fromHex("0000C3500000C350"));  // 50000 x 50000 in IHDR
  const quint32 crc = Crc32(huge.mid(12, 17));                   // over "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i) huge[29 + i] = char(crc >> (24 - 8 * i));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"plain text", "отчет"},
      {"another engine's prepared report",
       R"(<?xml version="1.0" encoding="utf-8"?><preparedreport><previewpages><page0/></previewpages></preparedreport>)"},
      {"a later version", R"(<ZovPreparedReport version="2"/>)"},
      {"no version", R"(<ZovPreparedReport/>)"},
      {"unclosed", R"(<ZovPreparedReport version="1"><Page width="1" height="1">)"},
      {"a page without size", R"(<ZovPreparedReport version="1"><Page/></ZovPreparedReport>)"},
      {"a negative page", R"(<ZovPreparedReport version="1"><Page width="-1" height="5"/></ZovPreparedReport>)"},
      {"unknown element", "<ZovPreparedReport version=\"1\">" + page + "<Script/></Page></ZovPreparedReport>"},
      {"infinite coordinate",
       "<ZovPreparedReport version=\"1\">" + page + "<Memo left=\"inf\"/></Page></ZovPreparedReport>"},
      {"broken base64",
       "<ZovPreparedReport version=\"1\">" + page + "<Picture png=\"@@@\"/></Page></ZovPreparedReport>"},
      {"not a PNG",
       "<ZovPreparedReport version=\"1\">" + page + "<Picture png=\"aGVsbG8=\"/></Page></ZovPreparedReport>"},
      {"a picture too large", "<ZovPreparedReport version=\"1\">" + page + "<Picture png=\"" +
                                  huge.toBase64().toStdString() + "\"/></Page></ZovPreparedReport>"},
      {"nesting without end", deep},
      // TinyXML would step over the end of the text from the first byte of a cut-short sequence.
      {"a UTF-8 sequence cut short at the end",
       "<ZovPreparedReport version=\"1\">" + page + "</Page><Pa\xc8"},
      {"bytes that are not UTF-8", "<ZovPreparedReport version=\"1\">" + page + "<Memo text=\"\xff\xfe\"/></Page></ZovPreparedReport>"},
      {"a zero byte", std::string("<ZovPreparedReport version=\"1\">\0</ZovPreparedReport>", 50)},
  };
  for (const auto& c : cases) {
    try {
      ParseSavedReport(QByteArray::fromStdString(c.text));
      ADD_FAILURE() << c.what << " was read";
    } catch (const EReportError& error) {
      EXPECT_EQ(error.Text(), QStringLiteral("Неизвестный формат файла отчета")) << c.what;
    }
  }
}

TEST(ReportFileTest, AFailedSaveKeepsTheOldFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath("old.fp3");
  const TPreparedReport report = zovtest::SampleReport();
  SaveReportFile(report, path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray old = file.readAll();
  file.close();

  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY); });
  TPreparedReport other = report;
  other.Pages.pop_back();
  EXPECT_THROW(SaveReportFile(other, path), EReportError);
  TSafeFile::SetTempOpenerForTests(nullptr);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
}

TEST(ReportFileTest, AMissingFileSaysWhy) {
  try {
    LoadReportFile(QStringLiteral("/nonexistent/отчет.fp3"));
    ADD_FAILURE() << "a missing file was read";
  } catch (const EReportError& error) {
    EXPECT_TRUE(error.Text().startsWith(QStringLiteral("/nonexistent/отчет.fp3"))) << error.what();
  }
}

// The read stops one byte past the limit, whatever the device holds, and takes everything below it
// across the reader's chunks.
TEST(ReportFileTest, ReadingStopsOneBytePastTheLimit) {
  constexpr qint64 Limit = TReportXmlLimits::MaxFileBytes;
  for (const qint64 size : {qint64(0), qint64(600) << 10, Limit, Limit + 1, Limit + 4096}) {
    SCOPED_TRACE(size);
    QByteArray content(size, 'x');
    if (size > 0) content[size - 1] = 'y';
    QBuffer device(&content);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const QByteArray read = ReadReportXmlBytes(device);
    EXPECT_EQ(read.size(), std::min(size, Limit + 1));
    EXPECT_EQ(read, content.left(read.size()));
  }
}

}  // namespace

}  // namespace reportfiletest
