#pragma once
// The program's start-up, shared by main() and the tests that start the program in-process.

#include <QMainWindow>

#include <memory>

/// The main window as the program shows it at start-up.
std::unique_ptr<QMainWindow> CreateMainWindow();
/// Shows the window and runs the message loop until the last window closes; returns its exit code.
int RunMainLoop(QMainWindow& window);
