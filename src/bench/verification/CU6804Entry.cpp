#include "bench/verification/CU6804Entry.h"

#include <cmath>

namespace cu6804 {
namespace {

bool IsNoCreepKind(int kind) { return kind >= 4 && kind <= 7; }
bool IsStartCurrentKind(int kind) { return kind >= 0 && kind <= 3; }

/// The bench takes voltage nominals of 46..240 V; later rules overwrite earlier ones.
void VoltagePair(int kind, double u, double& nominal, double& percent) {
  nominal = u;
  percent = 100;
  if (u < 46) {
    nominal = 2 * u;
    percent = 50;
  }
  if (u > 240) {
    nominal = u * 0.8333333;
    percent = 120;
  }
  if (IsNoCreepKind(kind)) {
    nominal = u * 0.86956521739;
    percent = 115;
  }
}

/// The bench takes current nominals from 0.1 A; a small current is keyed as a larger nominal and a
/// smaller percentage.
void CurrentPair(int kind, double i, double& nominal, double& percent) {
  nominal = i;
  percent = 100;
  if (IsNoCreepKind(kind)) {
    nominal = 5.0;
    percent = 0;
    return;
  }
  // A value that is no positive number could never be scaled into the window: it stays as it is.
  if (!(std::isfinite(i) && i > 0)) return;
  while (nominal < 0.1) {
    nominal *= 10;
    percent *= 0.1;
  }
  if (IsStartCurrentKind(kind)) {
    nominal *= 10;
    percent *= 0.1;
  }
}

}  // namespace

TEntry Entry(TEntryQuantity quantity, int kind, double value, double deviation) {
  TEntry entry;
  if (quantity == TEntryQuantity::Voltage)
    VoltagePair(kind, value, entry.Nominal, entry.Percent);
  else
    CurrentPair(kind, value, entry.Nominal, entry.Percent);
  entry.Output = value;
  if (deviation > 0) {
    // The row's "/x" is the percentage keyed with the row's value as the nominal.
    entry.Nominal = value;
    entry.Percent = deviation;
    entry.Output = value * deviation / 100;
  }
  return entry;
}

}  // namespace cu6804
