#pragma once
// The tables of a meter's OMICRON protocol below its header: test devices, clock, start current,
// no-creep and the measurement tables, one row per record of the meter's result lists, and the
// verdict that follows from them.

class TCntTestNSetupForm;
class TSheetWorkbook;

/// Repeats each measurement table's key row once per record of the meter's list, so that every
/// record has a row of the template's style. Raises EWorkbookError when the workbook layer refuses
/// a repeat; a table whose key row the template lacks stays as it is.
void PrepareOmicronTableRows(TSheetWorkbook& sheet, const TCntTestNSetupForm& form, int meterIndex);

/// What a meter's protocol says of it.
struct TOmicronVerdict {
  /// "ГОДЕН": the protocol holds a result and no result cell says "НЕ СООТВЕТСТВУЕТ".
  bool Passed = false;
  /// The protocol holds at least one result: a table row, a start-current or no-creep record, or a
  /// clock measurement. A meter no test touched is not fit, whatever its empty tables say.
  bool Measured = false;
};

/// Writes the tables of the meter at `meterIndex` (of family `family`) and "#.Result".
TOmicronVerdict FillOmicronTables(TSheetWorkbook& sheet, TCntTestNSetupForm& form, int family, int meterIndex);
