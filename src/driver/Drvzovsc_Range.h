#pragma once
// One refusal for argument values that do not fit the wire field they travel in: sending the
// truncated value would tell the meter something else than the caller asked for, so the
// operation stops before anything is sent.

#include <QString>
#include <cstdint>

class TDrvZOVSC;

/// "Значение вне допустимого диапазона: " + name + " = " + value.
QString OutOfRangeText(const QString& name, const QString& value);

/// Puts the refusal text into `message`, writes it as an error entry to the driver log and
/// returns 19, the driver's result for a refused argument.
int RefuseOutOfRange(TDrvZOVSC& driver, QString& message, const QString& name,
                     const QString& value);
int RefuseOutOfRange(TDrvZOVSC& driver, QString& message, const QString& name,
                     std::int64_t value);
