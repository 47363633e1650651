#pragma once
// The cell work of the OMICRON protocol: a template marks where a value goes by a cell holding a
// key ("#.factoryNum", "##V##Number"); the value replaces the cell's whole content and keeps its
// style. A key the template lacks is no error: the routine reports false or does nothing, and the
// protocol is written without that value. Errors of the workbook layer are reported the same way,
// so that one damaged cell does not cost the rest of the protocol.

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/WorkbookSheet.h"

/// Fill colours of a result cell as the templates' automation gives them (0x00BBGGRR).
inline constexpr std::uint32_t ResultFailedColor = 255;
inline constexpr std::uint32_t ResultPassedColor = 16777215;

/// Writes the text into the cell holding the key; false when the key is absent or the write failed.
bool ReplacePlaceholderWithText(TSheetWorkbook& sheet, const QString& key, const QString& text);
/// The same with a number.
bool ReplacePlaceholderWithNumber(TSheetWorkbook& sheet, const QString& key, double number);
/// The text, then the cell filled red when `failed`, else white.
bool ReplacePlaceholderWithResult(TSheetWorkbook& sheet, const QString& key, const QString& text,
                                  bool failed);
/// Writes the text into the key's cell (filled red when `mark`) and hands that cell back; nothing
/// when the key is absent.
std::optional<TSheetCell> ReplacePlaceholderKeepCell(TSheetWorkbook& sheet, const QString& key,
                                                     const QString& text, bool mark);
/// Writes the text into the cell (filled red when `mark`); a failed write is passed over.
void WriteCellText(TSheetWorkbook& sheet, TSheetCell cell, const QString& text, bool mark);
/// Makes the row of the key's cell stand `count` times (copies below it, the rows below moved
/// down), each copy holding the key where the original does. False when the key is absent or the
/// workbook layer refused.
bool RepeatPlaceholderRow(TSheetWorkbook& sheet, const QString& key, int count);
