// The device catalogue data file: the shipped copy keeps the rules and is the built-in one; a copy
// beside the program is used when it keeps them, and a broken copy falls back to the built-in one
// with one warning box that names the file, the entry and the rule.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>

#include "CatalogueTestKit.h"
#include "driver/DevInfo.h"
#include "driver/DeviceCatalogueFile.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace devicecataloguefiletest {

using namespace catalogue_test;

namespace {

TEST(DeviceCatalogueFile, ShippedCopyKeepsTheRulesAndIsTheBuiltInOne) {
  TCatalogueIdentifiers ids;
  TCatalogueFault fault;
  EXPECT_TRUE(ParseDeviceCatalogue(ShippedBytes(), ids, &fault))
      << fault.Entry.toStdString() << ": " << fault.Text.toStdString();
  EXPECT_EQ(BuiltInCatalogueBytes(), ShippedBytes());
}

TEST(DeviceCatalogueFile, ShippedDesignationsAreVisiblePlaceholders) {
  const TCatalogueIdentifiers& ids = BuiltInCatalogueIdentifiers();
  const QString mark = QStringLiteral("ОБРАЗЕЦ");
  std::vector<QString> texts{ids.Q48SeriesPrefix, ids.Q64SeriesPrefix, ids.Q92SeriesName};
  texts.insert(texts.end(), ids.Q48Designations.begin(), ids.Q48Designations.end());
  texts.insert(texts.end(), ids.Q56Designations.begin(), ids.Q56Designations.end());
  texts.insert(texts.end(), ids.Q64Designations.begin(), ids.Q64Designations.end());
  texts.insert(texts.end(), ids.ExecutionDesignations.begin(), ids.ExecutionDesignations.end());
  for (const TFixedDesignation& fixed : ids.Family2Designations) texts.push_back(fixed.Designation);
  for (const QString& text : texts) EXPECT_TRUE(text.startsWith(mark)) << text.toStdString();
  const QString header = QString::fromLatin1(ShippedBytes().left(600));
  EXPECT_TRUE(header.contains(QStringLiteral("stand in for the maker's identifiers")));
}

TEST(DeviceCatalogueFile, ShippedQ64RowsFollowTheBlockPattern) {
  const auto& rows = BuiltInCatalogueIdentifiers().Q64Designations;
  for (std::size_t row = 40; row < 80; ++row) EXPECT_EQ(rows[row], rows[row - 40]) << row;
  for (std::size_t row = 120; row < 160; ++row) EXPECT_EQ(rows[row], rows[row - 40]) << row;
  // Accuracy, voltage kind and variant tell the blocks 0..3 and 8..11 apart.
  std::set<QString> distinct;
  for (std::size_t block : {0, 1, 2, 3, 8, 9, 10, 11}) distinct.insert(rows[block * 10]);
  EXPECT_EQ(distinct.size(), 8u);
}

TEST(DeviceCatalogueFile, NoCopyBesideTheProgramUsesTheBuiltInOneSilently) {
  zovtest::TFreshHome home;
  TBuiltInCatalogueAfter restore;
  InstallDeviceCatalogue(SmallTestIdentifiers());
  zovtest::Prompts().Clear();

  EXPECT_EQ(LoadDeviceCatalogue(), TCatalogueSource::BuiltIn);
  EXPECT_TRUE(zovtest::Prompts().Records().empty());
  EXPECT_EQ(Q92SeriesName(), BuiltInCatalogueIdentifiers().Q92SeriesName);
  EXPECT_EQ(DefaultPasswordTexts(), BuiltInCatalogueIdentifiers().DefaultPasswordTexts);
}

TEST(DeviceCatalogueFile, ValidCopyBesideTheProgramIsUsed) {
  zovtest::TFreshHome home;
  TBuiltInCatalogueAfter restore;
  const TCatalogueIdentifiers ids = SmallTestIdentifiers();
  PutCatalogueFile(CatalogueBytes(ids));
  zovtest::Prompts().Clear();

  EXPECT_EQ(LoadDeviceCatalogue(), TCatalogueSource::File);
  EXPECT_TRUE(zovtest::Prompts().Records().empty());
  EXPECT_EQ(MeterTypesQ48()[7].Designation, ids.Q48Designations[7]);
  EXPECT_EQ(MeterTypesQ64()[159].Designation, ids.Q64Designations[159]);
  EXPECT_EQ(ImplementationsQ92()[31].Code, ids.ExecutionCodes[31]);
  EXPECT_EQ(ProfileExecutionCodes()[0], ids.ExecutionCodes[9]);
  EXPECT_EQ(ProfileExecutionCodes()[17], ids.ExecutionCodes[31]);
  EXPECT_EQ(Family2FixedDesignations()[5].Designation, ids.Family2Designations[5].Designation);
  EXPECT_EQ(DefaultPasswordTexts(), ids.DefaultPasswordTexts);
}

TEST(DeviceCatalogueFile, EditedDesignationShowsAfterAReload) {
  zovtest::TFreshHome home;
  TBuiltInCatalogueAfter restore;
  const QString edited = QStringLiteral("ОБРАЗЕЦ-48.02-D-ПРАВКА");
  PutCatalogueFile(EditedBytes(ShippedBytes(), "MeterTypesQ48", "3", edited));
  TDevInfo info;
  info.Build(0, QStringLiteral("0000000000001"), 0, 3);
  const QString before = info.GetModelName();

  ASSERT_EQ(LoadDeviceCatalogue(), TCatalogueSource::File);
  EXPECT_EQ(info.GetModelName(), edited);
  EXPECT_NE(before, edited);

  QFile::remove(DeviceCatalogueFileName());
  ASSERT_EQ(LoadDeviceCatalogue(), TCatalogueSource::BuiltIn);
  EXPECT_EQ(info.GetModelName(), before);
}

struct TBrokenCopy {
  const char* name;
  const char* section;
  const char* key;
  const char* value;  // nullptr: the entry is left out
  TCatalogueRule rule;
};

// Each copy breaks one rule of the shipped file.
const TBrokenCopy BrokenCopies[] = {
    {"57.7-V Q48 row with -D-", "MeterTypesQ48", "12", "ОБРАЗЕЦ-48.02-D-R-12",
     TCatalogueRule::Q48VoltageMark},
    {"220-V Q48 row without -D-", "MeterTypesQ48", "24", "ОБРАЗЕЦ-48.02-T-RR-24",
     TCatalogueRule::Q48VoltageMark},
    {"class-0.5 Q48 row marked 02", "MeterTypesQ48", "31", "ОБРАЗЕЦ-48.02-T-RC-31",
     TCatalogueRule::Q48AccuracyMark},
    {"class-0.2 Q48 row marked 05", "MeterTypesQ48", "0", "ОБРАЗЕЦ-48.05-D-R-00",
     TCatalogueRule::Q48AccuracyMark},
    {"Q48 row without the series prefix", "MeterTypesQ48", "5", "ДРУГОЙ-48.05-D-R-05",
     TCatalogueRule::Q48AccuracyMark},
    {"Q64 row with -D-", "MeterTypesQ64", "40", "ОБРАЗЕЦ-64.02-D-R", TCatalogueRule::Q64Marks},
    {"Q64 row with prefix and 05-", "MeterTypesQ64", "85", "ОБРАЗЕЦ-64.05-RRZ", TCatalogueRule::Q64Marks},
    {"five-digit execution code", "ImplementationsQ92", "Code3", "92003", TCatalogueRule::CodeFormat},
    {"execution code with a letter", "ImplementationsQ92", "Code0", "92000A", TCatalogueRule::CodeFormat},
    {"family-2 code of seven digits", "Family2Designations", "Code2", "6200020", TCatalogueRule::CodeFormat},
    {"repeated execution code", "ImplementationsQ92", "Code17", "920016", TCatalogueRule::CodeRepeated},
    {"family-2 code repeats an execution code", "Family2Designations", "Code0", "920031",
     TCatalogueRule::CodeRepeated},
    {"missing Q64 row", "MeterTypesQ64", "159", nullptr, TCatalogueRule::Missing},
    {"missing execution designation", "ImplementationsQ92", "Designation9", nullptr, TCatalogueRule::Missing},
    {"empty series name", "Series", "Q92Name", "", TCatalogueRule::EmptyText},
    {"empty Q56 name", "MeterTypesQ56", "2", "", TCatalogueRule::EmptyText},
    {"seven-digit password", "DefaultPasswordTexts", "1", "1234567", TCatalogueRule::PasswordFormat},
    {"password with a letter", "DefaultPasswordTexts", "0", "1234567x", TCatalogueRule::PasswordFormat},
};

TEST(DeviceCatalogueFile, BrokenCopyFallsBackWithOneWarningNamingFileEntryAndRule) {
  for (const TBrokenCopy& broken : BrokenCopies) {
    SCOPED_TRACE(broken.name);
    zovtest::TFreshHome home;
    TBuiltInCatalogueAfter restore;
    InstallDeviceCatalogue(SmallTestIdentifiers());
    const QByteArray bytes =
        EditedBytes(ShippedBytes(), broken.section, broken.key,
                    broken.value ? QString::fromUtf8(broken.value) : QString(), !broken.value);
    TCatalogueIdentifiers ids;
    TCatalogueFault fault;
    ASSERT_FALSE(ParseDeviceCatalogue(bytes, ids, &fault));
    EXPECT_EQ(fault.Rule, broken.rule);
    const QString entry = QStringLiteral("[%1] %2").arg(broken.section, broken.key);
    EXPECT_EQ(fault.Entry, entry);

    PutCatalogueFile(bytes);
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(LoadDeviceCatalogue(), TCatalogueSource::BuiltIn);
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    EXPECT_TRUE(boxes[0].text.contains(DeviceCatalogueFileName())) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(entry)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(fault.Text)) << boxes[0].text.toStdString();
    // The built-in copy is in force, not the one installed before the load.
    EXPECT_EQ(Q92SeriesName(), BuiltInCatalogueIdentifiers().Q92SeriesName);
    EXPECT_EQ(DefaultPasswordTexts(), BuiltInCatalogueIdentifiers().DefaultPasswordTexts);
    zovtest::Prompts().CheckAllUsed();
  }
}

TEST(DeviceCatalogueFile, RepeatedCodeNamesTheEntryThatHeldItFirst) {
  TCatalogueIdentifiers ids;
  TCatalogueFault fault;
  ASSERT_FALSE(ParseDeviceCatalogue(EditedBytes(ShippedBytes(), "Family2Designations", "Code4", "920007"),
                                    ids, &fault));
  EXPECT_TRUE(fault.Text.contains(QStringLiteral("[ImplementationsQ92] Code7"))) << fault.Text.toStdString();
}

TEST(DeviceCatalogueFile, WarningNeverShowsAPassword) {
  for (const char* password : {"1234567", "123456789", "abcdefgh"}) {
    TCatalogueIdentifiers ids;
    TCatalogueFault fault;
    ASSERT_FALSE(ParseDeviceCatalogue(EditedBytes(ShippedBytes(), "DefaultPasswordTexts", "0", password), ids,
                                      &fault));
    EXPECT_FALSE(fault.Text.contains(QLatin1String(password)));
    EXPECT_FALSE(fault.Entry.contains(QLatin1String(password)));
  }
}

TEST(DeviceCatalogueFile, UnreadableCopyFallsBackWithAWarning) {
  zovtest::TFreshHome home;
  TBuiltInCatalogueAfter restore;
  // A folder in place of the file exists but cannot be read as one, whoever runs the test.
  ASSERT_TRUE(QDir().mkpath(DeviceCatalogueFileName()));
  zovtest::Prompts().Clear();
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_EQ(LoadDeviceCatalogue(), TCatalogueSource::BuiltIn);
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(DeviceCatalogueFileName()));
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("не удаётся прочитать")));
}

}  // namespace

}  // namespace devicecataloguefiletest
