#pragma once
// Small functions that turn meter values into the texts panels, reports and bench logs show, parse an
// IPv4 address a user typed and check a save folder before a file is written. They keep no state.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "platform/Clock.h"  // TDateTime

class TDevInfo;

/// "1" or "0" for the voltage bits 0, 1, 2 of a bench phase mask (phase A first).
QString VoltagePhaseMaskToText(int mask);
/// "1" or "0" for the current bits 3, 4, 5 of a bench phase mask.
QString CurrentPhaseMaskToText(int mask);
/// '1' for bench test kinds 0..7 and 10..13, else '0' (a negative kind included).
QChar BenchTestKindDigit(std::int32_t kind);

/// The non-empty texts of the state word's bits 0..31 (set or clear text by the bit), joined by "; ";
/// each is also added to lines when given. Bit 0 always has a text.
QString StatusWordToText(QStringList* lines, std::uint32_t word);

/// The direction of the vector (x, y) in whole degrees, -180..180 ("0" for the null vector).
QString VectorAngleToText(double x, double y);
/// The vector's angle measured back from the reference direction of phase 0..2 (A..C), 0..2*pi; the
/// null vector gives the reference itself. 0 for a phase outside 0..2.
double PhaseAngleRadians(int phase, double x, double y);
/// PhaseAngleRadians in degrees.
double PhaseAngleDegrees(int phase, double x, double y);
/// The angle with its load character: capacitive ("° C") above 120 and below 300 degrees, otherwise
/// inductive ("° L"), as a whole number of degrees.
QString LoadAngleText(double degrees);
/// LoadAngleText of PhaseAngleDegrees.
QString PhaseAngleToText(int phase, double x, double y);

/// The text without its space characters (0x20).
QString StripSpaces(const QString& text);
/// True when the text (spaces ignored) is four decimal numbers 0..255 joined by "."; bytes[0] is the
/// first number. On failure the bytes stored before it stay.
bool ParseIPv4(const QString& text, std::array<std::uint8_t, 4>& bytes);

/// The caption of energy period 0..36: rows of EnergyPeriodNames for 0..12, then "За месяц " or
/// "На начало месяца " with a month name. The empty text outside 0..36.
QString EnergyPeriodCaption(int period);
/// "По сумме тарифов" for 8, "Тариф " + (index + 1) for 0..7, the empty text otherwise.
QString TariffCaption(int index);

/// The production date as shown: for a family-7 meter the capitalised month name and the year of the
/// date ("Май 2023", whatever the short date format), for the others the date in the short date format.
QString ProductionDateToText(const TDevInfo& info, TDateTime date);

/// True when a file may be written at path: the path is not empty and the folder before its last
/// "/" or "\" is an existing directory the user can write to (a path without a folder is not
/// checked). A failure is shown in a warning box.
bool CheckSaveFolder(const QString& path);
