#include "shell/ProgramEntry.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto window = CreateMainWindow();
  return RunMainLoop(*window);
}
