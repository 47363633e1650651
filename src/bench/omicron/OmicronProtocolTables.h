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

/// Writes the tables of the meter at `meterIndex` (of family `family`) and "#.Result"; returns the
/// verdict: false when any result cell says "НЕ СООТВЕТСТВУЕТ".
bool FillOmicronTables(TSheetWorkbook& sheet, TCntTestNSetupForm& form, int family, int meterIndex);
