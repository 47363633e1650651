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
// Each turned-off subtree gets its own state back when the run ends; a window the run itself
// shows while it holds (one turned off before) is left to the run.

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
    /// On by its own state when the hold began, or when code turned it on during the hold: what
    /// the end gives back.
    bool OnAfter = false;
  };

  void Begin();
  void End();
  void Walk(QWidget* widget, QWidget* window);
  void TurnOff(QWidget* widget, QWidget* window);
  /// Gives the window's subtrees back: the run shows it for a moment of its own.
  void Release(const QWidget* window);

  std::vector<TTurnedOff> off_;
  bool held_ = false;
  bool turning_ = false;  // the hold's own setEnabled calls, not code's
};
