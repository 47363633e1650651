#include "shell/ProgramEntry.h"

#include "platform/ApplicationTitle.h"

#include <QApplication>

std::unique_ptr<QMainWindow> CreateMainWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->setObjectName(QStringLiteral("MainForm"));
  window->setWindowTitle(ApplicationTitle());
  window->resize(1024, 700);
  return window;
}

int RunMainLoop(QMainWindow& window) {
  window.show();
  return QApplication::exec();
}
