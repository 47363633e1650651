// The register test tables: built-in entries, their files in the program folder (written whole,
// well-formed for every table, read back equal whatever the locale), and what a damaged or planted
// file gives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/ADERegTests.h"
#include "platform/SafeFile.h"
#include "support/TestEnvironment.h"

namespace aderegteststest {

namespace {

/// The three global tables put back when the test ends; a fresh program folder for its files.
class AdeRegTestFiles : public ::testing::Test {
 protected:
  AdeRegTestFiles() : q48_(AdeRegisterTestsQ48), q64_(AdeRegisterTestsQ64), q92_(AdeRegisterTestsQ92) {}
  ~AdeRegTestFiles() override {
    AdeRegisterTestsQ48 = q48_;
    AdeRegisterTestsQ64 = q64_;
    AdeRegisterTestsQ92 = q92_;
    TSafeFile::SetTempOpenerForTests(nullptr);
  }

  QString Path(const char* name) const { return home_.File(QString::fromLatin1(name)); }
  void WriteText(const char* name, const std::string& text) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  static TADERegTests BuiltIns(std::span<const TADERegTest> entries) {
    return {entries.begin(), entries.end()};
  }

  zovtest::TFreshHome home_;

 private:
  TADERegTests q48_, q64_, q92_;
};

std::vector<std::int32_t> CodesOf(const TADERegTests& table) {
  std::vector<std::int32_t> codes;
  for (const TADERegTest& entry : table) codes.push_back(entry.Code);
  return codes;
}

const TADERegTest* Find(std::span<const TADERegTest> table, std::int32_t code) {
  for (const TADERegTest& entry : table)
    if (entry.Code == code) return &entry;
  return nullptr;
}

// ---- Built-in entries ---------------------------------------------------------------------------

TEST(AdeRegTestBuiltIns, BothSeriesCheckTheSameFiftyRegistersInOrder) {
  const auto q48 = BuiltInAdeRegisterTestsQ48();
  const auto q64 = BuiltInAdeRegisterTestsQ64();
  ASSERT_EQ(q48.size(), 50u);
  ASSERT_EQ(q64.size(), 50u);
  EXPECT_EQ(CodesOf({q48.begin(), q48.end()}), CodesOf({q64.begin(), q64.end()}));
  EXPECT_EQ(q48.front(), (TADERegTest{35, 1, 0, 1, 0}));
  EXPECT_EQ(q48.back().Code, 134);
  EXPECT_EQ(BuiltInAdeRegisterTestsQ92().size(), 1u);
  EXPECT_EQ(BuiltInAdeRegisterTestsQ92()[0], (TADERegTest{0, 0, 0, 0, 0}));
  // The program starts with the built-in entries.
  EXPECT_EQ(AdeRegisterTestsQ48, TADERegTests(q48.begin(), q48.end()));
}

struct TBuiltInRow {
  std::int32_t code;
  TADERegTest q48, q64;
};

// The rows where the series differ, and a few where they agree, from each group of the table.
class AdeRegTestBuiltInRows : public ::testing::TestWithParam<TBuiltInRow> {};

TEST_P(AdeRegTestBuiltInRows, HoldTheSeriesValues) {
  const TBuiltInRow& row = GetParam();
  const TADERegTest* q48 = Find(BuiltInAdeRegisterTestsQ48(), row.code);
  const TADERegTest* q64 = Find(BuiltInAdeRegisterTestsQ64(), row.code);
  ASSERT_TRUE(q48 && q64);
  EXPECT_EQ(*q48, row.q48);
  EXPECT_EQ(*q64, row.q64);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AdeRegTestBuiltInRows,
    ::testing::Values(TBuiltInRow{72, {72, 4000, 0, 2500, 0}, {72, 4000, 0, 2500, 0}},
                      TBuiltInRow{143, {143, 10, 0, 4, 0}, {143, 10, 0, 4, 0}},
                      TBuiltInRow{20, {20, 252, 0, 252, 0}, {20, 0, 0, 0, 0}},
                      TBuiltInRow{57, {57, -5, 30, -5, 30}, {57, -5, 30, -15, 30}},
                      TBuiltInRow{59, {59, -30, 30, -30, 30}, {59, -30, 30, -30, 30}},
                      TBuiltInRow{137, {137, 6.2e-6, 2e-7, 6.2e-6, 2e-7}, {137, 6.2e-6, 2e-7, 6.2e-6, 2e-7}},
                      TBuiltInRow{138, {138, 8.7e-5, 3e-6, 3.3e-4, 2e-5}, {138, 8.7e-5, 3e-6, 3.3e-4, 2e-5}},
                      TBuiltInRow{47, {47, -1600, 200, 1700, 150}, {47, -1600, 300, 1700, 300}},
                      TBuiltInRow{65, {65, -4, 4, -17, 5}, {65, -4, 2, -4, 2}},
                      TBuiltInRow{129, {129, 1.25e-5, 1e-7, 4e-6, 1e-7}, {129, 1.25e-5, 1e-6, 4e-5, 1e-6}}));

// ---- Files --------------------------------------------------------------------------------------

/// xmllint's verdict on a file: its exit code, or -1 when it is not installed.
int XmllintExitCode(const QString& path) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (program.isEmpty()) return -1;
  QProcess process;
  process.start(program, {QStringLiteral("--noout"), path});
  if (!process.waitForFinished(60000)) return -2;
  return process.exitCode();
}

TEST_F(AdeRegTestFiles, SaveCreatesTheThreeFilesInTheProgramFolderAndLoadGivesThemBack) {
  // Values that survive "%g" unchanged, a negative register code, a family-7 entry with a register
  // that has no name: every file must stay well-formed and come back as written.
  AdeRegisterTestsQ92 = {{0, 1, 2, 3, 4}, {35, 0.5, 1e-7, -2.5, 300}};
  AdeRegisterTestsQ48.push_back({-7, 1.5e+12, 0, -0.001, 2});
  const TADERegTests q48 = AdeRegisterTestsQ48, q64 = AdeRegisterTestsQ64, q92 = AdeRegisterTestsQ92;
  ASSERT_TRUE(SaveAdeRegisterTests());

  const char* const names[] = {AdeRegisterTestsFileQ48, AdeRegisterTestsFileQ64, AdeRegisterTestsFileQ92};
  for (const char* name : names) EXPECT_TRUE(QFile::exists(Path(name))) << name;
  // Nothing else was written beside them (the temporary files are gone).
  EXPECT_EQ(QDir(home_.Path()).entryList(QDir::Files).size(), 3);

  AdeRegisterTestsQ48.clear();
  AdeRegisterTestsQ64.clear();
  AdeRegisterTestsQ92.clear();
  LoadAdeRegisterTests();
  EXPECT_EQ(AdeRegisterTestsQ48, q48);
  EXPECT_EQ(AdeRegisterTestsQ64, q64);
  EXPECT_EQ(AdeRegisterTestsQ92, q92);

  // An XML reader of another make takes every file.
  for (const char* name : names) {
    const int lint = XmllintExitCode(Path(name));
    if (lint == -1) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(lint, 0) << name;
  }
}

TEST_F(AdeRegTestFiles, TheFileHasTheDocumentedLayout) {
  const TADERegTests table = {
      {35, 1, 0, 1, 0}, {135, 6.2e-6, 2e-7, 6.2e-6, 2e-7}, {0, 100000, 1234567, 0.5, -3}};
  ASSERT_TRUE(WriteAdeRegisterTestsXml(Path("t.xml"), table));

  TiXmlDocument document;
  ASSERT_TRUE(document.LoadFile(QFile::encodeName(Path("t.xml")).constData())) << document.ErrorDesc();
  const TiXmlDeclaration* declaration = document.FirstChild()->ToDeclaration();
  ASSERT_NE(declaration, nullptr);
  EXPECT_STREQ(declaration->Version(), "1.0");
  EXPECT_STREQ(declaration->Encoding(), "");
  EXPECT_STREQ(declaration->Standalone(), "");

  const TiXmlElement* root = document.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ValueStr(), "ADE");
  const TiXmlComment* comment = root->FirstChild()->ToComment();
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->ValueStr(), "ADE Registers test info: normal values and scopes.");
  const TiXmlElement* registers = comment->NextSiblingElement();
  ASSERT_NE(registers, nullptr);
  EXPECT_EQ(registers->ValueStr(), "Registers");
  EXPECT_EQ(registers->NextSibling(), nullptr);

  struct TExpected {
    const char* name;
    std::vector<std::pair<std::string, std::string>> attributes;
  };
  const TExpected expected[] = {
      {"GAIN",
       {{"index", "35"}, {"NormalValueT", "1"}, {"ScopeT", "0"}, {"NormalValueD", "1"}, {"ScopeD", "0"}}},
      {"AIRMSLSB",
       {{"index", "135"},
        {"NormalValueT", "6.2e-06"},
        {"ScopeT", "2e-07"},
        {"NormalValueD", "6.2e-06"},
        {"ScopeD", "2e-07"}}},
      {"REG0",
       {{"index", "0"},
        {"NormalValueT", "100000"},
        {"ScopeT", "1.23457e+06"},
        {"NormalValueD", "0.5"},
        {"ScopeD", "-3"}}},
  };
  const TiXmlElement* element = registers->FirstChildElement();
  for (const TExpected& entry : expected) {
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->ValueStr(), entry.name);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
      attributes.emplace_back(a->Name(), a->Value());
    EXPECT_EQ(attributes, entry.attributes) << entry.name;
    element = element->NextSiblingElement();
  }
  EXPECT_EQ(element, nullptr);
}

TEST_F(AdeRegTestFiles, ASingleEntryFileGivesExactlyThatEntry) {
  WriteText(AdeRegisterTestsFileQ48,
            "<?xml version=\"1.0\" ?>\n<ADE>\n  <Registers>\n"
            "    <GAIN index=\"35\" NormalValueT=\"1\" ScopeT=\"0\" NormalValueD=\"1\" ScopeD=\"0\" />\n"
            "  </Registers>\n</ADE>\n");
  LoadAdeRegisterTests();
  EXPECT_EQ(AdeRegisterTestsQ48, (TADERegTests{{35, 1, 0, 1, 0}}));
  // The other two files are missing: their built-in entries.
  EXPECT_EQ(AdeRegisterTestsQ64, BuiltIns(BuiltInAdeRegisterTestsQ64()));
  EXPECT_EQ(AdeRegisterTestsQ92, BuiltIns(BuiltInAdeRegisterTestsQ92()));

  // A deleted file gives the built-in entries again, and the next save writes them.
  ASSERT_TRUE(QFile::remove(Path(AdeRegisterTestsFileQ48)));
  LoadAdeRegisterTests();
  EXPECT_EQ(AdeRegisterTestsQ48, BuiltIns(BuiltInAdeRegisterTestsQ48()));
  ASSERT_TRUE(SaveAdeRegisterTests());
  TADERegTests reread;
  ReadAdeRegisterTestsXml(Path(AdeRegisterTestsFileQ48), reread, {});
  EXPECT_EQ(reread, BuiltIns(BuiltInAdeRegisterTestsQ48()));
}

TEST_F(AdeRegTestFiles, NamesAreResolvedInTheProgramFolderNotTheCurrentFolder) {
  // A file planted in the current folder must not change what the bench checks.
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString planted = elsewhere.filePath(QString::fromLatin1(AdeRegisterTestsFileQ48));
  {
    QFile file(planted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<ADE><Registers><X index=\"1\" NormalValueT=\"0\" ScopeT=\"1e9\" NormalValueD=\"0\" "
        "ScopeD=\"1e9\"/></Registers></ADE>");
  }
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  LoadAdeRegisterTests();
  const bool saved = SaveAdeRegisterTests();
  QDir::setCurrent(previous);

  EXPECT_EQ(AdeRegisterTestsQ48, BuiltIns(BuiltInAdeRegisterTestsQ48()));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(QFile::exists(Path(AdeRegisterTestsFileQ48)));
  QFile file(planted);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("<ADE><Registers><X"));  // left alone
}

TEST_F(AdeRegTestFiles, AFailedWriteKeepsTheOldFile) {
  const TADERegTests one = {{35, 1, 0, 1, 0}};
  ASSERT_TRUE(WriteAdeRegisterTestsXml(Path("t.xml"), one));
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY); });
  EXPECT_FALSE(WriteAdeRegisterTestsXml(Path("t.xml"), BuiltIns(BuiltInAdeRegisterTestsQ64())));
  TSafeFile::SetTempOpenerForTests(nullptr);
  TADERegTests reread;
  ReadAdeRegisterTestsXml(Path("t.xml"), reread, BuiltInAdeRegisterTestsQ64());
  EXPECT_EQ(reread, one);
}

// ---- What a file yields -------------------------------------------------------------------------

struct TFileCase {
  const char* name;
  std::string text;
  std::vector<std::int32_t> codes;  // empty: the built-in entries
  // More than 0: the text is an entry under this many nested elements, built when the case runs
  // (a megabyte built as the test program starts would cost every start of it).
  int nesting = 0;
};
void PrintTo(const TFileCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Entry(const std::string& name, const std::string& attributes) {
  return "<" + name + " " + attributes + "/>";
}
std::string Full(int code) {
  return "index=\"" + std::to_string(code) +
         "\" NormalValueT=\"1\" ScopeT=\"2\" NormalValueD=\"3\" ScopeD=\"4\" ";
}
std::string Document(const std::string& registers) {
  return "<?xml version=\"1.0\" ?><ADE><!--c--><Registers>" + registers + "</Registers></ADE>";
}

std::string Nested(int depth) {
  std::string text = "<ADE><Registers>" + Entry("A", Full(1));
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text + "</Registers></ADE>";
}

class AdeRegTestFileContents : public AdeRegTestFiles, public ::testing::WithParamInterface<TFileCase> {};

TEST_P(AdeRegTestFileContents, YieldTheirEntriesOrTheBuiltInOnes) {
  const TFileCase& c = GetParam();
  WriteText("t.xml", c.nesting > 0 ? Nested(c.nesting) : c.text);
  TADERegTests table = {{99, 9, 9, 9, 9}};
  ReadAdeRegisterTestsXml(Path("t.xml"), table, BuiltInAdeRegisterTestsQ64());
  if (c.codes.empty()) {
    EXPECT_EQ(table, BuiltIns(BuiltInAdeRegisterTestsQ64()));
  } else {
    EXPECT_EQ(CodesOf(table), c.codes);
  }
}


INSTANTIATE_TEST_SUITE_P(
    Cases, AdeRegTestFileContents,
    ::testing::Values(
        TFileCase{
            "Entries", Document(Entry("A", Full(1)) + Entry("B", Full(2)) + Entry("A", Full(3))), {1, 2, 3}},
        TFileCase{"NamesAreNotLookedAt", Document(Entry("REG0", Full(35)) + Entry("X", Full(-4))), {35, -4}},
        TFileCase{
            "OtherRootName", "<Tables><Registers>" + Entry("A", Full(5)) + "</Registers></Tables>", {5}},
        TFileCase{"EmptyRegisters", Document(""), {}}, TFileCase{"NoRegisters", "<ADE><!--c--></ADE>", {}},
        TFileCase{"RegistersBeginWithAComment", Document("<!--x-->" + Entry("A", Full(1))), {}},
        TFileCase{"TextBetweenEntriesIsPassedOver",
                  Document(Entry("A", Full(1)) + "text" + Entry("B", Full(2))),
                  {1, 2}},
        TFileCase{"NotWellFormed", Document(Entry("A", Full(1))).substr(0, 60), {}},
        TFileCase{"Empty", "", {}}, TFileCase{"NoRoot", "<?xml version=\"1.0\" ?><!--only a comment-->", {}},
        TFileCase{"MissingAttribute",
                  Document(Entry("A", "index=\"1\" NormalValueT=\"1\" ScopeT=\"2\" NormalValueD=\"3\"") +
                           Entry("B", Full(2))),
                  {2}},
        TFileCase{
            "NotANumber",
            Document(
                Entry("A", "index=\"1\" NormalValueT=\"x\" ScopeT=\"2\" NormalValueD=\"3\" ScopeD=\"4\"") +
                Entry("B", "index=\"2x\" NormalValueT=\"1\" ScopeT=\"2\" NormalValueD=\"3\" ScopeD=\"4\"") +
                Entry("C", Full(3))),
            {3}},
        TFileCase{
            "NotFinite",
            Document(
                Entry("A", "index=\"1\" NormalValueT=\"nan\" ScopeT=\"2\" NormalValueD=\"3\" ScopeD=\"4\"") +
                Entry("B", "index=\"2\" NormalValueT=\"1\" ScopeT=\"inf\" NormalValueD=\"3\" ScopeD=\"4\"") +
                Entry("C",
                      "index=\"3\" NormalValueT=\"1\" ScopeT=\"2\" NormalValueD=\"1e999\" ScopeD=\"4\"") +
                Entry("D", Full(4))),
            {4}},
        TFileCase{"IndexOutOfRange",
                  Document(Entry("A", Full(1).replace(7, 1, "4294967297")) + Entry("B", Full(2))),
                  {2}},
        TFileCase{
            "SpacesAroundNumbers",
            Document(Entry("A",
                           "index=\" 7 \" NormalValueT=\"+1\" ScopeT=\"2\" NormalValueD=\"3\" ScopeD=\"4\"")),
            {7}},
        TFileCase{"NestedTooDeep", {}, {}, 200000},
        TFileCase{"Windows1251Comment",
                  "<?xml version=\"1.0\" encoding=\"windows-1251\" ?><ADE><!--\xcf\xf0\xee\xe2\xe5\xf0\xea\xe0-->"
                  "<Registers>" + Entry("A", Full(6)) + "</Registers></ADE>",
                  {6}},
        // A character cut short by the end of the text once carried the parser past it.
        TFileCase{"CutShortCharacterAtTheEnd",
                  "<?xml.0\xe7 ?>\n<" + std::string(19, '\xff') + std::string(34, '\xe5') + std::string(25, '\xff') +
                      "ADE>\n ues and gcopesD!AI\xce",
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdeRegTestFiles, AMissingFileGivesTheBuiltInEntries) {
  TADERegTests table;
  ReadAdeRegisterTestsXml(Path("missing.xml"), table, BuiltInAdeRegisterTestsQ92());
  EXPECT_EQ(table, BuiltIns(BuiltInAdeRegisterTestsQ92()));
}

TEST_F(AdeRegTestFiles, TheOutcomeTellsAMissingFileFromOneThatYieldsNothing) {
  struct TCase {
    const char* what;
    const char* text;  // null: no file
    TAdeRegTestsOutcome outcome;
  };
  const TCase cases[] = {
      {"no file", nullptr, TAdeRegTestsOutcome::Missing},
      {"empty file", "", TAdeRegTestsOutcome::Unusable},
      {"cut short", "<?xml version=\"1.0\"?><ADE><Registers><AIRMS index=\"1\"", TAdeRegTestsOutcome::Unusable},
      {"no entry", "<ADE><Registers/></ADE>", TAdeRegTestsOutcome::Unusable},
      {"one entry",
       "<ADE><Registers><R index=\"5\" NormalValueT=\"1\" ScopeT=\"2\" NormalValueD=\"3\" ScopeD=\"4\"/>"
       "</Registers></ADE>",
       TAdeRegTestsOutcome::Read},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(Path("t.xml"));
    if (c.text != nullptr) WriteText("t.xml", c.text);
    TADERegTests table;
    EXPECT_EQ(ReadAdeRegisterTestsXml(Path("t.xml"), table, BuiltInAdeRegisterTestsQ64()), c.outcome);
    EXPECT_EQ(table.size() == 1, c.outcome == TAdeRegTestsOutcome::Read);
  }
}

/// Switches the numeric locale of the C library for the test's life.
class TNumericLocale {
 public:
  explicit TNumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~TNumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  bool Active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

TEST_F(AdeRegTestFiles, NumbersAreWrittenAndReadInTheCFormUnderADecimalCommaLocale) {
  // The program runs under the user's locale, where printf and scanf may use a decimal comma.
  std::unique_ptr<TNumericLocale> locale;
  for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.utf8", "de_DE.utf8"}) {
    locale = std::make_unique<TNumericLocale>(name);
    if (locale->Active()) break;
  }
  if (!locale->Active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const TADERegTests table = {{135, 6.2e-6, 2e-7, 0.5, 1.25}};
  const std::string text = AdeRegisterTestsXmlText(table);
  EXPECT_NE(text.find("NormalValueD=\"0.5\" ScopeD=\"1.25\""), std::string::npos) << text;
  TADERegTests reread;
  ReadAdeRegisterTestsXmlText(text, reread, {});
  EXPECT_EQ(reread, table);
}

TEST(AdeRegTestText, EntriesWithValuesThatAreNotFiniteAreLeftOut) {
  const TADERegTests table = {{1, 1, 0, 1, 0},
                              {2, std::numeric_limits<double>::infinity(), 0, 1, 0},
                              {3, 1, 0, std::numeric_limits<double>::quiet_NaN(), 0},
                              {4, 1, 0, 1, 0}};
  TADERegTests reread;
  ReadAdeRegisterTestsXmlText(AdeRegisterTestsXmlText(table), reread, {});
  EXPECT_EQ(CodesOf(reread), (std::vector<std::int32_t>{1, 4}));
}

}  // namespace

}  // namespace aderegteststest
