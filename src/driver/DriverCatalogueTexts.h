#pragma once
// The shared catalogue tables that the meter driver reads when it names what it requests and what it
// decodes: channel kinds, current-value descriptors, energy periods, months, weekdays, power-quality
// names and metering-chip register names. Higher layers read the same tables. Each exists once, is
// built before the first driver object and never changes.

#include <QString>
#include <array>

#include "protocol/DeviceCatalogueTables.h"  // TParamInf

/// Caption of every warning box of the program.
extern const QString WarningCaption;

/// Row = channel kind 0..6 of the channel properties.
extern const std::array<QString, 7> ChannelTypeNames;

/// Current values with parameter number N = 1..26 (protocol class 1): row N - 1.
extern const std::array<TParamInf, 26> InstantValueDescs;

/// Current values with parameter number N = 29..37 (symmetrical components and the angles between
/// the phase voltages): row N - 29. Parameters 27 and 28 have no row.
extern const std::array<TParamInf, 9> SymmetricalComponentDescs;

/// The caption of a descriptor followed by the suffix of its phase; a phase index outside 0..4 adds
/// nothing.
QString ParamCaptionWithPhase(const TParamInf& row);

/// Row = energy accumulation period 0..12.
extern const std::array<QString, 13> EnergyPeriodNames;

/// Lower-case month names, row = month - 1.
extern const std::array<QString, 12> MonthNames;

/// Weekday names, Sunday first: row = day type - 1 for the day types 1..7 of the tariff schedule.
extern const std::array<QString, 7> WeekdayNames;

/// The power-quality journals and daily-archive parameters 1..10: row = number - 1.
extern const std::array<QString, 10> PkeShortNames;

/// Captions of the ten current power-quality values, in the order the meter sends them.
extern const std::array<QString, 10> PkeValueCaptions;

/// Names of the metering-chip and service registers: register N is row N - 1 for N = 1..72 and
/// row N - 54 for N = 126..151.
extern const std::array<QString, 98> AdeRegisterNames;
