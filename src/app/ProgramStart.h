#pragma once
// The program's entry: it creates every form of the program and the report data module once, in
// a fixed order, each into its global variable; hands the main window the forms it hosts; runs the
// main window's start-up and then the message loop. Everything it created is destroyed in the
// reverse order at exit, so the main window goes last. A start that fails shows one error box and
// never shows the main window.
//
// It lives in the program's own layer, above every other, because it names the forms of every folder;
// main() beside it only calls it.

#include <QString>
#include <functional>
#include <vector>

class QObject;
class TMainForm;
/// The steps of the start-up in their order; CreateForm runs once per row of the creation table.
enum class TStartStep {
  EnsureMidasRegistered,
  SetTitle,
  LoadDeviceCatalogue,
  CreateForm,
  HandOver,
  StartUp,
  MessageLoop
};

/// What a test watches of the entry and injects into it. Every member may stay empty.
struct TStartHooks {
  /// Before each step; `row` is the creation table's row for CreateForm, else -1. An exception
  /// thrown here fails that step as the step itself would.
  std::function<void(TStartStep step, int row)> BeforeStep;
  /// After a creation, with the object now held by its global variable.
  std::function<void(int row, QObject* object)> Created;
  /// At exit, before a created object is destroyed.
  std::function<void(int row, QObject* object)> Destroying;
  /// Runs the message loop of the started main window and returns its exit code. Empty: the
  /// window is shown and the application's loop runs until the window has been closed.
  std::function<int(TMainForm& mainForm)> RunLoop;
};

/// The application's title.
QString ProgramTitle();

/// The names of the global variables of the creation table, in the order of creation.
std::vector<QString> CreationOrder();

/// The client-dataset library of the report data module needs no registration here and no
/// library is loaded: it returns normally.
void EnsureMidasRegistered();

/// Runs the entry; the application object must exist. Returns the message loop's exit code (0
/// after the main window was closed), or 1 when the start failed: the failure is then shown in
/// one error box ("Неизвестная ошибка." for an exception without a text) after everything created
/// so far has been destroyed.
int RunProgram(const TStartHooks& hooks = {});
