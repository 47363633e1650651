#pragma once
// The device catalogue: which meter models exist, which interfaces each has, and which options each
// execution of the newest series (family 7) carries. The row counts, interface lists and option bytes
// are part of the program; the designations, execution codes, series prefixes and names are the
// maker's identifiers and come from the data file (DeviceCatalogueFile.h). Until the data file is
// loaded the tables hold the copy built into the program.
//
// The tables are filled once before the first window and read from the user-interface thread only.
// A reload (start-up, tests) refills them in place, so references to rows stay valid.

#include <QString>
#include <array>
#include <cstdint>

/// One meter type: a row of one of the three meter-type tables.
struct TTypeSch {
  TTypeSch() = default;
  TTypeSch(int group, int index, const QString& designation, const QString& interfaces)
      : Group(group), Index(index), Designation(designation), Interfaces(interfaces) {}

  int Group = 0;        // 0 MeterTypesQ48, 1 MeterTypesQ56, 2 MeterTypesQ64
  int Index = 0;        // position in its table = the type index byte of the identity
  QString Designation;  // model designation shown to the user
  QString Interfaces;   // "RS485", "2*RS485", "CAN", "GSM", "ETHERNET", "ZIGBEE" joined by ", "
};

/// Option bits of an execution of the newest series.
namespace ImplementationOption {
inline constexpr std::uint8_t Voltage57 = 0x01;  // clear: 220 V
inline constexpr std::uint8_t Current5A = 0x02;  // clear: 1 A
inline constexpr std::uint8_t Relay = 0x04;
inline constexpr std::uint8_t Rs485 = 0x08;
inline constexpr std::uint8_t ZigBeeMask = 0x30;  // a two-bit variant; any non-zero value is ZigBee
inline constexpr std::uint8_t Plc = 0x40;
inline constexpr std::uint8_t Profile = 0x80;  // kept, never read: ProfileExecutionCodes decides
}  // namespace ImplementationOption

/// One execution code of the newest series (family 7).
struct ImplementationQ92 {
  QString Code;  // six decimal digits: the first six characters of the factory number
  std::uint8_t Options = 0;
  QString Designation;
};

/// A family-2 execution code that names a device of its own, whatever the identity's other bytes say.
struct TFixedDesignation {
  QString Code;
  QString Designation;
};

inline constexpr int MeterTypesQ48Count = 32;
inline constexpr int MeterTypesQ56Count = 6;
inline constexpr int MeterTypesQ64Count = 160;
inline constexpr int ImplementationsQ92Count = 32;
inline constexpr int ProfileExecutionCodesCount = 18;
inline constexpr int Family2FixedCount = 6;
inline constexpr int DefaultPasswordCount = 2;

/// The maker's identifiers, as the data file gives them.
struct TCatalogueIdentifiers {
  QString Q48SeriesPrefix;  // class-0.5 Q48 designations hold it followed by "05-", class 0.2 by "02-"
  QString Q64SeriesPrefix;  // begins the designations assembled for option-coded family-2 meters
  QString Q92SeriesName;    // model name of a family-7 meter whose execution code is not known
  std::array<QString, MeterTypesQ48Count> Q48Designations;
  std::array<QString, MeterTypesQ56Count> Q56Designations;
  std::array<QString, MeterTypesQ64Count> Q64Designations;
  std::array<QString, ImplementationsQ92Count> ExecutionCodes;
  std::array<QString, ImplementationsQ92Count> ExecutionDesignations;
  std::array<TFixedDesignation, Family2FixedCount> Family2Designations;
  std::array<QString, DefaultPasswordCount> DefaultPasswordTexts;  // never logged
};

/// Group 0: family 0 and every family code other than 1, 2 and 7.
const std::array<TTypeSch, MeterTypesQ48Count>& MeterTypesQ48();
/// Group 1: family 1.
const std::array<TTypeSch, MeterTypesQ56Count>& MeterTypesQ56();
/// Group 2: families 2 and 7.
const std::array<TTypeSch, MeterTypesQ64Count>& MeterTypesQ64();
/// The built-in execution-code table. TDevInfo does not read it directly but through the
/// execution-code table provider (ExecutionCodeTable.h), which serves these rows by default.
const std::array<ImplementationQ92, ImplementationsQ92Count>& ImplementationsQ92();
/// The codes of ImplementationsQ92 rows 9..17 and 23..31, in row order: meters that keep a load
/// profile. Row 3 carries the profile option bit but is not listed, and has no profile.
const std::array<QString, ProfileExecutionCodesCount>& ProfileExecutionCodes();
/// The six family-2 codes whose model name is fixed.
const std::array<TFixedDesignation, Family2FixedCount>& Family2FixedDesignations();
const QString& Q48SeriesPrefix();
const QString& Q64SeriesPrefix();
const QString& Q92SeriesName();

/// Refills the tables above from the given identifiers (the loader calls it; the identifiers are
/// checked there).
void SetMeterTypeIdentifiers(const TCatalogueIdentifiers& ids);
