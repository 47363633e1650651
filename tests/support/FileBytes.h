#pragma once
// A file's whole contents for a test to compare; a file that cannot be read gives `missing`.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zovtest {

inline QByteArray ReadFileBytes(const QString& path, const QByteArray& missing = {}) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

}  // namespace zovtest
