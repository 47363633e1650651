#pragma once
// Columns of a grid that show their head and their cells whole.

class QTableView;

/// Widens each column of the grid to its head and to the texts its cells hold now (one line each);
/// never narrows one: a column keeps its designed width, or what the user dragged it to, when that
/// is wider.
void GrowColumnsToFit(QTableView* grid);
