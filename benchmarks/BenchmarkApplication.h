#pragma once
// The application object a benchmark program needs for Qt's event loop. Every benchmark of a
// program shares this one: Qt allows a single QCoreApplication per process. It is a GUI application
// (on the offscreen platform unless QT_QPA_PLATFORM says otherwise) so that benchmarks that draw
// text can share it. It is never destroyed: as a static it would go after the font caches it
// fills, which leaves their engines behind at exit.

#include <QGuiApplication>
#include <cstdlib>

inline QCoreApplication& BenchmarkApplication() {
  if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "benchmark";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* const app = new QGuiApplication(argc, argv);
  return *app;
}
