#pragma once
// Helpers for the tests of the shell's small dialogs: the time zone set for a scope, a file with a
// chosen last-write time, and (from support) a modal dialog driven from inside its own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <ctime>

#include "support/ModalDriver.h"

namespace zovtest {

/// Sets TZ for the life of the object and puts the old value back afterwards.
class TTimeZoneScope {
 public:
  explicit TTimeZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~TTimeZoneScope() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }
  TTimeZoneScope(const TTimeZoneScope&) = delete;
  TTimeZoneScope& operator=(const TTimeZoneScope&) = delete;

 private:
  bool had_;
  QByteArray old_;
};

/// True when the system has the zone's rules; without them TZ silently means UTC.
inline bool HasZoneRules(const char* zone) {
  return QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone));
}

/// Writes a small file and gives it the last-write time.
inline void WriteFileAt(const QString& path, const QDateTime& written) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
  // Written out first: a write still buffered at close would stamp the file with the present time.
  ASSERT_TRUE(file.flush());
  ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
}

}  // namespace zovtest
