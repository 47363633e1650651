#include "platform/FileNameParts.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString CleanFileNamePart(const QString& part) {
  static const QString kForbidden = QStringLiteral("/\\:\"?*|<>");
  QString cleaned = part;
  for (QChar& c : cleaned) {
    if (kForbidden.contains(c) || c.category() == QChar::Other_Control) c = QLatin1Char('`');
  }
  return cleaned;
}

namespace {

// Resolves a path one part at a time, the way the system walks it: an existing prefix is replaced
// by its canonical form (links followed) before ".." is applied to it, so "link/.." leaves the
// link's target rather than the link's folder. Parts that do not exist are appended as written.
// A link that points nowhere gives "": writing through it would land wherever it points.
QString ResolvedPath(const QString& path) {
  const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
  QString resolved = QStringLiteral("/");
  for (const QString& name : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (name == QLatin1String(".")) continue;
    if (name == QLatin1String("..")) {
      resolved = QFileInfo(resolved).path();  // parent; "/" stays "/"
      continue;
    }
    resolved = resolved.endsWith(QLatin1Char('/')) ? resolved + name : resolved + QLatin1Char('/') + name;
    const QFileInfo info(resolved);
    if (info.exists()) {
      resolved = info.canonicalFilePath();
    } else if (info.isSymLink()) {
      return QString();
    }
  }
  return resolved;
}

}  // namespace

bool IsInsideFolder(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  QString container = ResolvedPath(folder);
  const QString target = ResolvedPath(path);
  if (container.isEmpty() || target.isEmpty()) return false;
  if (!container.endsWith(QLatin1Char('/'))) container += QLatin1Char('/');
  return target.size() > container.size() && target.startsWith(container);
}
