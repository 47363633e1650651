#include "support/LogSecrets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace zovtest {

QByteArray LogFilesText(const QString& folder, const QString& name) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName().startsWith(name)) files << path;
  }
  files.sort();
  QByteArray text;
  for (const QString& path : files) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) text += file.readAll();
  }
  return text;
}

namespace {

bool IsDumpLine(const QString& line) {
  static const QRegularExpression dumpLine(QStringLiteral("^\\s*((?:[0-9A-F]{2}|\\*\\*) ?)+$"));
  return dumpLine.match(line).hasMatch();
}

}  // namespace

QStringList DumpedByteGroups(const QByteArray& log) {
  static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
  QStringList groups;
  for (const QString& line : QString::fromUtf8(log).split(lineBreaks))
    if (IsDumpLine(line)) groups += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return groups;
}

QList<QStringList> DumpedFrames(const QByteArray& log) {
  // Lines of one dump follow each other; a dump ends with an empty line or with any other text.
  static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
  QList<QStringList> frames;
  bool inDump = false;
  for (const QString& line : QString::fromUtf8(log).split(lineBreak)) {
    if (!IsDumpLine(line)) {
      inDump = false;
      continue;
    }
    if (!inDump) frames.append(QStringList());
    inDump = true;
    frames.last() += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return frames;
}

QStringList FramesShowingCheckSums(const QByteArray& log) {
  const QString masked = QStringLiteral("**");
  QStringList shown;
  for (const QStringList& frame : DumpedFrames(log)) {
    if (!frame.contains(masked)) continue;
    QStringList bytes = frame;
    while (!bytes.isEmpty() && (bytes.last() == QLatin1String("C0") || bytes.last() == QLatin1String("0D")))
      bytes.removeLast();
    if (bytes.size() < 2 || bytes.last() != masked || bytes[bytes.size() - 2] != masked)
      shown << frame.join(QLatin1Char(' '));
  }
  return shown;
}

QString HexRun(const QByteArray& bytes, int at, int length) {
  return QString::fromLatin1(bytes.mid(at, length).toHex(' ').toUpper());
}

QStringList LeakedSecrets(const QByteArray& log, const QList<QByteArray>& secrets, int runLength) {
  const QString dumps = DumpedByteGroups(log).join(QLatin1Char(' '));
  QStringList leaks;
  for (const QByteArray& secret : secrets) {
    if (secret.isEmpty()) continue;
    if (log.contains(secret)) leaks << QString::fromLatin1(secret);
    const int runs = std::max<int>(1, static_cast<int>(secret.size()) - runLength + 1);
    for (int at = 0; at < runs; ++at) {
      // The groups are two characters joined by single spaces, so a run matches only whole groups.
      const QString run = HexRun(secret, at, runLength);
      if (dumps.contains(run)) leaks << run;
    }
  }
  return leaks;
}

void ExpectLineLogsKeepSecrets(const QString& home, const QList<QByteArray>& secrets,
                               const QByteArray& shown) {
  const QString folder = home + QStringLiteral("/Log");
  for (const char* name : {"ZovSC", "CommDrv"}) {
    SCOPED_TRACE(name);
    const QByteArray log = LogFilesText(folder, QString::fromLatin1(name));
    if (log.isEmpty()) {
      ADD_FAILURE() << "no log in " << folder.toStdString();
      continue;
    }
    const QStringList groups = DumpedByteGroups(log);
    EXPECT_TRUE(groups.contains(QStringLiteral("**")));  // the secrets were dumped, masked
    if (!shown.isEmpty()) {
      const QString run = HexRun(shown, 0);
      EXPECT_TRUE(groups.join(QLatin1Char(' ')).contains(run)) << run.toStdString();
    }
    EXPECT_EQ(LeakedSecrets(log, secrets), QStringList());
    EXPECT_EQ(FramesShowingCheckSums(log), QStringList());
  }
}

}  // namespace zovtest
