#pragma once
// What a user cannot read in a shown window: each label, button, check or radio box, line edit,
// header section, page control tab and grid cell whose text needs more room than Qt gives it where it draws
// the text (contents margins, the style's padding, the grid line; a wrapping text may take more lines if
// their height fits), each such control, spin box, list, grid or bar that sticks out of the parent that clips
// it or lies outside the viewport of the scroll area it sits in, each shown scroll bar of a form's scroll
// area (its window is smaller than its contents), each grid or list column whose head reaches past the view's
// viewport (rows below the bottom are not listed: lists scroll), and each pair of visible sibling widgets
// lying over each other. A test expects the list empty; a failure reads what is cut or out of sight.

#include <QSize>
#include <string>
#include <vector>

class QHeaderView;
class QWidget;

namespace zovtest {

/// The room a meter panel has beside the channel tree in the main window at 1280 by 1024 (tree at
/// its default width, menu, tool bar and status bar taken off).
inline constexpr QSize PanelAreaAt1280x1024{1070, 900};

/// One line per cut text ("parent/name: "text" needs W×H px, has W×H px") and per overlap ("a over b"),
/// as UTF-8 so that a failing expectation prints them readably.
std::vector<std::string> CutTexts(const QWidget& window);

/// The sections of the head whose caption needs more room than its label has (its lines where the
/// head wraps), by logical index.
std::vector<int> CutHeaderSections(const QHeaderView& header);

}  // namespace zovtest
