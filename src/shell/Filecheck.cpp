#include "shell/Filecheck.h"

#include <QDateTime>
#include <QFile>

#include "platform/DateTime.h"

TDateTime GetFileLocalWriteTime(const QString& fileName) {
  QFile file(fileName);
  // Opening first tells a readable file from a folder or a path that is gone.
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
  const QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
  if (!written.isValid()) return 0;
  // The local offset of the file's own instant, not today's: converted through the time zone rules.
  const QDateTime local = written.toLocalTime();
  const QDate date = local.date();
  const QTime time = local.time();
  TDateTime result = 0;
  if (!TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0,
                         result))
    return 0;
  return result;
}

int GetCurrentTimeZoneBias() {
  return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}
