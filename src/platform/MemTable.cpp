// The in-memory table of the report writers.

#include "platform/MemTable.h"

#include <cmath>
#include <stdexcept>
#include <utility>

TMemTable::TMemTable(QString name, std::vector<TFieldDef> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

int TMemTable::FieldIndex(const QString& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void TMemTable::EmptyDataSet() {
  rows_.clear();
  pending_.clear();
  appending_ = false;
}

void TMemTable::Append() {
  pending_.assign(fields_.size(), TFieldValue{});
  appending_ = true;
}

int TMemTable::RequireField(const QString& field) const {
  if (!appending_) throw std::logic_error("TMemTable: no row is being appended to " + name_.toStdString());
  const int index = FieldIndex(field);
  if (index < 0) throw std::logic_error("TMemTable: " + name_.toStdString() + " has no field " + field.toStdString());
  return index;
}

void TMemTable::SetField(const QString& field, double value) {
  const int index = RequireField(field);
  switch (fields_[std::size_t(index)].Kind) {
    case TFieldKind::String:
      SetField(field, QString::number(value, 'g', 17));
      return;
    case TFieldKind::Integer:
      pending_[std::size_t(index)] = std::trunc(value);
      return;
    default:
      pending_[std::size_t(index)] = value;
  }
}

void TMemTable::SetField(const QString& field, const QString& value) {
  const int index = RequireField(field);
  const TFieldDef& def = fields_[std::size_t(index)];
  if (def.Kind != TFieldKind::String)
    throw std::logic_error("TMemTable: text set into the field " + def.Name.toStdString() + " of " +
                           name_.toStdString());
  pending_[std::size_t(index)] = def.Size > 0 && value.size() > def.Size ? value.left(def.Size) : value;
}

void TMemTable::Post() {
  if (!appending_) return;
  rows_.push_back(std::move(pending_));
  pending_.clear();
  appending_ = false;
}

const TFieldValue& TMemTable::Value(std::size_t row, const QString& field) const {
  static const TFieldValue null;
  const int index = FieldIndex(field);
  if (index < 0 || row >= rows_.size()) return null;
  return rows_[row][std::size_t(index)];
}
