#pragma once
// Columns of a grid that show their head and their cells whole.

class QTableView;

/// Widens each column of the grid to its head and to the texts its cells hold now (one line each);
/// never narrows one: a column keeps its designed width, or what the user dragged it to, when that
/// is wider.
void GrowColumnsToFit(QTableView* grid);

/// Shares the grid's width among its columns so that each shows its cells whole (one line each)
/// and its head on one line, or on two where the heads on one line need more than the grid's width;
/// width left over is shared out. A grid narrower than the least its columns need scrolls. The
/// columns follow the grid's width from then on; call again when the cells change. The grid's head
/// becomes a TCaptionHeader: a head the user drags narrower shows its start with the cut mark.
void ShareColumnsToWidth(QTableView* grid);
