#include "shell/CmEngineSettings.h"

#include <memory>

#include "platform/CmEngine.h"
#include "shell/SettingsFile.h"

namespace {

const QString CmEngineSection = QStringLiteral("CMEngine");
const QString LibraryKey = QStringLiteral("Library");

}  // namespace

TSettingsSection CmEngineSettingsSection() {
  auto held = std::make_shared<bool>(false);
  TSettingsSection section;
  section.Name = CmEngineSection;
  section.Read = [held](const TSettingsFile& file) {
    *held = file.KeyExists(CmEngineSection, LibraryKey);
    cmengine::SetLibraryPath(*held ? file.ReadString(CmEngineSection, LibraryKey, QString()) : QString());
  };
  section.Write = [held](TSettingsFile& file) {
    if (*held) file.WriteString(CmEngineSection, LibraryKey, cmengine::LibraryPath());
  };
  return section;
}
