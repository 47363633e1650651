#pragma once
// An in-memory table: named, typed fields and rows of values, filled row by row and read by the
// report writers and the workbook layer. It stands where the class library had its client data
// sets: a table is created once from its field definitions, opened and emptied by whoever fills
// it, and closed again when the report is done.

#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

enum class TFieldKind { DateTime, Date, Integer, Float, String };

struct TFieldDef {
  QString Name;
  TFieldKind Kind = TFieldKind::String;
  int Size = 0;  ///< characters of a string field; 0 for the others
};

/// A cell: null, a number (integers, floats, date-times as days since 30.12.1899) or a text.
using TFieldValue = std::variant<std::monostate, double, QString>;

class TMemTable {
 public:
  TMemTable(QString name, std::vector<TFieldDef> fields);

  const QString& Name() const { return name_; }
  const std::vector<TFieldDef>& Fields() const { return fields_; }
  /// Index of the field of that name (compared without case), or -1.
  int FieldIndex(const QString& name) const;

  bool Active() const { return active_; }
  /// Opens the table; the rows it held stay.
  void Open() { active_ = true; }
  /// Closes the table; its rows stay until the next EmptyDataSet.
  void Close() { active_ = false; }
  /// The change log of the class library's tables; kept as a flag, an in-memory table has no log.
  void SetLogChanges(bool on) { logChanges_ = on; }
  bool LogChanges() const { return logChanges_; }
  /// Drops every row and any row being appended.
  void EmptyDataSet();

  /// Starts a new row, all fields null. A row appended and not posted is dropped by the next Append.
  void Append();
  /// Sets a field of the row being appended. Raises std::logic_error for an unknown field or when
  /// no row is being appended. A number set into a string field becomes its text; a text longer than
  /// a string field's size is cut to it; an integer field keeps the whole part.
  void SetField(const QString& field, double value);
  void SetField(const QString& field, const QString& value);
  /// Adds the row being appended to the table.
  void Post();

  std::size_t RowCount() const { return rows_.size(); }
  const std::vector<TFieldValue>& Row(std::size_t index) const { return rows_[index]; }
  /// The value of a field by name in a row; null for an unknown field.
  const TFieldValue& Value(std::size_t row, const QString& field) const;
  /// Reserves room for rows that are about to be appended.
  void Reserve(std::size_t rows) { rows_.reserve(rows); }

 private:
  int RequireField(const QString& field) const;

  QString name_;
  std::vector<TFieldDef> fields_;
  std::vector<std::vector<TFieldValue>> rows_;
  std::vector<TFieldValue> pending_;
  bool appending_ = false;
  bool active_ = false;
  bool logChanges_ = true;
};
