#pragma once
// Fits a grid's columns again only where that could change them.

class QTableView;

/// Does what ShareColumnsToWidth does, unless the grid shows exactly what it showed when its
/// columns were last fitted this way: the same cell and head texts, fonts, style, hidden columns,
/// column widths and viewport width. Those decide every width the share computes, so the columns it
/// would give are the ones the grid has; a redraw that changes no text then measures nothing.
void ShareColumnsToWidthWhereChanged(QTableView* grid);

/// The same for GrowColumnsToFit.
void GrowColumnsToFitWhereChanged(QTableView* grid);
