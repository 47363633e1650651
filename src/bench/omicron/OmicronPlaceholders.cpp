#include "bench/omicron/OmicronPlaceholders.h"

#include "platform/WorkbookTemplate.h"

namespace {

/// The key's cell with `write` applied to it; false when the key is absent or the layer refused.
template <class Write>
bool AtKey(TSheetWorkbook& sheet, const QString& key, Write write) {
  try {
    const std::optional<TSheetCell> cell = sheet.Find(key);
    if (!cell) return false;
    write(*cell);
    return true;
  } catch (const EWorkbookError&) {
    return false;
  }
}

}  // namespace

bool ReplacePlaceholderWithText(TSheetWorkbook& sheet, const QString& key, const QString& text) {
  return AtKey(sheet, key, [&](TSheetCell cell) { sheet.SetText(cell, text); });
}

bool ReplacePlaceholderWithNumber(TSheetWorkbook& sheet, const QString& key, double number) {
  return AtKey(sheet, key, [&](TSheetCell cell) { sheet.SetNumber(cell, number); });
}

bool ReplacePlaceholderWithResult(TSheetWorkbook& sheet, const QString& key, const QString& text,
                                  bool failed) {
  return AtKey(sheet, key, [&](TSheetCell cell) {
    sheet.SetText(cell, text);
    sheet.SetFillColor(cell, failed ? ResultFailedColor : ResultPassedColor);
  });
}

std::optional<TSheetCell> ReplacePlaceholderKeepCell(TSheetWorkbook& sheet, const QString& key,
                                                     const QString& text, bool mark) {
  std::optional<TSheetCell> found;
  try {
    found = sheet.Find(key);
  } catch (const EWorkbookError&) {
    return std::nullopt;
  }
  if (found) WriteCellText(sheet, *found, text, mark);
  return found;
}

void WriteCellText(TSheetWorkbook& sheet, TSheetCell cell, const QString& text, bool mark) {
  try {
    sheet.SetText(cell, text);
    if (mark) sheet.SetFillColor(cell, ResultFailedColor);
  } catch (const EWorkbookError&) {
    // One cell that cannot be written does not cost the rest of the protocol.
  }
}

bool RepeatPlaceholderRow(TSheetWorkbook& sheet, const QString& key, int count) {
  return AtKey(sheet, key, [&](TSheetCell cell) { sheet.RepeatRow(cell.Row, count); });
}
