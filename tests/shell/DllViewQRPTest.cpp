// The ".QRP" viewer holder against a simulated library: loaded once and kept, a missing export, the
// library's own failure text, and the plain Linux case where no library exists.
#include "shell/DllViewQRP.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ProgramFolder.h"
#include "platform/RuntimeLibrary.h"
#include "platform/Win1251.h"
#include "support/PromptDouble.h"

namespace dllviewqrptest {

namespace {

/// What the simulated libraries saw, shared by every library the loader hands out.
struct TViewerLog {
  std::vector<QString> LoadedPaths;
  std::vector<QByteArray> Files;
  std::vector<int> Lengths;
};

class TViewerSimulator final : public TRuntimeLibrary {
 public:
  TViewerSimulator(TViewerLog& log, bool hasExport, QByteArray failure)
      : log_(log), hasExport_(hasExport), failure_(std::move(failure)) {}
  bool HasExport(const char* name) const override { return hasExport_ && std::strcmp(name, "ViewQRPReport") == 0; }
  std::uint8_t ViewQRPReport(const QByteArray& fileName, int length, char* errorBuffer) override {
    log_.Files.push_back(QByteArray(fileName.constData()));  // up to its terminating zero
    log_.Lengths.push_back(length);
    if (failure_.isEmpty()) return 1;
    // Writes as much as it likes into the buffer of length + 1 bytes: the whole buffer at most.
    std::memcpy(errorBuffer, failure_.constData(), std::size_t(std::min<qsizetype>(failure_.size(), length + 1)));
    return 0;
  }

 private:
  TViewerLog& log_;
  bool hasExport_;
  QByteArray failure_;
};

class DllViewQRPTest : public ::testing::Test {
 protected:
  void SetUp() override { zovtest::Prompts().Clear(); }
  void TearDown() override {
    SetRuntimeLibraryLoader(nullptr);
    zovtest::Prompts().CheckAllUsed();
  }
  void InstallSimulator(bool hasExport, const QByteArray& failure = {}) {
    SetRuntimeLibraryLoader([this, hasExport, failure](const QString& path) -> std::unique_ptr<TRuntimeLibrary> {
      log_.LoadedPaths.push_back(path);
      return std::make_unique<TViewerSimulator>(log_, hasExport, failure);
    });
  }
  static std::vector<QString> BoxTexts() {
    std::vector<QString> texts;
    for (const auto& box : zovtest::Prompts().Boxes()) {
      EXPECT_EQ(box.caption, QStringLiteral("Предупреждение!"));
      EXPECT_EQ(box.icon, TPromptIcon::Warning);
      texts.push_back(box.text);
    }
    return texts;
  }

  TViewerLog log_;
};

TEST_F(DllViewQRPTest, WithoutALibraryEveryFileSaysSoAndTriesAgain) {
  TDllViewQRP viewer;
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  viewer.ViewReport(QStringLiteral("/tmp/a.QRP"));
  viewer.ViewReport(QStringLiteral("/tmp/b.QRP"));
  EXPECT_FALSE(viewer.Loaded());
  EXPECT_EQ(BoxTexts(), std::vector<QString>(2, QStringLiteral("Ошибка при загрузке библиотеки ViewQRPFile.dll")));
}

TEST_F(DllViewQRPTest, TheLibraryIsLoadedOnceFromTheProgramFolderForTwoFiles) {
  InstallSimulator(true);
  TDllViewQRP viewer;
  viewer.ViewReport(QStringLiteral("/tmp/Отчет 1.QRP"));
  viewer.ViewReport(QStringLiteral("/tmp/b.QRP"));
  ASSERT_EQ(log_.LoadedPaths.size(), 1u);
  EXPECT_EQ(log_.LoadedPaths[0], ProgramPath(QStringLiteral("ViewQRPFile.dll")));
  EXPECT_EQ(log_.Files, (std::vector<QByteArray>{EncodeWin1251("/tmp/Отчет 1.QRP"), "/tmp/b.QRP"}));
  EXPECT_EQ(log_.Lengths, (std::vector<int>{255, 255}));
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
}

TEST_F(DllViewQRPTest, AMissingExportIsReportedAndTheLibraryKept) {
  InstallSimulator(false);
  TDllViewQRP viewer;
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  viewer.ViewReport(QStringLiteral("/tmp/a.QRP"));
  viewer.ViewReport(QStringLiteral("/tmp/a.QRP"));
  EXPECT_TRUE(viewer.Loaded());
  EXPECT_EQ(log_.LoadedPaths.size(), 1u);
  EXPECT_EQ(BoxTexts(), std::vector<QString>(2, QStringLiteral("Ошибка при получении функции ViewQRPReport")));
}

TEST_F(DllViewQRPTest, TheLibrarysFailureTextIsShownAndNeverReadPastTheBuffer) {
  const struct {
    const char* what;
    QByteArray written;
    QString shown;
  } cases[] = {
      {"a terminated text", EncodeWin1251("Файл поврежден") + QByteArray(1, '\0'), "Файл поврежден"},
      {"the whole buffer without a zero", QByteArray(300, 'x'), QString(255, QLatin1Char('x'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zovtest::Prompts().Clear();
    InstallSimulator(true, c.written);
    TDllViewQRP viewer;
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    viewer.ViewReport(QStringLiteral("/tmp/a.QRP"));
    EXPECT_EQ(BoxTexts(), std::vector<QString>{c.shown});
  }
}

}  // namespace

}  // namespace dllviewqrptest
