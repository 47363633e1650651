// What the report layer writes, read by real tools: PDF (exported and printed) through pdftotext
// and pdftoppm, the spreadsheet through openpyxl, RTF through LibreOffice; and the cell workbook.
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportSamples.h"
#include "platform/ReportExport.h"
#include "platform/ReportPainter.h"
#include "platform/WorkbookCells.h"
#include "platform/WorkbookTemplate.h"
#include "support/DocumentTools.h"
#include "support/WorkbookReader.h"

namespace reportoutputtest {

namespace {

const QStringList ShownTexts = {"ООО «Наладка» & <сыновья>", "Протокол", "проверки узла учета", "381.05", "Ua",
                                "фаза"};

void ExpectShownTexts(const QString& text) {
  for (const QString& shown : ShownTexts) EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("СкрытыйТекст"))) << "a hidden object was written";
}

class ReportOutputTest : public ::testing::Test {
 protected:
  QString Out(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir folder_;
};

TEST_F(ReportOutputTest, ExportedAndPrintedPdfsHoldTheShownTexts) {
  const TPreparedReport report = zovtest::SampleReport();
  ExportReportPdf(report, Out("export.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Out("printed.pdf"));
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(PrintReport(report, printer));

  for (const char* name : {"export.pdf", "printed.pdf"}) {
    SCOPED_TRACE(name);
    QString error;
    const QString text = zovtest::PdfText(Out(name), &error);
    if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
    ExpectShownTexts(text);
    EXPECT_EQ(text.count(QChar(0x0C)), 2) << "one form feed per page";
  }
}

/// The bounding box of the page's red pixels.
QRect RedBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST_F(ReportOutputTest, ASchemePictureStandsCentredInItsFrame) {
  // At 96 dpi a pixel of the page image is a report unit. The frame is (60, 300, 400 x 200).
  const struct {
    int width, height;
  } pictures[] = {{100, 60}, {500, 60}};
  for (const auto& size : pictures) {
    SCOPED_TRACE(size.width);
    TPreparedReport report = zovtest::SampleReport();
    report.Pages[0].Objects[3].Picture = zovtest::SolidImage(size.width, size.height, Qt::red);
    ExportReportPdf(report, Out("picture.pdf"));
    QString error;
    const QImage page = zovtest::PdfPageImage(Out("picture.pdf"), 1, 96, &error);
    if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
    const QRect box = RedBox(page);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.width(), size.width, 2);
    EXPECT_NEAR(box.height(), size.height, 2);
    EXPECT_NEAR(box.left() - 60, 460 - (box.right() + 1), 2) << "overhangs or margins differ";
    EXPECT_NEAR(box.top() - 300, 500 - (box.bottom() + 1), 2);
  }
}

TEST_F(ReportOutputTest, SpreadsheetHasASheetPerPageAndEachTextInOneCell) {
  TPreparedReport report = zovtest::SampleReport();
  report.Pages[1].Objects[0].Text = QStringLiteral("380.00");  // an edit made in the preview
  report.Pages[1].Modified = true;
  ExportReportSpreadsheet(report, Out("report.xlsx"));
  zovtest::TWorkbookCells cells;
  if (!cells.Read(Out("report.xlsx"))) GTEST_SKIP() << cells.Error().toStdString();
  ASSERT_EQ(cells.SheetCount(), 2);
  EXPECT_EQ(cells.SheetTitle(0), QStringLiteral("Страница 1"));
  // Page 1: two texts above each other at one left edge; the hidden one is left out.
  EXPECT_EQ(cells.Text(0, "A1"), QStringLiteral("ООО «Наладка» & <сыновья>"));
  EXPECT_EQ(cells.Text(0, "A2"), QStringLiteral("Протокол\nпроверки узла учета"));
  EXPECT_EQ(cells.MaxRow(0), 2);
  // Page 2: the voltage is higher and further right than the phase label.
  EXPECT_EQ(cells.Text(1, "B1"), QStringLiteral("380.00"));
  EXPECT_EQ(cells.Text(1, "A2"), QStringLiteral("Ua\tфаза"));
  EXPECT_TRUE(cells.Value(1, "A1").isNull());
  EXPECT_TRUE(cells.Value(1, "B2").isNull());
}

TEST_F(ReportOutputTest, RtfHoldsTheSameTextsForAWordProcessor) {
  ExportReportRtf(zovtest::SampleReport(), Out("report.rtf"));
  QString error;
  const QString pdf = zovtest::ConvertToPdf(Out("report.rtf"), folder_.path(), &error);
  if (pdf.isEmpty()) GTEST_SKIP() << error.toStdString();
  const QString text = zovtest::PdfText(pdf, &error);
  if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
  ExpectShownTexts(text);
}

TEST(CellWorkbookTest, SheetNamesAreMadeValidAndUnique) {
  TCellWorkbook workbook;
  EXPECT_EQ(workbook.SheetName(workbook.AddSheet("Лист: [1]/2")), QStringLiteral("Лист 12"));
  EXPECT_EQ(workbook.SheetName(workbook.AddSheet("лист 12")), QStringLiteral("лист 12 (2)"));
  EXPECT_EQ(workbook.SheetName(workbook.AddSheet("")), QStringLiteral("Лист3"));
  EXPECT_EQ(workbook.SheetName(workbook.AddSheet(QString(40, QLatin1Char('x')))).size(), 31);
  workbook.NewWorkbook();
  EXPECT_EQ(workbook.SheetCount(), 0);
}

TEST(CellWorkbookTest, CellsOutsideTheWorkbookAreRefused) {
  TCellWorkbook workbook;
  const int sheet = workbook.AddSheet("A");
  const struct {
    int sheet, row, column;
  } cells[] = {{1, 1, 1}, {-1, 1, 1}, {sheet, 0, 1}, {sheet, 1, 0}, {sheet, TWorkbookLimits::MaxRow + 1, 1},
               {sheet, 1, TWorkbookLimits::MaxColumn + 1}};
  for (const auto& c : cells) EXPECT_THROW(workbook.SetText(c.sheet, c.row, c.column, "x"), EWorkbookError);
  workbook.SetText(sheet, TWorkbookLimits::MaxRow, TWorkbookLimits::MaxColumn, "угол");
  EXPECT_EQ(workbook.Text(sheet, TWorkbookLimits::MaxRow, TWorkbookLimits::MaxColumn), QStringLiteral("угол"));
}

TEST(CellWorkbookTest, ASpreadsheetReaderReadsTheCells) {
  QTemporaryDir folder;
  TCellWorkbook workbook;
  const int first = workbook.AddSheet("Первый");
  const int second = workbook.AddSheet("Второй");
  workbook.SetText(first, 1, 1, "a & <b>");
  workbook.SetText(first, 3, 28, "  пробелы  ");
  workbook.SetText(second, 2, 2, "x");
  workbook.SetText(second, 2, 2, "y");
  workbook.Save(folder.filePath("cells.xlsx"));
  zovtest::TWorkbookCells cells;
  if (!cells.Read(folder.filePath("cells.xlsx"))) GTEST_SKIP() << cells.Error().toStdString();
  ASSERT_EQ(cells.SheetCount(), 2);
  EXPECT_EQ(cells.SheetTitle(1), QStringLiteral("Второй"));
  EXPECT_EQ(cells.Text(0, "A1"), QStringLiteral("a & <b>"));
  EXPECT_EQ(cells.Text(0, "AB3"), QStringLiteral("  пробелы  "));
  EXPECT_EQ(cells.Text(1, "B2"), QStringLiteral("y"));
}

}  // namespace

}  // namespace reportoutputtest
