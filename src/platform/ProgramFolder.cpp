#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <mutex>
#include <unistd.h>

namespace {

bool folderIsWritable(const QString& folder) { return ::access(QFile::encodeName(folder).constData(), W_OK) == 0; }

struct TResolvedFolder {
  QString path;
  bool fallback = false;
};

TResolvedFolder resolveFolder() {
  const QByteArray home = qgetenv("ZOVCONF_HOME");
  if (!home.isEmpty()) return {QDir::cleanPath(QString::fromLocal8Bit(home)), false};
  const QString exeFolder = QFileInfo(ProgramFileName()).absolutePath();
  if (folderIsWritable(exeFolder)) return {exeFolder, false};
  const QString fallback = QDir::homePath() + "/.local/share/zovconf";
  QDir().mkpath(fallback);
  static std::once_flag told;
  std::call_once(told, [&] {
    qWarning("The program folder %s cannot be written; files are kept in %s", qPrintable(exeFolder),
             qPrintable(fallback));
  });
  return {fallback, true};
}

}  // namespace

QString ProgramFileName() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Resolved on every call: tests change ZOVCONF_HOME between cases, and callers ask rarely.
QString ProgramFolder() { return resolveFolder().path; }

bool ProgramFolderIsFallback() { return resolveFolder().fallback; }

QString ToLocalSeparators(const QString& path) {
  QString result = path;
  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return result;
}

QString ProgramPath(const QString& relative) {
  QString rel = ToLocalSeparators(relative);
  while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
  return ProgramFolder() + QLatin1Char('/') + rel;
}
