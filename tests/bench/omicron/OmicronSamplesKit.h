// The OMICRON samples the build puts beside the program (the script list with its scripts, the bench
// configuration), copied into a test's program folder as a user finds them beside the program.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace omicrontest {

/// The folder the build puts the program and its samples in.
inline QString ShippedFolder() { return QFileInfo(QStringLiteral(ZOV_PROGRAM)).path(); }

/// Copies the shipped "Scripts" and "Omicron" folders' files into `programFolder`; false when one
/// could not be copied or none was found.
inline bool InstallOmicronSamples(const QString& programFolder) {
  int copied = 0;
  for (const QString& sub : {QStringLiteral("Scripts"), QStringLiteral("Omicron")}) {
    const QString to = programFolder + u'/' + sub;
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& file : QDir(ShippedFolder() + u'/' + sub).entryInfoList({"*.csv"}, QDir::Files)) {
      if (!QFile::copy(file.filePath(), to + u'/' + file.fileName())) return false;
      ++copied;
    }
  }
  return copied > 0;
}

}  // namespace omicrontest
