#pragma once
// The first sheet of a user's workbook, edited cell by cell and saved as a workbook of that sheet
// alone: what a protocol writer needs of a spreadsheet. Keys are found as a spreadsheet program's
// Find finds them, values replace a cell's content and keep its style, a result cell can be filled
// red or white, and a key row can be repeated below itself. The package is read with the workbook
// layer's bounds (a template is a file a user may edit), and the file given to Open is never written.
// Rows and columns count from 1. Failures raise EWorkbookError.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/WorkbookTemplate.h"

struct TSheetCell {
  int Row = 0;
  int Column = 0;
  bool operator==(const TSheetCell&) const = default;
};

struct TSheetWorkbookData;

class TSheetWorkbook {
 public:
  /// Reads an .xlsx package and takes its first sheet. EWorkbookError when the file is missing,
  /// unreadable, beyond the bounds or damaged, or has no sheet.
  static TSheetWorkbook Open(const QString& path);
  static TSheetWorkbook FromBytes(const QByteArray& bytes);

  TSheetWorkbook(TSheetWorkbook&&) noexcept;
  TSheetWorkbook& operator=(TSheetWorkbook&&) noexcept;
  ~TSheetWorkbook();

  /// The first cell whose text contains the key, letter case ignored, searched by rows from the
  /// cell after A1 and A1 last; nothing when no cell holds it (and for an empty key).
  std::optional<TSheetCell> Find(const QString& key) const;

  /// Replaces a cell's content by a text, keeping its style.
  void SetText(TSheetCell cell, const QString& text);
  /// Replaces a cell's content by a number, keeping its style.
  void SetNumber(TSheetCell cell, double value);
  /// The cell's text (a number as the shortest decimal with a point); empty when none.
  QString Text(TSheetCell cell) const;

  /// Fills the cell solid with a colour given as a spreadsheet program's automation gives it,
  /// 0x00BBGGRR (255 is red, 16777215 white): a copy of the cell's style with that fill.
  void SetFillColor(TSheetCell cell, std::uint32_t bgr);

  /// The cell to the right of a cell.
  static TSheetCell Next(TSheetCell cell) { return {cell.Row, cell.Column + 1}; }

  /// Makes row `row` stand `count` times, in rows row..row+count−1: count−1 copies with its cells,
  /// style, height and merges are inserted below it, and the rows, merges and dimension below move
  /// down. A count under 2 changes nothing.
  void RepeatRow(int row, int count);

  /// Writes the workbook with this one sheet, named `sheetName`, through a temporary file and a
  /// rename; the other sheets of the source are left out.
  void Save(const QString& path, const QString& sheetName) const;
  QByteArray Bytes(const QString& sheetName) const;

 private:
  using TData = TSheetWorkbookData;
  explicit TSheetWorkbook(std::unique_ptr<TData> data);
  std::unique_ptr<TData> data_;
};
