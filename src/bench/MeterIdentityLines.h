#pragma once
// The lines a bench run logs about a meter it has identified: both the calibration and the
// verification runs show the operator the same record of what is on the bench.

#include <QStringList>

class TSchZovSc;

/// Execution code, factory number, nominal voltage, model and, where it applies, the meter's work
/// mode, one line each.
QStringList MeterIdentityLines(const TSchZovSc& meter);
