#include "comm/Zvcmondrv.h"
#include "platform/DateTime.h"

namespace ZVCOM {
namespace {

// Shared by all logs of this build; built by the first one and kept until the program ends, so
// that destroying one bench driver never takes the lock from the others.
TCriticalSection& benchFolderLock() {
  static TCriticalSection lock;
  return lock;
}

}  // namespace

LogFile::LogFile(const QString& name) : ::LogFile(name) {
  benchFolderLock();
}

QByteArray LogFile::TimeStampLine(TDateTime now) {
  int hour, minute, second, ms;
  DecodeTime(now, hour, minute, second, ms);
  const QString line = QStringLiteral("\r\n") + FormatDateTime(ShortDateFormat(), now) + QLatin1Char(' ') +
                       FormatDateTime(LongTimeFormat(), now) + QLatin1Char('.') +
                       QString::number(ms).rightJustified(3, QLatin1Char('0')) + QStringLiteral("\r\n");
  return line.toUtf8();
}

QString LogFile::AdjustDatedFileName(const QString& fileName) {
  QString adjusted = fileName;
  adjusted.replace(QLatin1Char('*'), QLatin1Char('/'));
  return adjusted;
}

TCriticalSection& LogFile::FolderCreationLock() {
  return benchFolderLock();
}

}  // namespace ZVCOM
