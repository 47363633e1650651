#pragma once
// The settings file "zovconf.ini" beside the program: read whole once at start-up by
// TMainForm::LoadSettings and rebuilt from nothing at close by TMainForm::FormClose, which writes
// it to a temporary file (owner-only, 0600) and renames it over the old one.
//
// How a section owner reads and writes its section
// ------------------------------------------------
// - Reading: take the values with the Read... calls below. A missing key gives the default; a key
//   present with an empty value gives the empty text (ReadString) and the default for numbers,
//   flags and dates. Nothing here throws on the content of the file.
// - Writing: call the Write... calls in the order the keys should stand. Sections appear in the
//   order of their first written key, keys in the order written. Never build "key=value" text by
//   hand: WriteString turns every line break into a blank, and WriteMultiLineText keeps a text of
//   several lines as the key and its "Line2", "Line3", ... keys.
// - A record names each of its keys once, with its default, in a TSettingsExchange list
//   (SettingsExchange.h): the same list reads it at start-up and writes it at close.
// - Dates are always written "dd.MM.yyyy" (+ " H:mm:ss" when the time of day is not 0) and read in
//   that form first, whatever the locale.
//
// Owners outside the main window
// ------------------------------
// - A unit that keeps sections at fixed places of the two passes implements TSettingsPart and is
//   handed to the main window in THostedPanels::SettingsParts (the program entry fills it). Its
//   ReadSettings and WriteSettings run once for every step below, in the order of the list; a part
//   does nothing for a step that is not its own.
// - A section of a lower layer that lives apart from the others (the COM map, the service access
//   codes) is a TSettingsSection in the main window's SettingsSections: read right after the file is
//   opened (before the channels are built) and written after "BaseImplementation".
// - A section that nobody reads and writes is gone after the next close.
//
// TMainForm::LoadSettings, in this order:
//   1. open the file (a missing file reads as empty; one that exists but cannot be read throws);
//      the registered sections (TSettingsSection) are read;
//   2. "MainPar": window, folders, switches;      3. "MainQueryPar";
//   4. "MainPar": the channel tree and meters;
//   5. TSettingsReadStep::VklReport               ("VklReport")
//   6. the channel list's EnsureBenchNode;
//   7. TSettingsReadStep::BenchSections           ("CU6804", "CUManage", "CU")
//   8. "PowerEnergeForReport", "LdSchPrm", "VariabilisParametris", "InterConnectParam",
//      "GroupOperParam";
//   9. TSettingsReadStep::NoBenchFlag             (the bench form's no-bench flag)
//  10. "BaseImplementation";
//  11. TSettingsReadStep::CU7009AndBenchDevice    ("CU7009", then the current bench device)
//
// TMainForm::FormClose, after closing every channel, writes in this order:
//   "MainPar" (window keys, "WindowState" first), "MainQueryPar", "MainPar" (channel tree),
//   TSettingsWriteStep::BenchSections             ("CU6804", "CUManage", "CU7009")
//   TSettingsWriteStep::VklReport                 ("VklReport")
//   "PowerEnergeForReport",
//   TSettingsWriteStep::BenchCU                   ("CU")
//   "LdSchPrm", "VariabilisParametris", "InterConnectParam", "GroupOperParam",
//   "BaseImplementation", then the registered sections; and saves the file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/IniFile.h"

/// A settings file that exists but cannot be read. Start-up stops with its message.
class ESettingsFileError : public std::runtime_error {
 public:
  explicit ESettingsFileError(const QString& message);
  QString Message() const;
};

class TSettingsFile {
 public:
  /// The section of the window, its folders and switches, and of the channel tree.
  inline static const QString MainParSection = QStringLiteral("MainPar");

  /// The settings file of this program: the program folder, "/", and the program file's name with
  /// its extension replaced by ".ini" (appended when it has none).
  static QString DefaultPath();

  /// Reads the file at `path` whole. A missing file reads as empty. Throws ESettingsFileError
  /// ("Не удалось прочитать файл настроек " + path + ": " + reason) when it exists but cannot be
  /// read (a folder in its place, no permission).
  static TSettingsFile Load(const QString& path);
  /// An empty file that will be written to `path`; nothing on disk changes until Save.
  static TSettingsFile Fresh(const QString& path);
  /// The file as if `bytes` had been read from `path` (tests and fuzzing).
  static TSettingsFile FromBytes(const QString& path, const QByteArray& bytes);

  QString Path() const { return FilePath; }

  // ---- Reading. ----
  bool SectionExists(const QString& section) const;
  bool KeyExists(const QString& section, const QString& key) const;
  /// The text after "=", blanks trimmed; the default only when the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  /// Decimal, or hexadecimal after "0x", "0X" or "$"; the default for anything else.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  /// An integer, true when not 0; the default for anything else ("true" included).
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  /// The fixed form "dd.MM.yyyy[ H:mm:ss]" (one- or two-digit hour), else the system locale's short
  /// date with or without its time; the default for a missing key, an empty value or anything else.
  TDateTime ReadDate(const QString& section, const QString& key, TDateTime defaultValue) const;
  /// A text written by WriteMultiLineText: the key's line, then the lines of key + "Line2",
  /// key + "Line3", ... up to the first missing number, joined with CR LF. The default only when
  /// the key itself is missing.
  QString ReadMultiLineText(const QString& section, const QString& key, const QString& defaultValue) const;
  /// The names of the sections, in file order.
  QStringList Sections() const;
  /// The names of the keys of a section, in file order.
  QStringList SectionKeys(const QString& section) const;

  // ---- Writing. ----
  /// The text as it stands; every line break (CR LF, CR or LF) becomes one blank.
  void WriteString(const QString& section, const QString& key, const QString& value);
  /// Decimal, a minus sign first when negative.
  void WriteInteger(const QString& section, const QString& key, int value);
  /// "1" or "0".
  void WriteBool(const QString& section, const QString& key, bool value);
  /// "dd.MM.yyyy", then " H:mm:ss" when the time of day is not 0. Date 0 is "30.12.1899".
  void WriteDate(const QString& section, const QString& key, TDateTime value);
  /// The first line under `key`, each further line k (2, 3, ...) right after it under
  /// key + "Line" + k. A text without line breaks is one plain key.
  void WriteMultiLineText(const QString& section, const QString& key, const QString& value);

  /// Writes the whole file to a temporary file in the same folder, owner-only (0600), and renames it
  /// over the old one. False with the reason in *error; the old file then stays as it was.
  bool Save(QString* error = nullptr) const;

  /// The bytes Save writes (Windows-1251, CR LF, one empty line after each section).
  QByteArray Bytes() const;

 private:
  explicit TSettingsFile(const QString& path);
  QString FilePath;
  TMemIniFile Ini;
};

// ---- Sections that owners outside the main window keep. ----

/// A section of a lower layer (the COM map, the service access codes): read right after the file
/// is opened, written after "BaseImplementation".
struct TSettingsSection {
  QString Name;
  std::function<void(const TSettingsFile& file)> Read;
  std::function<void(TSettingsFile& file)> Write;
};

/// The places of TMainForm::LoadSettings where parts owned elsewhere read (see the list above).
enum class TSettingsReadStep { VklReport, BenchSections, NoBenchFlag, CU7009AndBenchDevice };
/// The places of TMainForm::FormClose where parts owned elsewhere write (see the list above).
enum class TSettingsWriteStep { BenchSections, VklReport, BenchCU };

/// A unit that keeps sections at fixed places of the two passes (the commissioning record, the
/// bench form). Handed to the main window in THostedPanels::SettingsParts.
class TSettingsPart {
 public:
  virtual ~TSettingsPart() = default;
  /// Called once for every read step, in order; does nothing for a step that is not its own.
  virtual void ReadSettings(TSettingsReadStep step, const TSettingsFile& file) = 0;
  /// Called once for every write step, in order; does nothing for a step that is not its own.
  virtual void WriteSettings(TSettingsWriteStep step, TSettingsFile& file) = 0;
};
