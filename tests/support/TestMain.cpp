// The main of every test executable: an offscreen application, the doubles, a fresh program folder.
#include "platform/HandlerGuard.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  ::testing::InitGoogleTest(&argc, argv);
  TGuardedApplication app(argc, argv);
  zovtest::InstallDoubles();
  return RUN_ALL_TESTS();
}
