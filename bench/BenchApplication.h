#pragma once
// The application object a benchmark program needs for Qt's event loop. Every benchmark of a
// program shares this one: Qt allows a single QCoreApplication per process.

#include <QCoreApplication>

inline QCoreApplication& BenchApplication() {
  if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}
