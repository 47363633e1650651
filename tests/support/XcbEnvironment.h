#pragma once
// The environment of a child program run under xvfb-run to draw in a real window.

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace zovtest {

/// This process's environment on the xcb platform. The xcb platform reaches the session bus, whose
/// library keeps a buffer to the end: a child under the sanitizer must know that leak is not ours,
/// so the project's leak suppressions are set unless the caller chose others.
inline QProcessEnvironment XcbEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  if (!environment.contains(QStringLiteral("LSAN_OPTIONS"))) {
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=") +
                           QDir(QStringLiteral(ZOV_TEST_DATA)).filePath(QStringLiteral("../lsan.supp")));
  }
  return environment;
}

}  // namespace zovtest
