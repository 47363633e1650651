// Filling a workbook template: each worksheet is streamed row by row into its text, the package is
// zipped in memory and written whole through TSafeFile.

#include "platform/Workbook.h"

#include <charconv>
#include <memory>

#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/NumberText.h"
#include "platform/SafeFile.h"
#include "platform/WorkbookXml.h"
#include "platform/WorkbookZip.h"

namespace {

/// A band row of a sheet and how many rows it becomes.
struct TBand {
  int TemplateRow = 0;
  const TMemTable* Table = nullptr;
  int Count = 0;
};

/// Where template rows go once the bands above them have grown or vanished.
class TRowMap {
 public:
  explicit TRowMap(std::vector<TBand> bands) : bands_(std::move(bands)) {}
  /// The first output row of template row r (for a vanished band: where its rows would begin).
  long long Start(int r) const {
    long long shift = 0;
    for (const TBand& band : bands_)
      if (band.TemplateRow < r) shift += band.Count - 1;
    return r + shift;
  }
  /// The last output row of template row r; one before Start for a band with no rows.
  long long End(int r) const {
    const TBand* band = Find(r);
    return Start(r) + (band != nullptr ? band->Count - 1 : 0);
  }
  const TBand* Find(int r) const {
    for (const TBand& band : bands_)
      if (band.TemplateRow == r) return &band;
    return nullptr;
  }

 private:
  std::vector<TBand> bands_;
};

class TSheetWriter {
 public:
  TSheetWriter(const std::map<QString, TWorkbookValue>& values, std::string& out) : values_(values), out_(out) {}

  void Row(long long number, const TTemplateRow& row, const TMemTable* table, std::size_t tableRow,
           const std::vector<int>& fieldIndexes) {
    out_ += "<row r=\"";
    AppendInteger(number);
    out_ += '"';
    out_ += row.Attributes;
    if (row.Cells.empty()) {
      out_ += "/>";
      return;
    }
    out_ += '>';
    for (std::size_t i = 0; i < row.Cells.size(); ++i) {
      const TTemplateCell& cell = row.Cells[i];
      const std::string letters = ColumnLetters(cell.Column);
      if (cell.Kind == TTemplateCell::TKind::Static) {
        out_ += "<c r=\"";
        out_ += letters;
        AppendInteger(number);
        out_ += '"';
        out_ += cell.RawTail;
      } else if (cell.Kind == TTemplateCell::TKind::Field) {
        FieldCell(letters, number, cell, table, tableRow, fieldIndexes[i]);
      } else if (cell.Kind == TTemplateCell::TKind::Value) {
        ValueCell(letters, number, cell);
      } else {
        TextCell(letters, number, cell.Style, ReplaceTags(cell.Text));
      }
    }
    out_ += "</row>";
  }

 private:
  void AppendInteger(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
  }

  void Open(const std::string& letters, long long number, const std::string& style) {
    out_ += "<c r=\"";
    out_ += letters;
    AppendInteger(number);
    out_ += '"';
    if (!style.empty()) {
      out_ += " s=\"";
      out_ += style;
      out_ += '"';
    }
  }

  void EmptyCell(const std::string& letters, long long number, const std::string& style) {
    Open(letters, number, style);
    out_ += "/>";
  }

  void NumberCell(const std::string& letters, long long number, const std::string& style, double value) {
    if (!std::isfinite(value)) return EmptyCell(letters, number, style);
    Open(letters, number, style);
    out_ += "><v>";
    AppendNumber(out_, value);
    out_ += "</v></c>";
  }

  void TextCell(const std::string& letters, long long number, const std::string& style, const QString& text) {
    Open(letters, number, style);
    out_ += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    // A cell holds at most 32767 characters.
    AppendXmlText(out_, text.size() > 32767 ? text.left(32767) : text);
    out_ += "</t></is></c>";
  }

  void FieldCell(const std::string& letters, long long number, const TTemplateCell& cell, const TMemTable* table,
                 std::size_t tableRow, int field) {
    if (table == nullptr || field < 0) return EmptyCell(letters, number, cell.Style);
    const TFieldValue& value = table->Row(tableRow)[std::size_t(field)];
    if (const double* n = std::get_if<double>(&value)) {
      const TFieldKind kind = table->Fields()[std::size_t(field)].Kind;
      const bool date = kind == TFieldKind::DateTime || kind == TFieldKind::Date;
      return NumberCell(letters, number, cell.Style, date ? WorkbookDateSerial(*n) : *n);
    }
    if (const QString* text = std::get_if<QString>(&value)) return TextCell(letters, number, cell.Style, *text);
    EmptyCell(letters, number, cell.Style);
  }

  const TWorkbookValue* Lookup(const QString& name) const {
    const auto it = values_.find(name.toUpper());
    return it == values_.end() ? nullptr : &it->second;
  }

  void ValueCell(const std::string& letters, long long number, const TTemplateCell& cell) {
    const TWorkbookValue* value = Lookup(cell.Name);
    if (value == nullptr) return EmptyCell(letters, number, cell.Style);
    switch (value->Kind) {
      case TWorkbookValue::TKind::Number: return NumberCell(letters, number, cell.Style, value->Number);
      case TWorkbookValue::TKind::DateTime: return NumberCell(letters, number, cell.Style, WorkbookDateSerial(value->Number));
      case TWorkbookValue::TKind::Text: return TextCell(letters, number, cell.Style, value->Text);
    }
  }

  /// The text with each {{Name}} replaced by the value as text (a number as the program shows
  /// numbers, with its decimal separator); an unknown name leaves nothing.
  QString ReplaceTags(const QString& text) const {
    QString result;
    qsizetype from = 0;
    for (;;) {
      const qsizetype open = text.indexOf(QLatin1String("{{"), from);
      const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1String("}}"), open + 2);
      if (close < 0) break;
      result += text.mid(from, open - from);
      if (const TWorkbookValue* value = Lookup(text.mid(open + 2, close - open - 2).trimmed())) {
        if (value->Kind == TWorkbookValue::TKind::Text) {
          result += value->Text;
        } else if (value->Kind == TWorkbookValue::TKind::DateTime) {
          result += DateTimeToStr(value->Number);
        } else {
          result += FloatToStr(value->Number);
        }
      }
      from = close + 2;
    }
    return result + text.mid(from);
  }

  const std::map<QString, TWorkbookValue>& values_;
  std::string& out_;
};

std::string Merges(const TTemplateSheet& sheet, const TRowMap& map) {
  std::vector<std::string> refs;
  for (const TTemplateRange& range : sheet.Merges) {
    const TBand* band = range.FirstRow == range.LastRow ? map.Find(range.FirstRow) : nullptr;
    if (band != nullptr) {
      // A range inside one band row is repeated on every row of the band.
      const long long start = map.Start(range.FirstRow);
      for (int i = 0; i < band->Count; ++i) refs.push_back(RangeReference(range, start + i, start + i));
      continue;
    }
    const long long first = map.Start(range.FirstRow), last = map.End(range.LastRow);
    if (last < first) continue;
    if (first == last && range.FirstColumn == range.LastColumn) continue;
    refs.push_back(RangeReference(range, first, last));
  }
  if (refs.empty()) return {};
  std::string out = "<mergeCells count=\"" + std::to_string(refs.size()) + "\">";
  for (const std::string& ref : refs) out += "<mergeCell ref=\"" + ref + "\"/>";
  return out + "</mergeCells>";
}

}  // namespace

void TWorkbookReport::SetValue(const QString& name, const TWorkbookValue& value) {
  values_[name.toUpper()] = value;
}

void TWorkbookReport::AddTable(const TMemTable* table) {
  tables_.push_back(table);
}

QByteArray TWorkbookReport::Build(const TWorkbookTemplate& workbook) const {
  // First the bands of every sheet and where they end: nothing is made when one passes the limit.
  std::vector<TRowMap> maps;
  for (const TTemplateSheet& sheet : workbook.Sheets) {
    std::vector<TBand> bands;
    for (const TTemplateRow& row : sheet.Rows) {
      if (row.Band.isEmpty()) continue;
      const TMemTable* table = nullptr;
      for (const TMemTable* t : tables_)
        if (t->Name().compare(row.Band, Qt::CaseInsensitive) == 0) table = t;
      if (table == nullptr)
        throw EWorkbookError(QStringLiteral("Шаблон отчета поврежден: ") + template_ +
                             QStringLiteral(" (нет таблицы ") + row.Band + QLatin1Char(')'));
      if (table->RowCount() > std::size_t(TWorkbookLimits::MaxRow))
        ThrowWorkbookWriteError(output_ + QStringLiteral(": строк больше, чем ") + QString::number(TWorkbookLimits::MaxRow));
      bands.push_back({row.Number, table, int(table->RowCount())});
    }
    TRowMap map(std::move(bands));
    if (!sheet.Rows.empty() && map.End(sheet.Rows.back().Number) > TWorkbookLimits::MaxRow)
      ThrowWorkbookWriteError(output_ + QStringLiteral(": строк больше, чем ") + QString::number(TWorkbookLimits::MaxRow));
    maps.push_back(std::move(map));
  }

  std::vector<std::string> sheetTexts(workbook.Sheets.size());
  for (std::size_t s = 0; s < workbook.Sheets.size(); ++s) {
    const TTemplateSheet& sheet = workbook.Sheets[s];
    const TRowMap& map = maps[s];
    std::string& out = sheetTexts[s];
    TSheetWriter writer(values_, out);
    for (std::size_t k = 0; k < sheet.Slots.size(); ++k) {
      out += sheet.Segments[k];
      if (sheet.Slots[k] == TTemplateSheet::TSlot::Dimension) {
        const TTemplateRange& d = sheet.DimensionRange;
        out += "<dimension ref=\"" +
               RangeReference(d, d.FirstRow, std::max<long long>(map.End(d.LastRow), d.FirstRow)) + "\"/>";
      } else if (sheet.Slots[k] == TTemplateSheet::TSlot::Merges) {
        out += Merges(sheet, map);
      } else {
        for (const TTemplateRow& row : sheet.Rows) {
          const TBand* band = row.Band.isEmpty() ? nullptr : map.Find(row.Number);
          std::vector<int> fields(row.Cells.size(), -1);
          if (band == nullptr) {
            writer.Row(map.Start(row.Number), row, nullptr, 0, fields);
            continue;
          }
          for (std::size_t i = 0; i < row.Cells.size(); ++i)
            if (row.Cells[i].Kind == TTemplateCell::TKind::Field &&
                row.Cells[i].Table.compare(row.Band, Qt::CaseInsensitive) == 0)
              fields[i] = band->Table->FieldIndex(row.Cells[i].Name);
          out.reserve(out.size() + std::size_t(band->Count) * (64 + 48 * row.Cells.size()));
          const long long start = map.Start(row.Number);
          for (int i = 0; i < band->Count; ++i) writer.Row(start + i, row, band->Table, std::size_t(i), fields);
        }
      }
    }
    out += sheet.Segments.back();
  }

  std::vector<std::pair<QString, std::string_view>> parts;
  std::size_t nextSheet = 0;
  for (const TTemplatePart& part : workbook.Parts) {
    if (nextSheet < workbook.Sheets.size() && workbook.Sheets[nextSheet].Part == part.Name) {
      parts.emplace_back(part.Name, sheetTexts[nextSheet++]);
    } else {
      parts.emplace_back(part.Name, std::string_view(part.Bytes.constData(), std::size_t(part.Bytes.size())));
    }
  }
  return ZipWorkbookParts(parts);
}

void TWorkbookReport::Run() const {
  const TWorkbookTemplate workbook = ReadWorkbookTemplate(template_);
  const QByteArray bytes = Build(workbook);
  QString error;
  if (!TSafeFile::WriteWhole(output_, bytes, &error)) ThrowWorkbookWriteError(error);
}
