#pragma once
// Runs some cases of this test program again as a child under xvfb-run on the xcb platform, where
// they draw in real windows and save pictures; and the test that an area of a picture is not one
// flat colour.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "support/XcbEnvironment.h"

namespace zovtest {

/// How long a test under the X server waits for a window to be shown or exposed: a hang check only,
/// the server does it within milliseconds, but a busy machine may hold it a few seconds.
inline constexpr int XServerHangCheckMs = 30000;

struct TXvfbChild {
  bool finished = false;
  int exitCode = -1;
  QByteArray output;
};

/// Where a test's pictures go while it runs: a folder of this process's own under the test program's
/// "screens" folder, so that two runs of the same program side by side never remove or read each
/// other's pictures. At the end the pictures replace those of earlier runs in "screens", where a
/// person looks at them. Path() is empty when the folder could not be made.
class TScreensFolder {
 public:
  TScreensFolder()
      : kept_(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screens"))),
        run_(QDir().mkpath(kept_) ? QDir(kept_).filePath(QStringLiteral("run-XXXXXX")) : QString()) {}
  ~TScreensFolder() {
    if (!run_.isValid()) return;
    const QDir from(run_.path());
    for (const QString& name : from.entryList(QDir::Files))
      std::rename(QFile::encodeName(from.filePath(name)).constData(),
                  QFile::encodeName(QDir(kept_).filePath(name)).constData());
  }
  TScreensFolder(const TScreensFolder&) = delete;
  TScreensFolder& operator=(const TScreensFolder&) = delete;

  QString Path() const { return run_.isValid() ? run_.path() : QString(); }

 private:
  QString kept_;
  QTemporaryDir run_;
};

/// xvfb-run's path; empty where it is not installed (the caller skips).
inline QString XvfbRunProgram() {
  return QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
}

/// Whether the child's X server gets a window manager beside it (openbox, started before the child;
/// the child waits for it with WaitForWindowManager).
enum class TXvfbDesktop { Bare, Managed };

/// Runs the cases of the gtest filter under xvfb-run with `variable` = `value` added to the xcb
/// environment (and the `more` variables, such as a locale), and waits for the child to end. The X
/// server's screen is `screen` ("1024x768x24") where given, xvfb-run's own otherwise.
inline TXvfbChild RunXvfbChild(const QString& filter, const QString& variable, const QString& value,
                               const QProcessEnvironment& more = {}, const QString& screen = {},
                               TXvfbDesktop desktop = TXvfbDesktop::Bare) {
  QProcessEnvironment environment = XcbEnvironment();
  environment.insert(variable, value);
  environment.insert(more);
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments{QStringLiteral("-a")};
  if (!screen.isEmpty()) arguments << QStringLiteral("-s") << QStringLiteral("-screen 0 ") + screen;
  // The window manager is started by the server's first client, a shell, before the test program:
  // one started from inside a program already connected never frames that program's new windows.
  if (desktop == TXvfbDesktop::Managed)
    arguments << QStringLiteral("sh") << QStringLiteral("-c")
              << QStringLiteral("openbox --sm-disable </dev/null & exec \"$0\" \"$@\"");
  arguments << QCoreApplication::applicationFilePath() << QStringLiteral("--gtest_filter=") + filter;
  run.start(XvfbRunProgram(), arguments);
  TXvfbChild child;
  child.finished = run.waitForFinished(180000);
  child.output = run.readAll();
  child.exitCode = child.finished ? run.exitCode() : -1;
  return child;
}

/// The number of colours in the area of the image, counted up to `enough`.
inline int ColoursIn(const QImage& image, const QRect& area, int enough = 2) {
  const QRect inside = area.intersected(image.rect());
  QSet<QRgb> colours;
  for (int y = inside.top(); y <= inside.bottom() && colours.size() < enough; ++y)
    for (int x = inside.left(); x <= inside.right() && colours.size() < enough; ++x) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

}  // namespace zovtest
