#include "platform/HeldKeyGate.h"

#include <QEvent>
#include <QKeyEvent>

namespace {

/// The key as the keyboard knows it; a key made up by the program itself has only its code.
quint32 KeyOf(const QKeyEvent& event) {
  return event.nativeScanCode() != 0 ? event.nativeScanCode() : quint32(event.key());
}

}  // namespace

bool THeldKeyGate::Pass(QWindow* window, const QKeyEvent& event) {
  THeld& held = keys_[KeyOf(event)];
  const std::uint64_t at = event.timestamp();
  // The window system's own repeat comes with a time; Qt may miss saying so when the repeated
  // press is not yet read with the release that comes with it, at the same moment.
  const bool repeat = at != 0 && (event.isAutoRepeat() ||
                                  (event.type() == QEvent::KeyPress && held.releasedAt == at));
  if (event.type() == QEvent::KeyRelease) held.releasedAt = at;
  if (event.type() == QEvent::KeyPress && !repeat) {
    held.window = window;
    return true;
  }
  return held.window != nullptr && held.window == window;
}

void THeldKeyGate::WindowHidden(const QWindow* window) {
  for (auto& [key, held] : keys_)
    if (held.window == window) held.window = nullptr;
}
