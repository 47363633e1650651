#pragma once
// One test point of a verification test table and the reading of one data line of a table file.
//
// A data line holds 9 or 10 fields separated by ";" (anything after a tenth ";" is ignored):
//   U[/dU]; I[/dI]; power factor; load (C, L, Unknown); phase mask (six 0/1 characters);
//   test time; points per cycle; energy (Active, Reactive); error limit[; always run]
// Numbers take "." or "," as decimal separator; whole numbers are an optional sign and digits.

#include <QString>

#include <cstdint>
#include <vector>

struct TpovRecord {
  /// Test voltage, volts, and its allowed deviation.
  double U = 0;
  double dU = 0;
  /// Allowed deviation of the test current, and the test current in amperes.
  double dI = 0;
  double I = 0;
  double PowerFactor = 0;
  /// 0 none, 1 inductive, 2 capacitive, 3 unknown.
  std::int32_t LoadKind = 0;
  /// Bits 0..2 voltage of phases A, B, C; bits 3..5 their currents.
  std::uint8_t PhaseMask = 0;
  std::int32_t TestTime = 0;
  std::int32_t PointsPerCycle = 0;
  /// 0 active, 1 reactive, 2 neither.
  std::int32_t EnergyKind = 0;
  double ErrorLimit = 0;
  /// Always -ErrorLimit.
  double ErrorLimitNeg = 0;
  /// False: the point is run only at the system access level.
  bool AlwaysRun = true;

  /// The default row: every field zero, AlwaysRun set.
  void Reset() { *this = TpovRecord(); }
};

/// The test table of one test kind, in file order.
using TpovTable = std::vector<TpovRecord>;

/// What the results hold, and the protocol prints, where a point, phase or meter gave no value.
constexpr double MissingProtocolValue = -99999;

/// The row on one line: U;I;PowerFactor;LoadKind;PhaseMask;TestTime;PointsPerCycle;EnergyKind;
/// ErrorLimit;AlwaysRun, the fractional numbers with the program's decimal separator, the mask as a
/// signed byte, AlwaysRun as 0 or 1.
QString TpovRecordToText(const TpovRecord& row);

/// The cell up to its first "/"; the whole cell without one.
QString TextBeforeSlash(const QString& cell);
/// The cell's characters after its first "/" without the cell's last character (a unit sign such as
/// "%"); "0" when the cell has no "/".
QString TextAfterSlash(const QString& cell);
/// An optional sign and decimal digits within 32 bits; anything else is no whole number.
bool TryParseWholeNumber(const QString& text, std::int32_t& value);

/// Reads one data line into `row` (reset first). False, with the reason in `error`, on the first
/// field that does not read; the fields before it are filled.
bool ParseTestTableLine(const QString& line, TpovRecord& row, QString& error);
