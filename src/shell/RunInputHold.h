#pragma once
// While a long run (a bench run, a group operation) holds the program, no window takes input
// that could change what the run works on. Listing the controls to turn off goes stale one
// control over, so the hold works the other way round: every window up when the run begins is
// turned off, widget subtree by widget subtree, except what the run offers the user:
// - the run's own windows (its progress window, its questions, a notice), which are modal or come
//   up after the hold began;
// - watching: tab bars (to switch pages), scroll bars but those of lists, tables and trees,
//   read-only texts (the run's log);
// - the menu bar and tool bars, whose actions follow the holds themselves (help, About and
//   "Выход" stay; "Выход" and the window's close get a notice).
// The hold has one owner, the run: it ends when the run ends, whatever the window system does to a
// window meanwhile (minimize, restore, hide, show, focus moves). Only a window the run itself shows
// as modal while it holds (one turned off before) is given back to the run, which waits on it.
//
// The hold turns a subtree off without Qt's "disabled by code" mark (WA_ForceDisabled), so that the
// mark keeps saying what the program's own code last asked for the widget during the run: a
// setEnabled(false) on a held widget sets it (Qt sends no event, the widget being off already), a
// setEnabled(true) clears it (the widget comes on, and the hold turns it off again). At the end each
// held widget gets exactly that state.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class TRunInputHold final : public QObject {
 public:
  TRunInputHold() = default;
  ~TRunInputHold() override;
  TRunInputHold(const TRunInputHold&) = delete;
  TRunInputHold& operator=(const TRunInputHold&) = delete;

  /// Turns the input of every window off or gives it back, as `held` says; a repeat changes
  /// nothing.
  void Follow(bool held);
  /// Whether a run offers the widget to the user while it holds (it stays on, with all it holds).
  static bool Offered(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TTurnedOff {
    QPointer<QWidget> Widget;
    QPointer<QWidget> Window;
  };

  void Begin();
  void End();
  void Walk(QWidget* widget, QWidget* window);
  void TurnOff(QWidget* widget, QWidget* window);
  /// Turns the widget off and leaves its "disabled by code" mark as it was.
  void HoldOff(QWidget* widget);
  /// Gives the widget the state the program's code last asked for it.
  static void GiveBack(QWidget* widget);
  /// Gives the window's subtrees back: the run shows it as a modal window of its own.
  void Release(const QWidget* window);

  std::vector<TTurnedOff> off_;
  bool held_ = false;
  bool turning_ = false;  // the hold's own setEnabled calls, not code's
};
