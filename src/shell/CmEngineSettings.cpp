#include "shell/CmEngineSettings.h"

#include <memory>

#include "platform/CmEngine.h"
#include "shell/SettingsFile.h"

namespace {

const QString Section = QStringLiteral("CMEngine");
const QString LibraryKey = QStringLiteral("Library");

}  // namespace

TSettingsSection CmEngineSettingsSection() {
  auto held = std::make_shared<bool>(false);
  TSettingsSection section;
  section.Name = Section;
  section.Read = [held](const TSettingsFile& file) {
    *held = file.KeyExists(Section, LibraryKey);
    cmengine::SetLibraryPath(*held ? file.ReadString(Section, LibraryKey, QString()) : QString());
  };
  section.Write = [held](TSettingsFile& file) {
    if (*held) file.WriteString(Section, LibraryKey, cmengine::LibraryPath());
  };
  return section;
}
