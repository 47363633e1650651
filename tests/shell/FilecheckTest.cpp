// The file date of the About box: a file's last write in local time, converted with the offset in
// force at the file's own date (the system time zone follows TZ), and the current bias.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include "platform/DateTime.h"
#include "shell/DialogsKit.h"
#include "shell/Filecheck.h"
#include "support/TestEnvironment.h"

namespace filechecktest {

namespace {

using zovtest::TTimeZoneScope;

struct TFileDateCase {
  const char* name;
  const char* zone;
  QDateTime writtenUtc;
  TDateTime expected;
};

QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

TEST(Filecheck, FileDateIsTheLocalTimeOfItsOwnDate) {
  const TFileDateCase cases[] = {
      // Near midnight: Moscow is already on the next day.
      {"winter, UTC", "UTC", Utc(2024, 1, 15, 22, 30, 0), EncodeDateTime(2024, 1, 15, 22, 30, 0, 0)},
      {"winter, Moscow", "Europe/Moscow", Utc(2024, 1, 15, 22, 30, 0),
       EncodeDateTime(2024, 1, 16, 1, 30, 0, 0)},
      // Moscow kept summer time (UTC+4) in 2010 and keeps UTC+3 now: the file's own offset moves
      // it past midnight, today's offset would not.
      {"summer 2010, Moscow", "Europe/Moscow", Utc(2010, 7, 15, 20, 30, 0),
       EncodeDateTime(2010, 7, 16, 0, 30, 0, 0)},
      {"summer 2010, UTC", "UTC", Utc(2010, 7, 15, 20, 30, 0), EncodeDateTime(2010, 7, 15, 20, 30, 0, 0)},
      {"milliseconds dropped", "UTC", Utc(2024, 1, 15, 23, 59, 59, 999),
       EncodeDateTime(2024, 1, 15, 23, 59, 59, 0)},
  };
  if (!zovtest::HasZoneRules("Europe/Moscow")) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "tzdata is missing";
    GTEST_SKIP() << "no rules for Europe/Moscow: install tzdata";
  }
  const zovtest::TFreshHome home;
  const QString path = home.File(QStringLiteral("zovconf"));
  for (const TFileDateCase& c : cases) {
    SCOPED_TRACE(c.name);
    zovtest::WriteFileAt(path, c.writtenUtc);
    const TTimeZoneScope zone(c.zone);
    EXPECT_EQ(GetFileLocalWriteTime(path), c.expected)
        << DateTimeToStr(GetFileLocalWriteTime(path)).toStdString();
  }
}

TEST(Filecheck, AFileThatCannotBeOpenedHasNoDate) {
  const zovtest::TFreshHome home;
  ASSERT_TRUE(QDir(home.Path()).mkdir(QStringLiteral("folder")));
  for (const QString& path :
       {QString(), home.File(QStringLiteral("missing")), home.File(QStringLiteral("folder"))}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(GetFileLocalWriteTime(path), 0);
  }
}

TEST(Filecheck, BiasIsUtcMinusLocalTimeNow) {
  if (!zovtest::HasZoneRules("Europe/Moscow")) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "tzdata is missing";
    GTEST_SKIP() << "no rules for Europe/Moscow: install tzdata";
  }
  {
    const TTimeZoneScope zone("Europe/Moscow");
    EXPECT_EQ(GetCurrentTimeZoneBias(), -180);
  }
  const TTimeZoneScope zone("UTC");
  EXPECT_EQ(GetCurrentTimeZoneBias(), 0);
}

}  // namespace

}  // namespace filechecktest
