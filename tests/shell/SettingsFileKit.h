#pragma once
// Settings files on disk for the tests: lines written as the program's Windows-1251 with CR LF,
// raw bytes read back, and a file of the test's own lines loaded as the program loads it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/Win1251.h"
#include "shell/SettingsFile.h"
#include "support/TestEnvironment.h"

namespace settingstest {

/// The lines as a Windows-1251 file with CR LF line ends.
inline QByteArray Cp1251(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += EncodeWin1251(line) + "\r\n";
  return bytes;
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

/// The settings file "zovconf.ini" of `home` holding `bytes`, loaded.
inline TSettingsFile FileWithBytes(const zovtest::TFreshHome& home, const QByteArray& bytes) {
  const QString path = home.File(QStringLiteral("zovconf.ini"));
  WriteBytes(path, bytes);
  return TSettingsFile::Load(path);
}

/// The settings file "zovconf.ini" of `home` holding `lines`, loaded.
inline TSettingsFile FileWith(const zovtest::TFreshHome& home, const QStringList& lines) {
  return FileWithBytes(home, Cp1251(lines));
}

}  // namespace settingstest
