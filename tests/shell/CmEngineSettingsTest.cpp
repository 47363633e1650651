// Section "CMEngine" of the settings file: the engine library's path is read at the start and
// written back only when the file held the key, so a file never gains an engine setting by itself.

#include "SettingsKit.h"
#include "platform/CmEngine.h"

namespace settingstest {
namespace cmenginesettingstest {

namespace {

class CmEngineSettings : public TSettingsWindowTest {
 protected:
  ~CmEngineSettings() override { cmengine::SetLibraryPath(QString()); }
};

TEST_F(CmEngineSettings, TheLibraryPathIsReadAtTheStartAndWrittenBackOnlyWhenHeld) {
  const struct {
    const char* title;
    QStringList file;
    QString path;
    QStringList written;  // the section's lines; none: no section
  } cases[] = {
      {"no section", {"[MainPar]"}, QString(), {}},
      {"section without the key", {"[CMEngine]"}, QString(), {}},
      {"a path",
       {"[cmengine]", "library=/opt/cmc/libcmengine.so"},
       "/opt/cmc/libcmengine.so",
       {"Library=/opt/cmc/libcmengine.so"}},
      {"an empty path stays", {"[CMEngine]", "Library="}, QString(), {"Library="}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    cmengine::SetLibraryPath(QStringLiteral("/left/over/by/an/earlier/start.so"));
    form_.reset();
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
    WriteIni(c.file);
    Start();
    EXPECT_EQ(cmengine::LibraryPath(), c.path);
    CloseWindow();
    const QStringList lines = WrittenLines();
    EXPECT_EQ(SectionLines(lines, "CMEngine"), c.written);
    EXPECT_EQ(SectionsOf(lines).contains("CMEngine"), !c.written.isEmpty());
  }
}

}  // namespace

}  // namespace cmenginesettingstest
}  // namespace settingstest
