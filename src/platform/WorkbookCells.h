#pragma once
// A workbook built cell by cell, without a template: sheets added by name, texts put at a row and
// a column, and the package written whole (temporary file, renamed). Rows and columns count from 1.
// Failures raise EWorkbookError as the rest of the workbook layer does.

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

/// A sheet name a workbook allows: at most 31 characters, none of []:*?/\ or controls, blanks
/// trimmed; an empty one becomes "ЛистN" with N = `number`.
QString WorkbookSheetName(const QString& name, int number);

class TCellWorkbook {
 public:
  /// Drops every sheet: an empty workbook.
  void NewWorkbook() { sheets_.clear(); }
  /// Adds a sheet at the end and returns its index. The name is cut to what a workbook allows
  /// (31 characters, none of []:*?/\) and made unique; an empty one becomes "ЛистN".
  int AddSheet(const QString& name);
  int SheetCount() const { return int(sheets_.size()); }
  QString SheetName(int sheet) const { return sheets_.at(std::size_t(sheet)).Name; }
  /// Puts a text into a cell, replacing what it held. EWorkbookError for a sheet, row or column
  /// outside the workbook.
  void SetText(int sheet, int row, int column, const QString& text);
  /// The text of a cell, empty when none.
  QString Text(int sheet, int row, int column) const;

  QByteArray Bytes() const;
  void Save(const QString& path) const;

 private:
  struct TSheet {
    QString Name;
    std::map<int, std::map<int, QString>> Rows;
  };
  std::vector<TSheet> sheets_;
};
