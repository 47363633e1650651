#pragma once
// What every test executable shares: the application object, the doubles for prompts and
// sound, and a fresh program folder (ZOVCONF_HOME) per process and, on request, per test.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zovtest {

/// Installs the test doubles that replace every user-facing side effect (boxes, sound).
/// Called once by the shared test main after the application object exists.
void InstallDoubles();

/// Points ZOVCONF_HOME at a new empty folder for the life of the object and back afterwards.
class TFreshHome {
public:
  TFreshHome();
  ~TFreshHome();
  TFreshHome(const TFreshHome&) = delete;
  TFreshHome& operator=(const TFreshHome&) = delete;
  QString Path() const { return dir_.path(); }
  /// Path of a file below the folder, written with "/" separators.
  QString File(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

}  // namespace zovtest
