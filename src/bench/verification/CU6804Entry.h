#pragma once
// How a test point's voltage or current is keyed into the ЦУ6804М: the bench takes a nominal value
// and a percentage of it and puts out nominal × percentage / 100. A row's value is brought into the
// windows the bench accepts (46..240 V at 1..120 %, 0.1..10 A at 0..200 %); a row that gives "/x"
// after its value keys the value itself at x %, so the meters get value × x / 100. What the bench
// puts out is what the set-up reports and what the meters' readings are judged against.

namespace cu6804 {

/// The quantity keyed.
enum class TEntryQuantity { Voltage, Current };

/// One keyed value: the pair the bench is given and what it then puts out.
struct TEntry {
  double Nominal = 0;
  double Percent = 0;
  /// The voltage or current at the bench's output. For a row without "/x" the row's value: the
  /// rules only move it into the bench's windows (a no-creep current, keyed as 5 A at 0 %, is the
  /// row's current, which the samples give as 0).
  double Output = 0;
};

/// The entry of a row's `value` with its `deviation` (the "/x" part, 0 when the row has none) for
/// test kind `kind`. A current of zero or less (or not a number) is left as it is for the kinds that
/// scale it; the bench refuses its nominal.
TEntry Entry(TEntryQuantity quantity, int kind, double value, double deviation);

}  // namespace cu6804
