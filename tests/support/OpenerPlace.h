#pragma once
// Where the program's rule puts a dialog's frame: centred on its opener's frame, moved by the least
// that keeps it inside the work area (its top left corner, where the frame is larger than the area).

#include <QRect>
#include <QWidget>
#include <algorithm>

namespace zovtest {

inline QRect PlaceOnOpener(const QRect& frame, const QWidget& opener, const QRect& area) {
  QRect place = frame;
  place.moveCenter(opener.frameGeometry().center());
  place.moveRight(std::min(place.right(), area.right()));
  place.moveBottom(std::min(place.bottom(), area.bottom()));
  place.moveLeft(std::max(place.left(), area.left()));
  place.moveTop(std::max(place.top(), area.top()));
  return place;
}

}  // namespace zovtest
