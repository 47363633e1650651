#pragma once
// The one widget application of a benchmark program whose benchmarks build forms, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. It is never destroyed: as a static it would go after
// the font caches it fills, which leaves their engines behind at exit.

#include <QApplication>

inline QApplication& BenchmarkWidgetApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "benchmark";
  static char* argv[] = {name, nullptr};
  static QApplication* const app = new QApplication(argc, argv);
  return *app;
}

/// A base that makes the application before the members of the class that derives from it: the
/// widgets a benchmark's fixture holds need it.
struct TWidgetApplicationFirst {
  TWidgetApplicationFirst() { BenchmarkWidgetApplication(); }
};
