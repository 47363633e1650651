#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"
#include "platform/Verproginfounit.h"
#include "platform/VersionValues.h"

namespace verproginfounittest {

namespace {

const QString OtherProgram = QStringLiteral("/opt/other/program.exe");

TVersionResource resourceWithVersion(std::uint32_t ms, std::uint32_t ls) {
  TVersionResource resource;
  TFixedFileInfo fixed;
  fixed.dwFileVersionMS = ms;
  fixed.dwFileVersionLS = ls;
  resource.FixedInfo = fixed;
  return resource;
}

TVersionStringTable table(std::uint16_t language, std::uint16_t codePage, const QString& company,
                          const QString& copyright) {
  TVersionStringTable result;
  result.Pair = {language, codePage};
  if (!company.isNull()) result.Strings.push_back({QStringLiteral("CompanyName"), company});
  if (!copyright.isNull()) result.Strings.push_back({QStringLiteral("LegalCopyright"), copyright});
  return result;
}

struct TFixedCase {
  std::uint32_t ms, ls;
  const char* text;
  std::int32_t major, minor, release, build;
};

class VerProgInfFixed : public ::testing::TestWithParam<TFixedCase> {};

TEST_P(VerProgInfFixed, NumbersAndTextComeFromTheFileVersionWords) {
  const TFixedCase& c = GetParam();
  TVersionResourceOverride resource(OtherProgram, resourceWithVersion(c.ms, c.ls));
  const TVerProgInf info(OtherProgram);
  EXPECT_EQ(info.VersionText, QString::fromLatin1(c.text));
  EXPECT_EQ(info.VerMajor, c.major);
  EXPECT_EQ(info.VerMinor, c.minor);
  EXPECT_EQ(info.VerRelease, c.release);
  EXPECT_EQ(info.VerBuild, c.build);
}

INSTANTIATE_TEST_SUITE_P(Versions, VerProgInfFixed,
                         ::testing::Values(TFixedCase{0x0002000Au, 0x00000007u, "2.10.0.7", 2, 10, 0, 7},
                                           TFixedCase{0xFFFFFFFFu, 0xFFFFFFFFu, "65535.65535.65535.65535",
                                                      65535, 65535, 65535, 65535},
                                           TFixedCase{0x00010000u, 0x00000000u, "1.0.0.0", 1, 0, 0, 0}));

TEST(VerProgInf, OnlyTheFirstTranslationIsUsedForBothStrings) {
  TVersionResource resource = resourceWithVersion(0x00010002u, 0x00030004u);
  resource.Translation = std::vector<TTranslationPair>{{0x0409, 0x04B0}, {0x0419, 0x04E3}};
  resource.StringTables.push_back(table(0x0419, 0x04E3, "Вторая", "© вторая"));
  resource.StringTables.push_back(table(0x0409, 0x04B0, "First", "(c) first"));
  TVersionResourceOverride install(OtherProgram, resource);
  const TVerProgInf info(OtherProgram);
  EXPECT_EQ(info.CompanyName, QStringLiteral("First"));
  EXPECT_EQ(info.LegalCopyright, QStringLiteral("(c) first"));
}

TEST(VerProgInf, NoFallbackToALaterTranslationWhenTheFirstHasNoStrings) {
  TVersionResource resource = resourceWithVersion(0x00010002u, 0x00030004u);
  resource.Translation = std::vector<TTranslationPair>{{0x0409, 0x04B0}, {0x0419, 0x04E3}};
  resource.StringTables.push_back(table(0x0419, 0x04E3, "Вторая", "© вторая"));
  TVersionResourceOverride install(OtherProgram, resource);
  const TVerProgInf info(OtherProgram);
  EXPECT_EQ(info.VersionText, QStringLiteral("1.2.3.4"));
  EXPECT_TRUE(info.CompanyName.isEmpty());
  EXPECT_TRUE(info.LegalCopyright.isEmpty());
}

// Parts of a resource that may be missing, and what must still be read.
struct TPartialCase {
  const char* name;
  bool fixed;
  std::uint32_t signature;
  std::optional<std::vector<TTranslationPair>> translation;
  const char* versionText;
  const char* company;
  const char* copyright;
};

class VerProgInfPartial : public ::testing::TestWithParam<TPartialCase> {};

TEST_P(VerProgInfPartial, ReadsWhatIsThereAndLeavesTheRestEmpty) {
  const TPartialCase& c = GetParam();
  TVersionResource resource;
  if (c.fixed) {
    resource = resourceWithVersion(0x00020003u, 0x00040005u);
    resource.FixedInfo->dwSignature = c.signature;
  }
  resource.Translation = c.translation;
  resource.StringTables.push_back(table(0x0419, 0x04E3, "Завод", QString()));
  TVersionResourceOverride install(OtherProgram, resource);
  const TVerProgInf info(OtherProgram);
  EXPECT_EQ(info.VersionText, QString::fromLatin1(c.versionText));
  if (info.VersionText.isEmpty()) {
    EXPECT_EQ(info.VerMajor + info.VerMinor + info.VerRelease + info.VerBuild, 0);
  }
  EXPECT_EQ(info.CompanyName, QString::fromUtf8(c.company));
  EXPECT_EQ(info.LegalCopyright, QString::fromUtf8(c.copyright));
}

const std::vector<TTranslationPair> russian{{0x0419, 0x04E3}};

INSTANTIATE_TEST_SUITE_P(
    Parts, VerProgInfPartial,
    ::testing::Values(TPartialCase{"FixedWithoutTranslationTable", true, VersionFixedInfoSignature,
                                   std::nullopt, "2.3.4.5", "", ""},
                      TPartialCase{"EmptyTranslationTable", true, VersionFixedInfoSignature,
                                   std::vector<TTranslationPair>{}, "2.3.4.5", "", ""},
                      TPartialCase{"NoFixedInformation", false, 0, russian, "", "Завод", ""},
                      TPartialCase{"WrongSignature", true, 0xFEEF04BCu, russian, "", "Завод", ""},
                      TPartialCase{"KeyMissingInTheStringTable", true, VersionFixedInfoSignature, russian,
                                   "2.3.4.5", "Завод", ""}),
    [](const ::testing::TestParamInfo<TPartialCase>& info) { return std::string(info.param.name); });

TEST(VerProgInf, AFileWithoutResourceGivesEmptyTextsAndZeros) {
  for (const bool installed : {true, false}) {
    // Installed as "none", and a file that simply is not the running program.
    std::optional<TVersionResourceOverride> none;
    if (installed) none.emplace(OtherProgram, std::nullopt);
    const TVerProgInf info(OtherProgram);
    EXPECT_EQ(info.ExeName, OtherProgram);
    EXPECT_TRUE(info.VersionText.isEmpty());
    EXPECT_TRUE(info.CompanyName.isEmpty());
    EXPECT_TRUE(info.LegalCopyright.isEmpty());
    EXPECT_EQ(info.VerMajor + info.VerMinor + info.VerRelease + info.VerBuild, 0);
  }
}

TEST(VerProgInf, ReloadingARecordDropsTheTranslationOfTheOldResource) {
  TVersionResource first = resourceWithVersion(0x00010000u, 0);
  first.Translation = russian;
  first.StringTables.push_back(table(0x0419, 0x04E3, "Старая", QString()));
  TVersionResourceOverride installFirst(OtherProgram, first);
  TVerProgInf info(OtherProgram);
  ASSERT_EQ(info.CompanyName, QStringLiteral("Старая"));

  TVersionResource second = resourceWithVersion(0x00020000u, 0);
  second.Translation = std::vector<TTranslationPair>{{0x0409, 0x04B0}};
  second.StringTables.push_back(table(0x0409, 0x04B0, "New", QString()));
  TVersionResourceOverride installSecond(OtherProgram, second);
  EXPECT_TRUE(info.ReadVersionInfo());
  EXPECT_EQ(info.VersionText, QStringLiteral("2.0.0.0"));
  EXPECT_EQ(info.CompanyName, QStringLiteral("New"));
}

TEST(VerProgInf, TheRunningProgramDescribesItselfFromTheBuildValues) {
  const TVerProgInf& info = VerProgInf();
  EXPECT_EQ(&info, &VerProgInf());
  EXPECT_EQ(info.ExeName, ProgramFileName());
  const QString expected = QStringLiteral("%1.%2.%3.%4")
                               .arg(ZOV_VERSION_MAJOR)
                               .arg(ZOV_VERSION_MINOR)
                               .arg(ZOV_VERSION_PATCH)
                               .arg(ZOV_VERSION_TWEAK);
  EXPECT_EQ(info.VersionText, expected);
  EXPECT_EQ(info.VerMajor, ZOV_VERSION_MAJOR);
  EXPECT_EQ(info.VerBuild, ZOV_VERSION_TWEAK);
  EXPECT_EQ(info.CompanyName, QString::fromUtf8(ZOV_COMPANY_NAME));
  EXPECT_EQ(info.WebSite, QString::fromUtf8(ZOV_WEB_SITE));
  EXPECT_EQ(info.SupportMail, QString::fromUtf8(ZOV_SUPPORT_MAIL));
}

TEST(VersionResource, BuiltInResourceAnswersTheWindowsQueryNames) {
  const std::optional<TVersionResource> resource = GetFileVersionResource(ProgramFileName());
  ASSERT_TRUE(resource);
  const TVersionValue fixed = resource->Query(QStringLiteral("\\"));
  ASSERT_EQ(fixed.Kind, TVersionValue::TKind::Fixed);
  EXPECT_EQ(fixed.Fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.Fixed->dwFileVersionMS, std::uint32_t(ZOV_VERSION_MAJOR << 16 | ZOV_VERSION_MINOR));
  EXPECT_EQ(fixed.Fixed->dwFileVersionLS, std::uint32_t(ZOV_VERSION_PATCH << 16 | ZOV_VERSION_TWEAK));

  const TVersionValue pairs = resource->Query(QStringLiteral("\\VarFileInfo\\Translation"));
  ASSERT_EQ(pairs.Pairs.size(), 1u);
  EXPECT_EQ(pairs.Pairs[0].Language, 0x0419);
  EXPECT_EQ(pairs.Pairs[0].CodePage, 0x04E3);

  const struct {
    const char* query;
    QString text;
  } strings[] = {
      {"\\StringFileInfo\\041904e3\\ProductName", QStringLiteral("Darodidirido vevozaziz")},
      {"\\stringfileinfo\\041904E3\\FILEDESCRIPTION", QStringLiteral("Darodidirido vevozaziz")},
      {"\\StringFileInfo\\041904e3\\FileVersion", VerProgInf().VersionText},
      {"\\StringFileInfo\\041904e3\\ProductVersion", VerProgInf().VersionText},
  };
  for (const auto& s : strings) {
    const TVersionValue value = resource->Query(QString::fromLatin1(s.query));
    EXPECT_EQ(value.Kind, TVersionValue::TKind::Text) << s.query;
    EXPECT_EQ(value.Text, s.text) << s.query;
  }
  for (const char* missing :
       {"\\StringFileInfo\\040904b0\\ProductName", "\\StringFileInfo\\041904e3\\Comments",
        "\\StringFileInfo\\041904e\\ProductName", "\\StringFileInfo\\0419zz e3\\ProductName",
        "\\VarFileInfo\\Nothing", "\\StringFileInfo\\041904e3"})
    EXPECT_FALSE(resource->Query(QString::fromLatin1(missing)).Found()) << missing;
}

}  // namespace

}  // namespace verproginfounittest
