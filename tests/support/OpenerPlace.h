#pragma once
// Where the program's rule puts a dialog's frame: centred on its opener's frame, moved by the least
// that keeps it inside the work area (its top left corner, where the frame is larger than the area).

#include <QRect>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace zovtest {

/// A window's frame as the window system has it now: the widget's own copy of the frame's margins is
/// renewed only when the window moves or changes size, which a window manager framing a window where
/// it stands does not do.
inline QRect FrameOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameGeometry() : window.frameGeometry();
}

inline QRect PlaceOnOpener(const QRect& frame, const QWidget& opener, const QRect& area) {
  QRect place = frame;
  place.moveCenter(FrameOf(opener).center());
  place.moveRight(std::min(place.right(), area.right()));
  place.moveBottom(std::min(place.bottom(), area.bottom()));
  place.moveLeft(std::max(place.left(), area.left()));
  place.moveTop(std::max(place.top(), area.top()));
  return place;
}

}  // namespace zovtest
