#include "shell/ServiceModeKeys.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/ProgramFolder.h"
#include "platform/Win1251.h"

namespace {

/// A key file holds one short line; whatever lies beyond this cannot change the answer, since a
/// first line that long can never equal a code.
constexpr qint64 KeyFileReadLimit = 64 * 1024;

bool ReadFileStart(const QString& path, qint64 limit, QByteArray& bytes, QString& error) {
  QFile file(path);
  if (QFileInfo(path).isDir()) {
    error = QString::fromLocal8Bit(std::strerror(EISDIR));
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  bytes = file.read(limit);
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

TServiceModeSystem TServiceModeSystem::Default() {
  TServiceModeSystem system;
  system.ProgramFileName = [] { return ::ProgramFileName(); };
  system.IsUserAnAdmin = [] { return ::geteuid() == 0; };
  system.ReadFile = ReadFileStart;
  return system;
}

QString TechnologicalKeyFileName(const QString& programFile) {
  const QString name = QFileInfo(programFile).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  return ProgramFolder() + u'/' + base + QStringLiteral(".key");
}

QString ReprogrammingKeyFileName() {
  return ProgramFolder() + QStringLiteral("/OstrelProg.key");
}

QList<QByteArray> SplitLines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype size = bytes.size();
  for (qsizetype at = 0; at < size; ++at) {
    const char c = bytes[at];
    if (c != '\r' && c != '\n') continue;
    lines.append(bytes.mid(start, at - start));
    if (c == '\r' && at + 1 < size && bytes[at + 1] == '\n') ++at;
    start = at + 1;
  }
  if (start < size) lines.append(bytes.mid(start));
  return lines;
}

bool KeyFileHoldsCode(const TServiceModeSystem& system, const QString& path, const QString& code) {
  // Only a file counts: a folder or anything else at the path is no key.
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  QByteArray bytes;
  QString error;
  if (!system.ReadFile(path, KeyFileReadLimit, bytes, error))
    throw std::runtime_error(
        (QStringLiteral("Не удалось прочитать файл ") + path + QStringLiteral(": ") + error).toStdString());
  const QList<QByteArray> lines = SplitLines(bytes);
  if (lines.isEmpty()) return false;
  QByteArray wanted;
  // A code that has no Windows-1251 form can never be in a key file.
  if (code.isEmpty() || !EncodeWin1251Strict(code, wanted)) return false;
  return lines.first() == wanted;
}

QString WithTechnologicalMark(const QString& caption) {
  return caption + QStringLiteral(" (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!)");
}

QString WithReprogrammingMark(const QString& caption) {
  if (caption.endsWith(u')'))
    return caption.left(caption.size() - 1) + QStringLiteral(",РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)");
  return caption + QStringLiteral("(РЕЖИМ ПЕРЕПРОГРАММИРОВАНИЯ!)");
}

QString WithAdministratorMark(const QString& caption) {
  return caption + QStringLiteral("-(Администратор)");
}
