#pragma once
// The Russian captions, names and message texts that many forms, reports and benches share, with the
// few numbers that belong beside them. Each table is built once before the first window and never
// changes. A reader turns a code from a meter or a file into a row only through a lookup below (or
// after testing the range itself), so that an unexpected code shows the fallback text, never garbage.
//
// The month, weekday, energy-period, channel-type and power-quality names that the driver reads are in
// driver/DriverCatalogueTexts.h; interface, access-level and GSM-mode names in protocol/.

#include <QString>
#include <array>
#include <cstdint>

#include "driver/DriverCatalogueTexts.h"  // WarningCaption

// --- Common message texts ---

/// Caption of the boxes that report a failed or cancelled energy request.
extern const QString EnergyRequestText;

// --- Calendar ---

/// Row = month 1..12; row 0 is the empty text and stands for any month outside 1..12.
extern const std::array<QString, 13> MonthNamesCapitalised;
/// The month's row, or the empty row 0 for a month outside 1..12.
const QString& MonthNameCapitalised(int month);

/// Row = season switch date-type code 0..5.
extern const std::array<QString, 6> SeasonChangeModes;

/// Rows 0..24 are the whole-hour offsets UTC-12 .. UTC+12; row 12 is Greenwich time.
extern const std::array<QString, 25> TimeZoneNames;
/// The row of a meter's zone given in minutes: 12 + minutes / 60, truncated toward zero (so -30 is
/// still Greenwich). The empty text for a zone beyond +-12 hours.
const QString& TimeZoneName(int minutes);

// --- Energy ---

/// The 38 energy items a meter display can show: rows 0, 1 the current-direction values, then four
/// blocks of nine (sum of tariffs, tariffs 1..8): active forward, active reverse, reactive forward,
/// reactive reverse.
extern const std::array<QString, 38> EnergyCaptions;
extern const std::array<QString, 38> EnergyShortCaptions;

/// Row = energy direction: 0 active forward, 1 active reverse, 2 reactive forward, 3 reactive reverse.
struct TEnergyDirectionNames {
  std::array<QString, 4> Long;   // "Активная прямая" ...
  std::array<QString, 4> Short;  // "A+" ...
};
extern const TEnergyDirectionNames EnergyDirectionNames;

/// Row = number of tariffs in use 0..8; row 0 "не определен".
extern const std::array<QString, 9> TariffCountNames;
/// The count's row, or row 0 for a count outside 0..8.
const QString& TariffCountName(int count);

/// Row = load-profile kind: 0 commercial, 1 technical, 2 losses.
extern const std::array<QString, 3> ProfileNames;

// --- Telemetry (TIT) and power quality (PKE) ---

/// Row = source code - 1 of a telemetry event, codes 1..14.
struct TTitValueNames {
  std::array<QString, 14> Long;
  std::array<QString, 14> Short;
};
extern const TTitValueNames TitValueNames;
/// The long name of a source code, or "Неизвестный журнал" for a code outside 1..14.
const QString& TitValueLongName(int sourceCode);
/// The short name of a source code, or the empty text for a code outside 1..14.
const QString& TitValueShortName(int sourceCode);

/// Row = bit 0..11 of the cause word of a telemetry event.
extern const std::array<QString, 12> PkeEventCauses;

/// The texts of one state bit: ClearText when the bit is 0, SetText when it is 1.
struct TStrShortStateEvent {
  QString ClearText;
  QString SetText;
};
/// Row = bit 0..4 of the phase-state word of a telemetry event with source code 13.
extern const std::array<TStrShortStateEvent, 5> StateBitTexts;

/// Row = averaged quantity 0..4, with the unit label of the same row.
extern const std::array<QString, 5> AveragedValueCaptions;
extern const std::array<QString, 5> AveragedValueUnits;

/// Averaging and event intervals in seconds, in list order.
extern const std::array<QString, 23> IntervalChoices;
/// The row whose number equals the seconds, or -1 when none does.
int IntervalChoiceRow(int seconds);

/// [journal row of PkeShortNames 0..9][column 0..4] of the power-quality journal tables.
extern const std::array<std::array<QString, 5>, 10> PkeJournalColumnCaptions;

// --- Channels and interfaces ---

/// Row = channel type 0..6: the unit after a channel's speed (empty for Ethernet).
extern const std::array<QString, 7> BaudRateCaptions;
/// Serial speeds in list order; the calibration's speed code is row + 1.
extern const std::array<std::int32_t, 10> SerialBaudRates;
/// CAN speeds (kbit/s); row = CAN speed code.
extern const std::array<std::int32_t, 9> CanBaudRates;
/// The row of a serial speed, or -1 when the table has none.
int SerialBaudRateRow(std::int32_t speed);

/// The name of interface code 0..6 (protocol's InterfaceNames), or "Неизвестный интерфейс".
const QString& InterfaceNameText(int code);

// --- Meter state word (current-values parameter 26) ---

/// [bit 0..31]: Set when the bit is 1, Clear when it is 0; an empty text is not reported.
struct TStatusBitTexts {
  std::array<QString, 32> Set;
  std::array<QString, 32> Clear;
};
extern const TStatusBitTexts StatusBitTexts;

// --- Phases and the vector diagram ---

/// Row = phase 0..2.
extern const std::array<QString, 3> PhaseLetters;
/// [row][phase A, B, C] in the bench's mask layout (bits 0..2 voltages, 3..5 currents): row 0 voltage
/// and current, row 1 current only, row 2 voltage only.
extern const std::array<std::array<std::uint8_t, 3>, 3> PhaseMasks;
/// Reference directions of phases A, B, C in radians (90, 330 and 210 degrees).
extern const std::array<double, 3> PhaseReferenceAngles;
/// The angle between phase vectors, 2*pi/3.
extern const double PhaseAngleStep;

/// A colour as 8-bit red, green and blue.
struct TRgbColour {
  std::uint8_t Red;
  std::uint8_t Green;
  std::uint8_t Blue;
  friend bool operator==(const TRgbColour&, const TRgbColour&) = default;
};
/// Row = phase A, B, C.
extern const std::array<TRgbColour, 3> VoltagePhaseColours;
extern const std::array<TRgbColour, 3> CurrentPhaseColours;

// --- Files, versions and other constants ---

/// Row 0: the tag the meter data file writer puts first; rows 1..7 the tags the reader knows, newest
/// first.
extern const std::array<QString, 8> DataFileVersionTags;
/// The document the XML load-profile exports start from (three lines joined by CR LF, no final break).
extern const QString EmptyDeviceXml;
/// Row = connection scheme 0 or 1.
extern const std::array<QString, 2> WiringSchemeNames;
/// The scheme's row, or "Неизвестно" for a scheme outside 0..1.
const QString& WiringSchemeName(int scheme);
/// Captions of columns 0..4 of the SMS notification grid.
extern const std::array<QString, 5> TsModuleCaptions;

/// The lowest device test version from which a family-2 meter supports SMS notifications.
struct TDeviceVersion {
  int Major;
  int Minor;
};
extern const TDeviceVersion SmsMinDeviceTestVersion;
/// True when the device test version major.minor is SmsMinDeviceTestVersion or later.
bool IsSmsDeviceVersion(int major, int minor);

/// Seconds in a day, for turning a clock error over an interval into seconds per day.
extern const double SecondsPerDay;
