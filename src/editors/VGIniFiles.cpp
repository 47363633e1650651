#include "editors/VGIniFiles.h"

void TVGIniFiles::ReadSections(const QString& prefix, QStringList& sections) const {
  ReadSections(sections);
  for (qsizetype i = sections.size() - 1; i >= 0; --i)
    if (!sections[i].startsWith(prefix, Qt::CaseInsensitive)) sections.removeAt(i);
}
