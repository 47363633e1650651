#pragma once
// Reads a workbook back with a real reader: Debian's python3 with openpyxl prints every sheet's
// cells as JSON (tests/support/read_workbook.py), and tests look cells up by sheet and reference.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace zovtest {

class TWorkbookCells {
 public:
  /// Reads the workbook; false with the reader's message in Error() when it cannot.
  bool Read(const QString& path);
  QString Error() const { return error_; }

  int SheetCount() const;
  QString SheetTitle(int sheet) const;
  /// The cell's value: a number, a text, {"date": ISO text} for a date-time, or null when empty.
  QJsonValue Value(int sheet, const QString& reference) const;
  QString Text(int sheet, const QString& reference) const { return Value(sheet, reference).toString(); }
  double Number(int sheet, const QString& reference) const { return Value(sheet, reference).toDouble(); }
  /// The ISO text of a date-time cell; empty for any other cell.
  QString Date(int sheet, const QString& reference) const;
  QString NumberFormat(int sheet, const QString& reference) const;
  QStringList Merged(int sheet) const;
  QString Dimension(int sheet) const;
  int MaxRow(int sheet) const;

 private:
  QJsonObject Sheet(int sheet) const;
  QJsonObject root_;
  QString error_;
};

/// The folder of the shipped workbook templates (templates/ of the sources).
QString TemplatesFolder();
/// Copies the shipped templates into `folder` (a test's program folder); false when one is missing.
bool InstallReportTemplates(const QString& folder);
/// The names of the shipped OMICRON protocol templates.
QStringList ProtocolTemplateNames();
/// Copies them into `folder` + "/Templates/" (a test's program folder); false when one is missing.
bool InstallProtocolTemplates(const QString& folder);

}  // namespace zovtest
