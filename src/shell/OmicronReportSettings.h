#pragma once
// Section "OmicronReports" of the settings file: where the OMICRON protocols go and which database
// receives the verification reports. Each key is written back only when the file held it.

#include <QString>

struct TSettingsSection;

struct TOmicronReportSettings {
  /// The protocols' root; each day's protocols go into a "dd_mm_yy" folder under it.
  QString ProtocolFolder;
  /// "QSQLITE" (a local file) or "QODBC" (a server through an ODBC driver).
  QString DbDriver;
  /// The folder of the SQLite database files.
  QString DbFolder;
  /// The ODBC driver's name.
  QString OdbcDriver;
  /// Further ODBC connection attributes, appended as the administrator wrote them.
  QString OdbcAttributes;
  /// Seconds a connection may take.
  int DbLoginTimeout = 15;
};

/// The settings in force (defaults until a settings file was read). Safe from any thread.
TOmicronReportSettings OmicronReportSettings();
void SetOmicronReportSettings(const TOmicronReportSettings& settings);
/// Back to no record held: the defaults, taken from the program folder of each moment they are asked
/// for. A record set from the defaults would keep naming the folder of the moment it was set.
void ResetOmicronReportSettings();
/// The defaults: ProgramFolder() + "/Poverka" for both folders, "QSQLITE", "FreeTDS", no attributes, 15 s.
TOmicronReportSettings DefaultOmicronReportSettings();

TSettingsSection OmicronReportSettingsSection();
