// The workbook layer against a real reader: templates made by openpyxl, filled workbooks read back
// by openpyxl cell by cell.
#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <fcntl.h>

#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/NumberText.h"
#include "platform/SafeFile.h"
#include "platform/WorkbookXml.h"
#include "support/WorkbookReader.h"

namespace workbooktest {

namespace {

using zovtest::TWorkbookCells;

class WorkbookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    templates_ = new QTemporaryDir;
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(ZOV_TEST_DATA "/workbook/make_test_template.py"), templates_->path()});
    made_ = maker.waitForFinished(120000) && maker.exitCode() == 0;
    if (!made_) makerError_ = QString::fromUtf8(maker.readAllStandardError()) + maker.errorString();
  }
  static void TearDownTestSuite() {
    delete templates_;
    templates_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_) << makerError_.toStdString(); }
  void TearDown() override { TSafeFile::SetTempOpenerForTests(nullptr); }

  static QString Template(const char* name) { return templates_->filePath(QLatin1String(name)); }
  QString Out(const char* name) const { return out_.filePath(QLatin1String(name)); }

  static TMemTable RowsTable() {
    return TMemTable("Rows", {{"Name", TFieldKind::String, 20},
                              {"Amount", TFieldKind::Float, 0},
                              {"When", TFieldKind::DateTime, 0},
                              {"Count", TFieldKind::Integer, 0}});
  }
  static void AddRow(TMemTable& table, const QString& name, double amount, TDateTime when, double count) {
    table.Append();
    if (!name.isNull()) table.SetField("Name", name);
    table.SetField("Amount", amount);
    table.SetField("When", when);
    table.SetField("Count", count);
    table.Post();
  }

  /// The layer's report over Layer.xlsx with the three tables below.
  TWorkbookReport LayerReport(const QString& output) {
    TWorkbookReport report;
    report.SetTemplate(Template("Layer.xlsx"));
    report.SetOutput(output);
    report.SetValue("Title", TWorkbookValue::FromText("Отчет <&> \"1\""));
    report.SetValue("count", TWorkbookValue::FromNumber(1234.5));
    report.SetValue("When", TWorkbookValue::FromDateTime(EncodeDateTime(2010, 3, 7, 14, 3, 9, 0)));
    report.AddTable(&rows_);
    report.AddTable(&other_);
    report.AddTable(&empty_);
    return report;
  }

  TMemTable rows_ = RowsTable();
  TMemTable other_{"Other", {{"Text", TFieldKind::String, 50}, {"Value", TFieldKind::Float, 0}}};
  TMemTable empty_{"Empty", {{"Text", TFieldKind::String, 50}}};
  QTemporaryDir out_;

  static inline QTemporaryDir* templates_ = nullptr;
  static inline bool made_ = false;
  static inline QString makerError_;
};

TEST_F(WorkbookTest, NamedValuesBandsMergesAndDimensionReadBackByOpenpyxl) {
  AddRow(rows_, "первая", 1.25, EncodeDateTime(2024, 2, 29, 23, 59, 59, 0), 7);
  AddRow(rows_, "вторая", -1, EncodeDate(1900, 3, 1), 4294967295.0);
  AddRow(rows_, QString(), 0.1, EncodeDate(1900, 1, 1), 0);
  for (const char* text : {"x", "y"}) {
    other_.Append();
    other_.SetField("Text", QString::fromLatin1(text));
    other_.SetField("Value", 2.5);
    other_.Post();
  }
  LayerReport(Out("filled.xlsx")).Run();

  TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(Out("filled.xlsx"))) << cells.Error().toStdString();
  // Named values: text, number with its template style, date-time as a date serial.
  EXPECT_EQ(cells.Text(0, "A1"), "Отчет <&> \"1\"");
  EXPECT_EQ(cells.Number(0, "B2"), 1234.5);
  EXPECT_EQ(cells.NumberFormat(0, "B2"), "0.00");
  EXPECT_EQ(cells.Date(0, "C3"), "2010-03-07T14:03:09");
  EXPECT_EQ(cells.Text(0, "A4"), QStringLiteral("Счетчик Отчет <&> \"1\" № ") + FloatToStr(1234.5) + ".");
  EXPECT_EQ(cells.Text(0, "A5"), "  static  text ");  // a shared string kept with its blanks
  EXPECT_EQ(cells.Number(0, "B5"), 42);
  EXPECT_TRUE(cells.Value(0, "D6").isNull());  // a name nobody set leaves the cell empty
  // The band: one row per table row, dates in the template cell's style, counts to 2^32 - 1.
  EXPECT_EQ(cells.Text(0, "A7"), "первая");
  EXPECT_EQ(cells.Number(0, "B7"), 1.25);
  EXPECT_EQ(cells.Date(0, "C7"), "2024-02-29T23:59:59");
  EXPECT_EQ(cells.NumberFormat(0, "C7"), "DD.MM.YYYY HH:MM:SS");
  EXPECT_EQ(cells.Number(0, "D7"), 7);
  EXPECT_EQ(cells.Number(0, "B8"), -1);
  EXPECT_EQ(cells.Date(0, "C8"), "1900-03-01T00:00:00");
  EXPECT_EQ(cells.Number(0, "D8"), 4294967295.0);
  EXPECT_TRUE(cells.Value(0, "A9").isNull());  // a null field
  EXPECT_EQ(cells.Number(0, "B9"), 0.1);
  EXPECT_EQ(cells.Date(0, "C9"), "1900-01-01T00:00:00");
  // Below the band everything moved down by two rows, the merged range too.
  EXPECT_EQ(cells.Text(0, "A10"), "Итого");
  EXPECT_EQ(cells.Merged(0), QStringList{"A10:C10"});
  EXPECT_EQ(cells.Text(0, "D11"), "below");
  EXPECT_EQ(cells.Dimension(0), "A1:D11");

  // Second sheet: a band of two rows with a merged range in the band row, an empty band removed.
  EXPECT_EQ(cells.Text(1, "A2"), "x");
  EXPECT_EQ(cells.Text(1, "A3"), "y");
  EXPECT_EQ(cells.Number(1, "B3"), 2.5);
  EXPECT_EQ(cells.Text(1, "A4"), "after");
  EXPECT_EQ(cells.Merged(1), (QStringList{"A4:B4", "C2:D2", "C3:D3"}));
  EXPECT_TRUE(cells.Value(1, "A5").isNull());
  EXPECT_EQ(cells.Text(1, "A6"), "tail");
  EXPECT_EQ(cells.MaxRow(1), 6);
}

TEST_F(WorkbookTest, CalcChainIsDropped) {
  LayerReport(Out("chain.xlsx")).Run();
  QProcess lister;
  lister.start("/usr/bin/python3",
               {"-c", "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                      "print('\\n'.join(n for n in z.namelist() if b'calcChain' in z.read(n) or 'calcChain' in n))",
                Out("chain.xlsx")});
  ASSERT_TRUE(lister.waitForFinished(60000));
  EXPECT_EQ(lister.readAllStandardOutput().trimmed(), QByteArray()) << "parts still naming the chain";
  EXPECT_EQ(lister.exitCode(), 0);
}

TEST_F(WorkbookTest, NumbersKeepTheirPointUnderARussianLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
  const QChar separator = DecimalSeparator();
  SetDecimalSeparator(',');
  AddRow(rows_, "a", 0.5, EncodeDate(2020, 1, 1), 3);
  LayerReport(Out("ru.xlsx")).Run();
  SetDecimalSeparator(separator);
  std::setlocale(LC_ALL, saved.c_str());

  TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(Out("ru.xlsx"))) << cells.Error().toStdString();
  EXPECT_EQ(cells.Number(0, "B2"), 1234.5);
  EXPECT_EQ(cells.Number(0, "B7"), 0.5);
  EXPECT_EQ(cells.Text(0, "A4"), "Счетчик Отчет <&> \"1\" № 1234,5.");  // text shows the program's separator
}

TEST_F(WorkbookTest, ControlCharactersAreLeftOutOfTexts) {
  const QString point = QStringLiteral("ТП") + QChar(1) + "-5" + QChar(0x1F) + "\tок" + QChar(0xFFFF) +
                        QChar(0xD800) + "!";
  AddRow(rows_, point, 0, 0, 0);
  TWorkbookReport report = LayerReport(Out("controls.xlsx"));
  report.SetValue("Title", TWorkbookValue::FromText(point));
  report.Run();
  TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(Out("controls.xlsx"))) << cells.Error().toStdString();
  EXPECT_EQ(cells.Text(0, "A1"), "ТП-5\tок!");
  EXPECT_EQ(cells.Text(0, "A7"), "ТП-5\tок!");
}

TEST_F(WorkbookTest, BandUpToTheLastRowIsWrittenOneRowMoreIsRefusedBeforeWriting) {
  struct Case {
    int rows;
    bool written;
  };
  for (const Case c : {Case{2, true}, Case{3, false}}) {
    TMemTable rows = RowsTable();
    for (int i = 0; i < c.rows; ++i) AddRow(rows, "r", i, 0, i);
    TWorkbookReport report;
    report.SetTemplate(Template("Limit.xlsx"));
    const QString output = Out("limit.xlsx");
    QFile::remove(output);
    report.SetOutput(output);
    report.AddTable(&rows);
    if (c.written) {
      EXPECT_NO_THROW(report.Run());
      EXPECT_TRUE(QFile::exists(output));
      continue;
    }
    try {
      report.Run();
      ADD_FAILURE() << "a band past row 1048576 was written";
    } catch (const EWorkbookError& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Не удалось записать файл отчета: " + output))
          << error.what();
    }
    EXPECT_FALSE(QFile::exists(output));
  }
}

TEST_F(WorkbookTest, MissingAndDamagedTemplatesNameTheFileAndWriteNothing) {
  QFile::copy(Template("Layer.xlsx"), Out("truncated.xlsx"));
  QFile truncated(Out("truncated.xlsx"));
  ASSERT_TRUE(truncated.resize(truncated.size() / 2));
  QFile garbage(Out("garbage.xlsx"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4000, 'x'));
  garbage.close();
  struct Case {
    QString path;
    QString expected;
  };
  const Case cases[] = {
      {Out("absent.xlsx"), "Не найден шаблон отчета: " + Out("absent.xlsx")},
      {Out("garbage.xlsx"), "Шаблон отчета поврежден: " + Out("garbage.xlsx")},
      {Out("truncated.xlsx"), "Шаблон отчета поврежден: " + Out("truncated.xlsx")},
      {Template("Deep.xlsx"), "Шаблон отчета поврежден: " + Template("Deep.xlsx")},
      {Template("CutUtf8.xlsx"), "Шаблон отчета поврежден: " + Template("CutUtf8.xlsx")},
  };
  for (const Case& c : cases) {
    TWorkbookReport report = LayerReport(Out("never.xlsx"));
    report.SetTemplate(c.path);
    try {
      report.Run();
      ADD_FAILURE() << c.path.toStdString();
    } catch (const EWorkbookError& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(c.expected)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(Out("never.xlsx")));
  }
}

TEST_F(WorkbookTest, FailedWriteKeepsTheOldWorkbook) {
  QFile old(Out("kept.xlsx"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old workbook");
  old.close();
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); });
  try {
    LayerReport(Out("kept.xlsx")).Run();
    ADD_FAILURE() << "a write to a full disk reported success";
  } catch (const EWorkbookError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Не удалось записать файл отчета: ")) << error.what();
  }
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old workbook");
}

TEST(WorkbookXml, DepthCountsElementsOnly) {
  struct Case {
    const char* xml;
    int depth;
  };
  const Case cases[] = {
      {"<a/>", 1},
      {"<?xml version=\"1.0\"?><a><b><c/></b><b/></a>", 3},
      {"<a><!-- <b><c><d> --><b x=\"<>/>\"/></a>", 2},
      {"<a><![CDATA[<b><c>]]></a>", 1},
      {"<!DOCTYPE a><a><b></b></a>", 2},
      {"<a>text > more</a>", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlElementDepth(c.xml), c.depth) << c.xml;
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "<a>";
  EXPECT_EQ(XmlElementDepth(deep, 1000), 100);
  EXPECT_GT(XmlElementDepth(deep), WorkbookMaxXmlDepth);
}

TEST(WorkbookXml, ReferencesAndDateSerials) {
  int column = -1, row = -1;
  EXPECT_TRUE(ParseCellReference("XFD1048576", column, row));
  EXPECT_EQ(column, 16383);
  EXPECT_EQ(row, 1048576);
  EXPECT_EQ(ColumnLetters(column), "XFD");
  EXPECT_TRUE(ParseCellReference("$AB$12", column, row));
  EXPECT_EQ(ColumnLetters(column), "AB");
  for (const char* bad : {"", "A", "12", "A0", "XFE1", "A1048577", "a1", "A1B", "AAAA1"})
    EXPECT_FALSE(ParseCellReference(bad, column, row)) << bad;
  struct Date {
    int y, m, d;
    double serial;
  };
  for (const Date& d : {Date{1900, 1, 1, 1}, Date{1900, 2, 28, 59}, Date{1900, 3, 1, 61}, Date{2010, 3, 7, 40244}})
    EXPECT_EQ(WorkbookDateSerial(EncodeDate(d.y, d.m, d.d)), d.serial) << d.y << "-" << d.m << "-" << d.d;
}

}  // namespace

}  // namespace workbooktest
