#include "shell/ComPortMapSettings.h"

#include "platform/ComPortMap.h"
#include "shell/SettingsFile.h"

namespace {

const QString ComPortMapSection = QStringLiteral("ComPortMap");
const QString Prefix = QStringLiteral("COM");

}  // namespace

TSettingsSection ComPortMapSettingsSection() {
  TSettingsSection section;
  section.Name = ComPortMapSection;
  section.Read = [](const TSettingsFile& file) {
    for (const QString& key : file.SectionKeys(ComPortMapSection)) {
      if (!key.startsWith(Prefix, Qt::CaseInsensitive)) continue;
      bool ok = false;
      const int number = key.mid(Prefix.size()).toInt(&ok);
      const QString path = file.ReadString(ComPortMapSection, key, QString());
      if (ok && number > 0 && !path.isEmpty()) SetComPortDevicePath(number, path);
    }
  };
  section.Write = [](TSettingsFile& file) {
    for (const auto& [number, path] : ComPortOverrides())
      file.WriteString(ComPortMapSection, Prefix + QString::number(number), path);
  };
  return section;
}
