#pragma once
// Helpers for the tests of the shell's small dialogs: the time zone set for a scope, a file with a
// chosen last-write time, and a modal dialog driven from inside its own event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QTimer>
#include <ctime>
#include <functional>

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

/// Shows the dialog through `show` (which runs its event loop); `user` runs once the dialog is up and
/// must close it. A dialog left open fails the test and is closed. Returns what `show` returned.
inline int RunModal(QDialog& dialog, const std::function<int()>& show, const std::function<void()>& user) {
  bool ran = false;
  QTimer::singleShot(0, &dialog, [&] {
    ran = true;
    EXPECT_TRUE(dialog.isVisible() && dialog.isModal());
    user();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog.done(QDialog::Rejected);
    }
  });
  const int result = show();
  EXPECT_TRUE(ran);
  return result;
}

}  // namespace zovtest
