#include "bench/omicron/OmicronTextFile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/TextLines.h"
#include "platform/Win1251.h"

bool LoadOmicronTextFile(const QString& path, QStringList& lines, QString& reason) {
  lines.clear();
  if (path.isEmpty()) {
    reason = QStringLiteral("файл не выбран");
    return false;
  }
  if (!QFileInfo(path).isFile()) {
    reason = QStringLiteral("файл не найден");
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = file.errorString();
    return false;
  }
  // One byte more than allowed tells a file at the limit from a larger one, even when its size
  // changes while it is read.
  const QByteArray bytes = file.read(MaxOmicronTextFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    reason = file.errorString();
    return false;
  }
  if (bytes.size() > MaxOmicronTextFileSize) {
    reason = QStringLiteral("файл больше 1 МиБ");
    return false;
  }
  lines = SplitTextLines(DecodeWin1251(bytes));
  return true;
}
