// The sheet editor against real readers: a workbook made by openpyxl (shared strings, styles,
// merges, names of two sheets) and the shipped protocol templates are edited and saved, then read
// back by openpyxl and by LibreOffice.
#include "platform/WorkbookSheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/WorkbookCells.h"
#include "support/DocumentTools.h"
#include "support/WorkbookReader.h"

namespace workbooksheettest {

namespace {

/// What read_sheet.py prints of a saved workbook.
struct TReadBack {
  QJsonObject Root;
  QString Error;

  bool Read(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZOV_TEST_DATA "/workbook/read_sheet.py"), path});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
      Error = QString::fromUtf8(reader.readAllStandardError()) + reader.errorString();
      return false;
    }
    Root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    return !Root.isEmpty();
  }
  QJsonObject Cell(const char* ref) const { return Root.value("cells").toObject().value(QLatin1String(ref)).toObject(); }
  QJsonValue Value(const char* ref) const { return Cell(ref).value("v"); }
  QString Text(const char* ref) const { return Value(ref).toString(); }
  QString Fill(const char* ref) const { return Cell(ref).value("fill").toString(); }
  QStringList List(const char* key) const {
    QStringList list;
    for (const QJsonValue& v : Root.value(QLatin1String(key)).toArray()) list << v.toString();
    return list;
  }
  double Height(int row) const { return Root.value("heights").toObject().value(QString::number(row)).toDouble(); }
  int Styles() const { return Root.value("xfs").toInt(); }
  /// The defined name's (local sheet, text), or empty texts when the book lacks it.
  std::pair<QString, QString> Name(const QString& name) const {
    for (const QJsonValue& v : Root.value("names").toArray())
      if (v.toObject().value("name").toString() == name)
        return {v.toObject().value("local").toString(), v.toObject().value("text").toString()};
    return {};
  }
};

class WorkbookSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fixtures_ = new QTemporaryDir;
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(ZOV_TEST_DATA "/workbook/make_sheet_fixture.py"), fixtures_->path()});
    made_ = maker.waitForFinished(120000) && maker.exitCode() == 0;
    if (!made_) makerError_ = QString::fromUtf8(maker.readAllStandardError()) + maker.errorString();
  }
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_) << makerError_.toStdString(); }

  static QString Fixture(const QString& name) { return fixtures_->filePath(name); }
  static TSheetWorkbook Sheet() { return TSheetWorkbook::Open(Fixture(QStringLiteral("Sheet.xlsx"))); }
  QString Out(const QString& name) const { return out_.filePath(name); }

  /// Saves the workbook as "Протокол" and reads it back; fails the test when openpyxl cannot.
  TReadBack SavedAndRead(const TSheetWorkbook& workbook, const QString& name = QStringLiteral("out.xlsx")) {
    workbook.Save(Out(name), QStringLiteral("Протокол"));
    TReadBack read;
    EXPECT_TRUE(read.Read(Out(name))) << read.Error.toStdString();
    return read;
  }

  QTemporaryDir out_;
  static inline QTemporaryDir* fixtures_ = nullptr;
  static inline bool made_ = false;
  static inline QString makerError_;
};

TEST_F(WorkbookSheetTest, FindSearchesByRowsFromTheCellAfterA1AndA1Last) {
  struct Case {
    const char* key;
    std::optional<TSheetCell> cell;
  };
  const Case cases[] = {
      {"ключ", TSheetCell{3, 3}},     // A1 and C3 hold it: C3 comes first
      {"В a1", TSheetCell{1, 1}},     // A1 alone holds it, letter case ignored
      {"NEEDLE", TSheetCell{2, 2}},   // B2 before A3: by rows
      {"dle b", TSheetCell{2, 2}},    // part of a text
      {"12.5", TSheetCell{4, 4}},     // a number as its text
      {"##k##number", TSheetCell{7, 1}},
      {"absent", std::nullopt},
      {"", std::nullopt},
  };
  const TSheetWorkbook workbook = Sheet();
  for (const Case& c : cases) EXPECT_EQ(workbook.Find(QString::fromUtf8(c.key)), c.cell) << c.key;

  TSheetWorkbook changed = Sheet();
  changed.SetText({3, 3}, QStringLiteral("другое"));
  EXPECT_EQ(changed.Find(QStringLiteral("ключ")), (TSheetCell{1, 1}));
  changed.SetText({1, 1}, QStringLiteral("пусто"));
  EXPECT_EQ(changed.Find(QStringLiteral("ключ")), std::nullopt);
}

TEST_F(WorkbookSheetTest, TextReadsSharedAndInlineStringsAndNumbers) {
  TSheetWorkbook workbook = Sheet();
  EXPECT_EQ(workbook.Text({2, 2}), QStringLiteral("needle b2"));
  EXPECT_EQ(workbook.Text({4, 4}), QStringLiteral("12.5"));
  EXPECT_EQ(workbook.Text({99, 26}), QString());
  EXPECT_EQ(workbook.Text({0, 0}), QString());
  workbook.SetText({2, 2}, QStringLiteral("новый"));
  EXPECT_EQ(workbook.Text({2, 2}), QStringLiteral("новый"));
  workbook.SetNumber({2, 2}, 3);
  EXPECT_EQ(workbook.Text({2, 2}), QStringLiteral("3"));
  EXPECT_EQ(workbook.Find(QStringLiteral("новый")), std::nullopt);
}

TEST_F(WorkbookSheetTest, WrittenValuesKeepTheCellsStyle) {
  TSheetWorkbook workbook = Sheet();
  workbook.SetText({5, 5}, QStringLiteral("текст <&> \"1\""));
  workbook.SetNumber({5, 6}, 1.25);
  workbook.SetText({20, 8}, QStringLiteral("новая ячейка"));
  workbook.SetNumber({4, 4}, std::nan(""));
  const TReadBack read = SavedAndRead(workbook);
  for (const char* ref : {"E5", "F5"}) {
    EXPECT_TRUE(read.Cell(ref).value("bold").toBool()) << ref;
    EXPECT_TRUE(read.Cell(ref).value("italic").toBool()) << ref;
    EXPECT_EQ(read.Cell(ref).value("border").toString(), QStringLiteral("thin")) << ref;
    EXPECT_EQ(read.Cell(ref).value("fmt").toString(), QStringLiteral("0.00")) << ref;
  }
  EXPECT_EQ(read.Text("E5"), QStringLiteral("текст <&> \"1\""));
  EXPECT_EQ(read.Value("F5").toDouble(), 1.25);
  EXPECT_EQ(read.Text("H20"), QStringLiteral("новая ячейка"));
  const QJsonValue d4 = read.Value("D4");
  EXPECT_TRUE(d4.isNull() || d4.isUndefined()) << "a value that is not a number leaves the cell empty";
  EXPECT_EQ(read.Root.value("dimension").toString(), QStringLiteral("A1:H20"));
}

// Texts that look like markup come back as written; characters XML cannot hold are left out.
TEST_F(WorkbookSheetTest, AwkwardTextsReadBackAsWritten) {
  struct Case {
    QString written, read;
  };
  const Case cases[] = {
      {QStringLiteral("&#x41;"), QStringLiteral("&#x41;")},
      {QStringLiteral("a]]>b&#xZZ"), QStringLiteral("a]]>b&#xZZ")},
      {QStringLiteral("]]>]]>&#x"), QStringLiteral("]]>]]>&#x")},
      {QStringLiteral("  края  "), QStringLiteral("  края  ")},
      {QStringLiteral("tab\there"), QStringLiteral("tab\there")},
      {QStringLiteral("ctl") + QChar(1) + QStringLiteral("x") + QChar(0xFFFF), QStringLiteral("ctlx")},
  };
  TSheetWorkbook workbook = Sheet();
  int row = 30;
  for (const Case& c : cases) workbook.SetText({row++, 1}, c.written);
  const TReadBack read = SavedAndRead(workbook);
  row = 30;
  for (const Case& c : cases) {
    // Appended rather than concatenated: GCC 12 warns of an overlapping copy in "A" + string.
    std::string ref = "A";
    ref += std::to_string(row);
    EXPECT_EQ(workbook.Text({row++, 1}), c.read) << ref;
    EXPECT_EQ(read.Text(ref.c_str()), c.read) << ref;
  }
}

TEST_F(WorkbookSheetTest, FillIsACopyOfTheCellsStyleWithASolidColour) {
  struct Case {
    std::uint32_t bgr;
    const char* rgb;
  };
  const Case cases[] = {{255, "FFFF0000"}, {16777215, "FFFFFFFF"}, {0x00FF00, "FF00FF00"}, {0xFF0000, "FF0000FF"}};
  for (const Case& c : cases) {
    TSheetWorkbook workbook = Sheet();
    workbook.SetFillColor({5, 5}, c.bgr);
    const TReadBack read = SavedAndRead(workbook);
    EXPECT_EQ(read.Fill("E5"), QLatin1String(c.rgb));
    EXPECT_TRUE(read.Cell("E5").value("bold").toBool());
    EXPECT_TRUE(read.Cell("E5").value("italic").toBool());
    EXPECT_EQ(read.Cell("E5").value("border").toString(), QStringLiteral("thin"));
    EXPECT_EQ(read.Cell("E5").value("fmt").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(read.Text("E5"), QStringLiteral("styled"));
    EXPECT_EQ(read.Fill("F5"), QString()) << "the other cell of the style keeps it unfilled";
  }
}

TEST_F(WorkbookSheetTest, TheSameStyleAndColourShareOneFilledStyle) {
  TReadBack before;
  ASSERT_TRUE(before.Read(Fixture(QStringLiteral("Sheet.xlsx")))) << before.Error.toStdString();
  TSheetWorkbook workbook = Sheet();
  workbook.SetFillColor({5, 5}, 255);
  workbook.SetFillColor({5, 6}, 255);
  EXPECT_EQ(SavedAndRead(workbook, QStringLiteral("a.xlsx")).Styles(), before.Styles() + 1);
  workbook.SetFillColor({5, 6}, 16777215);
  workbook.SetFillColor({40, 11}, 255);  // an empty cell of no style
  const TReadBack read = SavedAndRead(workbook, QStringLiteral("b.xlsx"));
  EXPECT_EQ(read.Styles(), before.Styles() + 3);
  EXPECT_EQ(read.Fill("E5"), QStringLiteral("FFFF0000"));
  EXPECT_EQ(read.Fill("F5"), QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(read.Fill("K40"), QStringLiteral("FFFF0000"));
}

TEST_F(WorkbookSheetTest, RepeatRowCopiesTheRowAndMovesWhatIsBelow) {
  TSheetWorkbook workbook = Sheet();
  workbook.RepeatRow(7, 3);
  EXPECT_EQ(workbook.Find(QStringLiteral("##K##Number")), (TSheetCell{7, 1}));
  EXPECT_EQ(workbook.Text({10, 1}), QStringLiteral("below"));
  const TReadBack read = SavedAndRead(workbook);
  for (const char* ref : {"A7", "A8", "A9"}) {
    EXPECT_EQ(read.Text(ref), QStringLiteral("##K##Number")) << ref;
    EXPECT_TRUE(read.Cell(ref).value("bold").toBool()) << ref;
  }
  for (const char* ref : {"B7", "B8", "B9"}) EXPECT_EQ(read.Text(ref), QStringLiteral("x")) << ref;
  for (int row : {7, 8, 9}) EXPECT_EQ(read.Height(row), 30) << row;
  EXPECT_EQ(read.Text("A10"), QStringLiteral("below"));
  EXPECT_EQ(read.Text("A12"), QStringLiteral("tail"));
  EXPECT_EQ(read.Text("G6"), QStringLiteral("tall"));
  EXPECT_EQ(read.List("merged"), (QStringList{"A10:B10", "A12:D13", "B7:C7", "B8:C8", "B9:C9", "G6:G9"}));
  EXPECT_EQ(read.Root.value("dimension").toString(), QStringLiteral("A1:G13"));
  EXPECT_EQ(read.Name(QStringLiteral("_xlnm.Print_Area")).second, QStringLiteral("'Протокол'!$A$1:$G$13"))
      << "the print area takes the rows in";
  EXPECT_EQ(read.Name(QStringLiteral("Своё")).second, QStringLiteral("'Протокол'!$B$2")) << "a name above stays";
}

TEST_F(WorkbookSheetTest, RepeatRowEdgeCases) {
  struct Case {
    int row, count;
    const char* tail;   // where "tail" ends up
    const char* merge;  // and its merged range
  };
  const Case cases[] = {
      {7, 1, "A10", "A10:D11"},   // a count under 2 changes nothing
      {7, 0, "A10", "A10:D11"},
      {7, -5, "A10", "A10:D11"},
      {9, 3, "A12", "A12:D13"},   // an empty row: its copies are empty, the rows below still move
      {11, 2, "A10", "A10:D12"},  // a row inside a merge from above makes it taller
      {12, 4, "A10", "A10:D11"},  // below everything
  };
  for (const Case& c : cases) {
    TSheetWorkbook workbook = Sheet();
    workbook.RepeatRow(c.row, c.count);
    const TReadBack read = SavedAndRead(workbook);
    EXPECT_EQ(read.Text(c.tail), QStringLiteral("tail")) << c.row << " x" << c.count;
    EXPECT_TRUE(read.List("merged").contains(QLatin1String(c.merge))) << c.row << " x" << c.count << " "
                                                                        << read.List("merged").join(' ').toStdString();
  }
  TSheetWorkbook workbook = Sheet();
  EXPECT_THROW(workbook.RepeatRow(7, 1048576), EWorkbookError) << "rows beyond the sheet's last row";
  EXPECT_EQ(workbook.Text({8, 1}), QStringLiteral("below")) << "a refused repeat changes nothing";
}

TEST_F(WorkbookSheetTest, SavesTheFirstSheetAloneUnderTheGivenNameAndLeavesTheSourceAlone) {
  QFile source(Fixture(QStringLiteral("Sheet.xlsx")));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray sourceBytes = source.readAll();
  source.close();
  TSheetWorkbook workbook = Sheet();
  workbook.SetText({2, 2}, QStringLiteral("изменено"));
  const TReadBack read = SavedAndRead(workbook);
  EXPECT_EQ(read.List("sheets"), QStringList{QStringLiteral("Протокол")});
  EXPECT_EQ(read.Text("B2"), QStringLiteral("изменено"));
  const QStringList parts = read.List("parts");
  EXPECT_FALSE(parts.contains(QStringLiteral("xl/worksheets/sheet2.xml"))) << parts.join(' ').toStdString();
  EXPECT_FALSE(parts.contains(QStringLiteral("xl/calcChain.xml")));
  EXPECT_TRUE(parts.contains(QStringLiteral("xl/sharedStrings.xml")));
  EXPECT_EQ(read.Name(QStringLiteral("Своё")), std::make_pair(QString(), QStringLiteral("'Протокол'!$B$2")));
  EXPECT_EQ(read.Name(QStringLiteral("_xlnm.Print_Area")),
            std::make_pair(QStringLiteral("0"), QStringLiteral("'Протокол'!$A$1:$G$11")));
  EXPECT_EQ(read.Name(QStringLiteral("Другое")).second, QString()) << "a name of the sheet left out";
  EXPECT_EQ(read.List("titles"), QStringList{QStringLiteral("Протокол")});

  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  EXPECT_EQ(source.readAll(), sourceBytes);
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.xlsx")}) << "no temporary file left";
}

TEST_F(WorkbookSheetTest, DamagedOrMissingPackagesAreRefused) {
  const QString oversized = Out(QStringLiteral("Big.xlsx"));
  {
    QFile big(oversized);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(TWorkbookLimits::MaxPackageBytes + 1));
  }
  const QString notZip = Out(QStringLiteral("Text.xlsx"));
  {
    QFile text(notZip);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("PK\x03\x04 not really a package");
  }
  struct Case {
    QString path;
    const char* message;
  };
  const Case cases[] = {
      {Out(QStringLiteral("none.xlsx")), "Не найден шаблон отчета: "},
      {out_.path(), "Не найден шаблон отчета: "},
      {oversized, "слишком большой файл"},
      {notZip, "Шаблон отчета поврежден: "},
      {Fixture(QStringLiteral("NoTypes.xlsx")), "нет [Content_Types].xml"},
      {Fixture(QStringLiteral("NoSheet.xlsx")), "нет листа"},
      {Fixture(QStringLiteral("BadString.xlsx")), "нет строки ячейки"},
      {Fixture(QStringLiteral("Deep.xlsx")), "слишком глубокая вложенность"},
  };
  for (const Case& c : cases) {
    try {
      (void)TSheetWorkbook::Open(c.path);
      ADD_FAILURE() << "opened " << c.path.toStdString();
    } catch (const EWorkbookError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.path)) << "names the file: " << e.what();
    }
  }
  EXPECT_THROW((void)TSheetWorkbook::FromBytes(QByteArray()), EWorkbookError);
}

TEST_F(WorkbookSheetTest, AFailedSaveRaisesAndLeavesNoFile) {
  QFile plain(Out(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString target = Out(QStringLiteral("plain/protocol.xlsx"));
  try {
    Sheet().Save(target, QStringLiteral("Протокол"));
    ADD_FAILURE() << "saved under a file";
  } catch (const EWorkbookError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Не удалось записать файл отчета: "))) << e.what();
  }
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(WorkbookSheetTest, APackageWithoutStylesGetsThemForAFill) {
  TCellWorkbook cells;
  cells.SetText(cells.AddSheet(QStringLiteral("Первый")), 1, 1, QStringLiteral("результат"));
  cells.SetText(cells.AddSheet(QStringLiteral("Второй")), 1, 1, QStringLiteral("другой"));
  TSheetWorkbook workbook = TSheetWorkbook::FromBytes(cells.Bytes());
  EXPECT_EQ(workbook.Find(QStringLiteral("РЕЗУЛЬТ")), (TSheetCell{1, 1}));
  workbook.SetFillColor({1, 1}, 255);
  const TReadBack read = SavedAndRead(workbook);
  EXPECT_EQ(read.List("sheets"), QStringList{QStringLiteral("Протокол")});
  EXPECT_EQ(read.Fill("A1"), QStringLiteral("FFFF0000"));
  EXPECT_EQ(read.Text("A1"), QStringLiteral("результат"));
}

// The shipped protocol templates: every key once, where the protocol writer expects it, so that
// the data cells of each table are reached by Next from its number cell.
TEST_F(WorkbookSheetTest, ShippedProtocolTemplatesHoldEveryKey) {
  struct Key {
    const char* key;
    TSheetCell cell;
  };
  const Key common[] = {
      {"#.Date", {3, 7}},          {"#.NameOfTheCompany", {4, 7}}, {"#.IdAccr", {5, 7}},
      {"#.reportDate", {6, 7}},    {"#.Company", {7, 7}},          {"#.Type", {8, 7}},
      {"#.Code", {9, 7}},          {"#.factoryNum", {10, 7}},      {"#.reliseSch", {11, 7}},
      {"#.versionPO", {12, 7}},    {"#.accuracyClass", {13, 7}},   {"#.nominalVoltage", {14, 7}},
      {"#.nominalAmperage", {15, 7}}, {"#.constant", {16, 7}},     {"#.fleshMemory", {17, 7}},
      {"##DeviceName", {21, 1}},   {"##Time##F", {28, 1}},         {"##Time##Value", {28, 4}},
      {"##Time##maxValue", {28, 7}}, {"##Time##Result", {28, 10}}, {"##SA##Result", {30, 10}},
      {"##S##Result", {31, 10}},   {"##V##Number", {35, 1}},       {"##V##Result", {36, 4}},
      {"##A##Number", {40, 1}},    {"##A##Result", {41, 4}},       {"##PA##Number", {50, 1}},
      {"##PA##Result", {51, 4}},   {"##PR##Number", {55, 1}},      {"##PR##Result", {56, 4}},
      {"#.Result", {58, 4}},
  };
  struct Series {
    const char* file;
    const char* table;    // the third measurement table's key
    const char* lacking;  // the other series' key, absent here
  };
  const Series series[] = {{"PoverShablon_Q48.xlsx", "F", "PE"}, {"PoverShablon_Q64.xlsx", "F", "PE"},
                           {"PoverShablon_Q92.xlsx", "PE", "F"}};
  for (const Series& s : series) {
    const TSheetWorkbook workbook = TSheetWorkbook::Open(zovtest::TemplatesFolder() + QLatin1Char('/') + s.file);
    for (const Key& k : common) EXPECT_EQ(workbook.Find(QString::fromUtf8(k.key)), k.cell) << s.file << " " << k.key;
    const QString table = QStringLiteral("##%1##").arg(QLatin1String(s.table));
    EXPECT_EQ(workbook.Find(table + QStringLiteral("Number")), (TSheetCell{45, 1})) << s.file;
    EXPECT_EQ(workbook.Find(table + QStringLiteral("Result")), (TSheetCell{46, 4})) << s.file;
    EXPECT_EQ(workbook.Find(QStringLiteral("##%1##").arg(QLatin1String(s.lacking))), std::nullopt) << s.file;
    // The frequency table's fifth data cell holds a text of the template, kept by the writer.
    EXPECT_EQ(workbook.Text({45, 6}), QLatin1String(s.table) == QLatin1String("F") ? QStringLiteral("50") : QString())
        << s.file;
  }
}

TEST_F(WorkbookSheetTest, LibreOfficeReadsAFilledProtocol) {
  if (!zovtest::ToolInstalled(QStringLiteral("/usr/bin/soffice"))) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TSheetWorkbook workbook =
      TSheetWorkbook::Open(zovtest::TemplatesFolder() + QStringLiteral("/PoverShablon_Q64.xlsx"));
  const std::optional<TSheetCell> number = workbook.Find(QStringLiteral("##V##Number"));
  ASSERT_TRUE(number.has_value());
  workbook.RepeatRow(number->Row, 3);
  for (int k = 0; k < 3; ++k) {
    TSheetCell cell{number->Row + k, number->Column};
    workbook.SetText(cell, QString::number(k + 1));
    cell = TSheetWorkbook::Next(cell);
    workbook.SetText(cell, QStringLiteral("230,%1").arg(k));
  }
  const std::optional<TSheetCell> result = workbook.Find(QStringLiteral("##V##Result"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Row, number->Row + 3);
  workbook.SetText(*result, QStringLiteral("НЕ СООТВЕТСТВУЕТ"));
  workbook.SetFillColor(*result, 255);
  workbook.SetText(*workbook.Find(QStringLiteral("#.factoryNum")), QStringLiteral("6400000011"));
  workbook.Save(Out(QStringLiteral("protocol.xlsx")), QStringLiteral("Протокол"));
  QString error;
  const QString csv = zovtest::ConvertToCsv(Out(QStringLiteral("protocol.xlsx")), out_.path(), &error);
  ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  for (const char* expected : {"6400000011", "\"230,0\"", "\"230,2\"", "НЕ СООТВЕТСТВУЕТ", "Контроль измерения тока"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace

}  // namespace workbooksheettest
