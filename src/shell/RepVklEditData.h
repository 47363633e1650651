#pragma once
// The commissioning-protocol input of a metering point, one record per run inside the main
// window. The settings file fills it at start-up and writes it back at close; only the
// commissioning input form changes it in between, when the user confirms the form.
//
// A date is the platform's date-time value (days since 30 December 1899, the fraction being the
// time of day); 0 means no date. Readings, classes, ranges and ratios are texts, kept as entered.

#include <QString>
#include <array>

#include "platform/Clock.h"

/// One reference instrument used for the measurements.
struct TControlNData {
  QString Name;
  QString Type;
  /// Factory number.
  QString PlantID;
  /// Date of state verification.
  TDateTime DataPover = 0;
  /// Measuring range.
  QString Band;
  /// Resolution.
  QString Resolving;
  /// Permissible error.
  QString Infelicity;

  friend bool operator==(const TControlNData&, const TControlNData&) = default;
};

/// One meter removed from the metering point.
struct TCountOffData {
  QString CountType;
  /// Factory number and year of manufacture.
  QString PlantIDDt;
  /// Accuracy class for active energy.
  QString ClassA;
  /// Accuracy class for reactive energy.
  QString ClassR;
  /// Time of disconnection.
  TDateTime TimeCountOff = 0;
  /// Readings A+, A-, R+, R- at disconnection.
  QString PowerAPlus;
  QString PowerAMin;
  QString PowerRPlus;
  QString PowerRMin;
  /// Date of state verification.
  TDateTime DataPover = 0;

  friend bool operator==(const TCountOffData&, const TCountOffData&) = default;
};

/// One current transformer of the metering point.
struct TTransfCurrentData {
  QString TransfType;
  /// Factory number.
  QString PlantID;
  QString ClassPrecision;
  /// Transformation ratio.
  QString KoefTransf;
  /// Load resistance.
  QString Resistance;
  /// Date of state verification.
  TDateTime DataPover = 0;

  friend bool operator==(const TTransfCurrentData&, const TTransfCurrentData&) = default;
};

/// Everything the user entered for the commissioning protocol. Empty and zero until the settings
/// are loaded.
struct TRepVklEditData {
  static constexpr int ControlCount = 3;
  static constexpr int CountOffCount = 2;
  static constexpr int TransfCurrentCount = 3;

  /// Executor; may hold line breaks.
  QString Doer;
  /// Customer; may hold line breaks.
  QString Customer;
  /// Name and number of the object.
  QString NameObject;
  /// Name and number of the connection.
  QString NameConnect;
  /// Mounting organisation, name and address.
  QString MountingOrg;
  /// Purpose of the tests and measurements.
  QString Goal;
  /// The rules the tests follow.
  QString TestProtocol;
  /// Climatic conditions of the tests.
  QString Climate;
  std::array<TControlNData, ControlCount> CntrData;
  std::array<TCountOffData, CountOffCount> CntOffData;
  /// Date of verification of the installed meter.
  TDateTime IUSData = 0;
  /// Voltage transformers (type, ratio).
  QString TransfVoltage;
  std::array<TTransfCurrentData, TransfCurrentCount> TCD;
  /// Insulation resistance of the secondary current and voltage circuits.
  QString Resistance;
  /// Conformity with the current transformers.
  bool MapResist = false;
  /// Phase sequence: direct (true) or reverse.
  bool PhaseDirect = false;
  /// Conclusion; may hold line breaks.
  QString Conclusion;
  /// Head of the measuring crew: position and full name.
  QString MasterD;
  QString MasterF;
  /// Crew member: position and full name.
  QString MemberD;
  QString MemberF;
  /// When the user confirmed the input form.
  TDateTime DtMeasure = 0;
  /// Head of the electrical laboratory: date and full name.
  TDateTime ChiefDt = 0;
  QString ChiefF;
  /// The chosen connection-scheme picture as its list entry (sub-folder, backslash, file name,
  /// relative to the schemes folder); empty when none.
  QString ImageShemaFile;

  friend bool operator==(const TRepVklEditData&, const TRepVklEditData&) = default;
};
