#pragma once
// Lists whose rows are names the user reads whole (journals, tariffs): a row longer than the list is
// wide wraps onto further lines instead of hiding its end behind a sideways scroll bar.

class QListView;

/// The list wraps each row to its width from now on and never scrolls sideways.
void WrapWholeRows(QListView* list);
