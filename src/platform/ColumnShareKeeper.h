#pragma once
// Shares a grid's columns to its width again only where that could change them.

class QTableView;

/// Does what ShareColumnsToWidth does, unless the grid shows exactly what it showed when its
/// columns were last shared this way: the same cell and head texts, fonts, style, hidden columns
/// and viewport width. Those decide every width the share computes, so the columns it would give
/// are the ones the grid has; a redraw that changes no text then measures nothing. Widths the user
/// dragged since stay until a text changes.
void ShareColumnsToWidthWhereChanged(QTableView* grid);
