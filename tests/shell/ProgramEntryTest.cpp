#include "shell/ProgramEntry.h"

#include <QTimer>

#include <gtest/gtest.h>

TEST(ProgramEntry, MainWindowCarriesTheTitleAndTheLoopEndsWithZero) {
  auto window = CreateMainWindow();
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Darodidirido vevozaziz"));
  QTimer::singleShot(0, window.get(), [&] { window->close(); });
  EXPECT_EQ(RunMainLoop(*window), 0);
}
