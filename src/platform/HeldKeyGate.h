#pragma once
// A key held down acts only in the window that got its own press. The window system repeats a key
// for as long as it is down, into whatever window has the focus then: a key left down (held on
// after the press closed the dialog it answered, or left pressed in the server by a tool that
// pressed it one way and released it another) would answer each dialog that comes up next and
// press the focused "Отмена" of each run's progress window, run after run.

#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <map>

class QKeyEvent;

class THeldKeyGate {
 public:
  /// Whether a key press or release for `window` goes on. A press is the key's own unless the
  /// window system repeats it (said so, or sent at the very moment of the key's release before it);
  /// a repeat and a release go on only to the window that got the key's own press, while it has
  /// stayed up since. Keys without a time (sent by another program with the event's "sent" flag)
  /// are never repeats.
  bool Pass(QWindow* window, const QKeyEvent& event);

  /// The window went down: the keys pressed in it no longer act anywhere.
  void WindowHidden(const QWindow* window);

 private:
  struct THeld {
    QPointer<QWindow> window;   // where its own press went; null once that window went down
    std::uint64_t releasedAt = 0;  // the window system's time of its last release, 0 for none
  };
  std::map<quint32, THeld> keys_;
};
