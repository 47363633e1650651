#pragma once
// The workbook layer: fills an .xlsx template with named values and the rows of in-memory tables
// and writes a new workbook. In the template a cell whose whole text is {{Name}} takes the named
// value with its type (number, date-time, text); {{Name}} inside other text is replaced as text; a
// row with {{Table.Field}} cells is a band, written once per row of that table (an empty table
// removes the row), and the rows, merged ranges and dimension below it move with it. Date-times
// become the workbook's serial numbers in the template cell's style; texts are inline strings;
// numbers are written with "." whatever the locale. The template's calcChain.xml is dropped.
//
// The workbook is written whole: a temporary file renamed over the target, never half a file.
// Failures raise EWorkbookError with a text naming the file: "Не найден шаблон отчета: ",
// "Шаблон отчета поврежден: " or "Не удалось записать файл отчета: " with the reason.

#include <QString>
#include <map>
#include <vector>

#include "platform/WorkbookTemplate.h"

class TMemTable;

/// A named value: a number, a date-time (days since 30.12.1899) or a text.
struct TWorkbookValue {
  enum class TKind { Number, DateTime, Text };
  TKind Kind = TKind::Text;
  double Number = 0;
  QString Text;

  static TWorkbookValue FromNumber(double value) { return {TKind::Number, value, {}}; }
  static TWorkbookValue FromDateTime(double value) { return {TKind::DateTime, value, {}}; }
  static TWorkbookValue FromText(const QString& value) { return {TKind::Text, 0, value}; }
};

class TWorkbookReport {
 public:
  void SetTemplate(const QString& path) { template_ = path; }
  void SetOutput(const QString& path) { output_ = path; }
  /// Sets or replaces a named value; names are compared without case.
  void SetValue(const QString& name, const TWorkbookValue& value);
  /// A table the bands may name (by its name, without case); the table must outlive Run.
  void AddTable(const TMemTable* table);
  /// Reads the template, fills it and writes the output. A band that would pass the last row of a
  /// sheet is refused before anything is written.
  void Run() const;

  /// The filled workbook's bytes (what Run writes), for callers that store it elsewhere.
  QByteArray Build(const TWorkbookTemplate& workbook) const;

 private:
  QString template_;
  QString output_;
  std::map<QString, TWorkbookValue> values_;  // keys upper-cased
  std::vector<const TMemTable*> tables_;
};
