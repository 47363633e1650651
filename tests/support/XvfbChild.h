#pragma once
// Runs some cases of this test program again as a child under xvfb-run on the xcb platform, where
// they draw in real windows and save pictures; and the test that an area of a picture is not one
// flat colour.

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include "support/XcbEnvironment.h"

namespace zovtest {

struct TXvfbChild {
  bool finished = false;
  int exitCode = -1;
  QByteArray output;
};

/// xvfb-run's path; empty where it is not installed (the caller skips).
inline QString XvfbRunProgram() {
  return QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
}

/// Runs the cases of the gtest filter under xvfb-run with `variable` = `value` added to the xcb
/// environment, and waits for the child to end.
inline TXvfbChild RunXvfbChild(const QString& filter, const QString& variable, const QString& value) {
  QProcessEnvironment environment = XcbEnvironment();
  environment.insert(variable, value);
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(XvfbRunProgram(), {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                               QStringLiteral("--gtest_filter=") + filter});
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
