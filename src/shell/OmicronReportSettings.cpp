#include "shell/OmicronReportSettings.h"

#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ProcessRecords.h"
#include "platform/ProgramFolder.h"
#include "shell/SettingsFile.h"

namespace {

const QString OmicronReportsSection = QStringLiteral("OmicronReports");
const QString ProtocolFolderKey = QStringLiteral("ProtocolFolder");
const QString DbDriverKey = QStringLiteral("DbDriver");
const QString DbFolderKey = QStringLiteral("DbFolder");
const QString OdbcDriverKey = QStringLiteral("OdbcDriver");
const QString OdbcAttributesKey = QStringLiteral("OdbcAttributes");
const QString DbLoginTimeoutKey = QStringLiteral("DbLoginTimeout");

constexpr int DefaultLoginTimeout = 15;

// The report runs on a worker thread while the user-interface thread may read the settings file,
// so the record in force is guarded. Empty: the defaults, taken from the program folder of the
// moment.
struct THeldSettings {
  std::mutex Lock;
  std::optional<TOmicronReportSettings> Value;
};

THeldSettings& Held() {
  static THeldSettings held;
  return held;
}

/// Which keys the file held, so that only those are written back.
struct TKeysHeld {
  bool ProtocolFolder = false;
  bool DbDriver = false;
  bool DbFolder = false;
  bool OdbcDriver = false;
  bool OdbcAttributes = false;
  bool DbLoginTimeout = false;
};

}  // namespace

TOmicronReportSettings DefaultOmicronReportSettings() {
  TOmicronReportSettings settings;
  settings.ProtocolFolder = ProgramPath(QStringLiteral("Poverka"));
  settings.DbDriver = QStringLiteral("QSQLITE");
  settings.DbFolder = ProgramPath(QStringLiteral("Poverka"));
  settings.OdbcDriver = QStringLiteral("FreeTDS");
  settings.OdbcAttributes = QString();
  settings.DbLoginTimeout = DefaultLoginTimeout;
  return settings;
}

TOmicronReportSettings OmicronReportSettings() {
  THeldSettings& held = Held();
  std::lock_guard<std::mutex> guard(held.Lock);
  return held.Value ? *held.Value : DefaultOmicronReportSettings();
}

void SetOmicronReportSettings(const TOmicronReportSettings& settings) {
  THeldSettings& held = Held();
  std::lock_guard<std::mutex> guard(held.Lock);
  held.Value = settings;
}

void ResetOmicronReportSettings() {
  THeldSettings& held = Held();
  std::lock_guard<std::mutex> guard(held.Lock);
  held.Value.reset();
}

TSettingsSection OmicronReportSettingsSection() {
  auto keys = std::make_shared<TKeysHeld>();
  TSettingsSection section;
  section.Name = OmicronReportsSection;
  section.Read = [keys](const TSettingsFile& file) {
    const auto has = [&file](const QString& key) { return file.KeyExists(OmicronReportsSection, key); };
    *keys = {has(ProtocolFolderKey), has(DbDriverKey),       has(DbFolderKey),
             has(OdbcDriverKey),     has(OdbcAttributesKey), has(DbLoginTimeoutKey)};
    // A file without these keys leaves the defaults of each moment in force rather than holding
    // those of this one.
    if (!(keys->ProtocolFolder || keys->DbDriver || keys->DbFolder || keys->OdbcDriver ||
          keys->OdbcAttributes || keys->DbLoginTimeout)) {
      ResetOmicronReportSettings();
      return;
    }
    TOmicronReportSettings settings = DefaultOmicronReportSettings();
    settings.ProtocolFolder =
        file.ReadString(OmicronReportsSection, ProtocolFolderKey, settings.ProtocolFolder);
    settings.DbDriver = file.ReadString(OmicronReportsSection, DbDriverKey, settings.DbDriver);
    settings.DbFolder = file.ReadString(OmicronReportsSection, DbFolderKey, settings.DbFolder);
    settings.OdbcDriver = file.ReadString(OmicronReportsSection, OdbcDriverKey, settings.OdbcDriver);
    settings.OdbcAttributes =
        file.ReadString(OmicronReportsSection, OdbcAttributesKey, settings.OdbcAttributes);
    // A time-out of 0 means "wait without end" to an ODBC driver; the connection must give up.
    const int timeout = file.ReadInteger(OmicronReportsSection, DbLoginTimeoutKey, DefaultLoginTimeout);
    settings.DbLoginTimeout = timeout > 0 ? timeout : DefaultLoginTimeout;
    SetOmicronReportSettings(settings);
  };
  section.Write = [keys](TSettingsFile& file) {
    const TOmicronReportSettings settings = OmicronReportSettings();
    if (keys->ProtocolFolder)
      file.WriteString(OmicronReportsSection, ProtocolFolderKey, settings.ProtocolFolder);
    if (keys->DbDriver) file.WriteString(OmicronReportsSection, DbDriverKey, settings.DbDriver);
    if (keys->DbFolder) file.WriteString(OmicronReportsSection, DbFolderKey, settings.DbFolder);
    if (keys->OdbcDriver) file.WriteString(OmicronReportsSection, OdbcDriverKey, settings.OdbcDriver);
    if (keys->OdbcAttributes)
      file.WriteString(OmicronReportsSection, OdbcAttributesKey, settings.OdbcAttributes);
    if (keys->DbLoginTimeout)
      file.WriteInteger(OmicronReportsSection, DbLoginTimeoutKey, settings.DbLoginTimeout);
  };
  return section;
}

namespace {

[[maybe_unused]] const bool omicronReportSettingsRecord = RegisterProcessRecord({
    "the OMICRON report settings",
    TRecordSetter::Program,
    [] {
      THeldSettings& held = Held();
      std::lock_guard<std::mutex> guard(held.Lock);
      return !held.Value.has_value();
    },
    [] {
      ResetOmicronReportSettings();
    }});

}  // namespace
