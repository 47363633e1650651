// The service modes at start-up: what a key file must hold to switch its mode on, for both key
// files; the caption each combination of modes and administrator gives; the firmware menu and the
// group panel's controls of the reprogramming mode; the key file of a program of another name; and
// a key file that is there but cannot be read.

#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>

#include "MainWFormModesKit.h"

namespace shelltest {
namespace mainwformmodestest {

namespace {

enum class TMode { Technological, Reprogramming };

/// What lies at a key file's path.
enum class TKeyKind { Absent, Bytes, Folder };

struct TKeyCase {
  const char* name;
  TKeyKind kind;
  /// The bytes, with "CODE" standing for the mode's code.
  QByteArray bytes;
  bool on;
};

const TKeyCase KeyCases[] = {
    {"no file", TKeyKind::Absent, {}, false},
    {"exact code", TKeyKind::Bytes, "CODE", true},
    {"code and CR LF", TKeyKind::Bytes, "CODE\r\n", true},
    {"code and LF, a further line ignored", TKeyKind::Bytes, "CODE\nanything else\n", true},
    {"code and CR, a further line ignored", TKeyKind::Bytes, "CODE\rsomething", true},
    {"code and a blank", TKeyKind::Bytes, "CODE \r\n", false},
    {"a blank and the code", TKeyKind::Bytes, " CODE", false},
    {"lower case", TKeyKind::Bytes, "lower", false},
    {"code on the second line", TKeyKind::Bytes, "\r\nCODE\r\n", false},
    {"code on the second line after text", TKeyKind::Bytes, "ключ\nCODE", false},
    {"empty file", TKeyKind::Bytes, "", false},
    {"a folder at the path", TKeyKind::Folder, {}, false},
};

class TKeyFiles : public TModesTest, public ::testing::WithParamInterface<std::tuple<TMode, int>> {};

TEST_P(TKeyFiles, TheFirstLineMustBeTheCodeByteForByte) {
  const auto [mode, index] = GetParam();
  const TKeyCase& c = KeyCases[index];
  SCOPED_TRACE(c.name);
  const bool technological = mode == TMode::Technological;
  const QByteArray code = technological ? TestTechnologicalCode : TestReprogrammingCode;
  const QString path = technological ? TechnologicalKey() : ReprogrammingKey();
  if (c.kind == TKeyKind::Folder) {
    ASSERT_TRUE(QDir().mkpath(path));
  }
  if (c.kind == TKeyKind::Bytes) {
    QByteArray bytes = c.bytes;
    bytes.replace("CODE", code);
    bytes.replace("lower", code.toLower());
    WriteFile(path, bytes);
  }
  StartWithCodes();

  EXPECT_EQ(List().TechnologicalMode, technological && c.on);
  EXPECT_EQ(List().ReprogrammingMode, !technological && c.on);
  const QString designed = QStringLiteral("Darodidirido vevozaziz");
  QString caption = designed;
  if (c.on) {
    caption += technological ? QStringLiteral(" (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!)")
                             : QStringLiteral("(РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)");
  }
  EXPECT_EQ(form_->windowTitle(), caption);
  // The reprogramming mode opens the firmware menu and the group panel's controls, once.
  const bool reprogramming = !technological && c.on;
  EXPECT_EQ(form_->mnCounterProg->menuAction()->isVisible(), reprogramming);
  EXPECT_EQ(group_.Inits, reprogramming ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, TKeyFiles,
                         ::testing::Combine(::testing::Values(TMode::Technological, TMode::Reprogramming),
                                            ::testing::Range(0, int(std::size(KeyCases)))),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == TMode::Technological ? "Tech"
                                                                                              : "Reprog") +
                                  std::to_string(std::get<1>(info.param));
                         });

struct TCaptionCase {
  bool technological;
  bool reprogramming;
  bool administrator;
  const char* caption;
};

const TCaptionCase CaptionCases[] = {
    {false, false, false, "Darodidirido vevozaziz"},
    {true, false, false, "Darodidirido vevozaziz (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!)"},
    {false, true, false, "Darodidirido vevozaziz(РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)"},
    {true, true, false, "Darodidirido vevozaziz (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!,РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)"},
    {false, false, true, "Darodidirido vevozaziz-(Администратор)"},
    {true, false, true, "Darodidirido vevozaziz (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!)-(Администратор)"},
    {false, true, true, "Darodidirido vevozaziz(РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)-(Администратор)"},
    {true, true, true,
     "Darodidirido vevozaziz (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!,РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)-(Администратор)"},
};

class TModeCaptions : public TModesTest, public ::testing::WithParamInterface<TCaptionCase> {};

TEST_P(TModeCaptions, TheCaptionMarksTheModesAndTheAdministrator) {
  const TCaptionCase& c = GetParam();
  if (c.technological) WriteFile(TechnologicalKey(), TestTechnologicalCode + "\r\n");
  if (c.reprogramming) WriteFile(ReprogrammingKey(), TestReprogrammingCode + "\r\n");
  administrator_ = c.administrator;
  StartWithCodes();
  EXPECT_EQ(form_->windowTitle(), QString::fromUtf8(c.caption));
  EXPECT_EQ(List().TechnologicalMode, c.technological);
  EXPECT_EQ(List().ReprogrammingMode, c.reprogramming);
}

INSTANTIATE_TEST_SUITE_P(EveryCombination, TModeCaptions, ::testing::ValuesIn(CaptionCases));

TEST_F(TModesTest, TheRealAdministratorTestFollowsTheEffectiveUser) {
  form_->ModeSystem = TServiceModeSystem::Default();
  StartWithCodes();
  EXPECT_EQ(form_->windowTitle().endsWith(QStringLiteral("-(Администратор)")), ::geteuid() == 0);
}

TEST_F(TModesTest, AProgramOfAnotherNameLooksForItsOwnTechnologicalKey) {
  struct TName {
    const char* program;
    const char* key;
  };
  for (const TName& name :
       {TName{"/usr/bin/zovconf", "zovconf.key"}, TName{"/opt/zov/Other.v2.bin", "Other.v2.key"},
        TName{"/opt/zov/.hidden", ".hidden.key"}})
    EXPECT_EQ(TechnologicalKeyFileName(QString::fromUtf8(name.program)),
              home_.File(QString::fromUtf8(name.key)));

  // The key of this test program's own name holds the code, but the program is now another.
  WriteFile(TechnologicalKey(), TestTechnologicalCode);
  form_->ModeSystem.ProgramFileName = [] { return QStringLiteral("/opt/zov/zovconf"); };
  WriteFile(home_.File("zovconf.key"), "not the code");
  WriteFile(ReprogrammingKey(), TestReprogrammingCode);
  StartWithCodes();
  EXPECT_FALSE(List().TechnologicalMode);
  EXPECT_TRUE(List().ReprogrammingMode) << "OstrelProg.key keeps its name";
  EXPECT_EQ(ReprogrammingKey(), home_.File("OstrelProg.key"));
}

TEST_F(TModesTest, AnotherNameWithItsKeySwitchesTheModeOn) {
  form_->ModeSystem.ProgramFileName = [] { return QStringLiteral("/opt/zov/zovconf"); };
  WriteFile(home_.File("zovconf.key"), TestTechnologicalCode + "\n");
  StartWithCodes();
  EXPECT_TRUE(List().TechnologicalMode);
}

class TUnreadableKey : public TModesTest, public ::testing::WithParamInterface<TMode> {};

// CI runs as root, where permissions never stop a read: the file seam refuses instead.
TEST_P(TUnreadableKey, StopsTheStartUpNamingTheFileAndNotTheCode) {
  const QString path = GetParam() == TMode::Technological ? TechnologicalKey() : ReprogrammingKey();
  WriteFile(path, GetParam() == TMode::Technological ? TestTechnologicalCode : TestReprogrammingCode);
  const auto read = form_->ModeSystem.ReadFile;
  form_->ModeSystem.ReadFile = [path, read](const QString& file, qint64 limit, QByteArray& bytes,
                                            QString& error) {
    if (file == path) {
      error = QStringLiteral("Отказано в доступе");
      return false;
    }
    return read(file, limit, bytes, error);
  };
  WriteSettings();
  form_->SetHostedPanels(HostedWithGroup());
  try {
    form_->StartUp();
    ADD_FAILURE() << "the start went on";
  } catch (const std::runtime_error& e) {
    const QString message = QString::fromUtf8(e.what());
    EXPECT_EQ(message,
              QStringLiteral("Не удалось прочитать файл ") + path + QStringLiteral(": Отказано в доступе"));
    EXPECT_FALSE(message.contains(QLatin1String(TestTechnologicalCode)));
    EXPECT_FALSE(message.contains(QLatin1String(TestReprogrammingCode)));
  }
  EXPECT_FALSE(List().TechnologicalMode);
  EXPECT_FALSE(List().ReprogrammingMode);
}

INSTANTIATE_TEST_SUITE_P(BothModes, TUnreadableKey,
                         ::testing::Values(TMode::Technological, TMode::Reprogramming));

TEST(ServiceModeKeys, LinesSplitAtEveryBreakAndAFinalBreakAddsNoLine) {
  struct TCase {
    QByteArray bytes;
    QList<QByteArray> lines;
  };
  const TCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.bytes.toStdString();
}

}  // namespace

}  // namespace mainwformmodestest
}  // namespace shelltest
