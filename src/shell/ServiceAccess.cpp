#include "shell/ServiceAccess.h"

#include <memory>

#include "model/Baseschzovsc.h"
#include "platform/ProcessRecords.h"
#include "shell/SettingsFile.h"

namespace {

const QString ServiceAccessSection = QStringLiteral("ServiceAccess");
const QString ServicePasswordKey = QStringLiteral("ServicePassword");
const QString TechnologicalCodeKey = QStringLiteral("TechnologicalCode");
const QString ReprogrammingCodeKey = QStringLiteral("ReprogrammingCode");
const QString ZigBeeSampleKeyKey = QStringLiteral("ZigBeeSampleKey");

QString& TechnologicalCodeSetting() {
  static QString code = QLatin1String(DefaultTechnologicalCode);
  return code;
}

QString& ReprogrammingCodeSetting() {
  static QString code = QLatin1String(DefaultReprogrammingCode);
  return code;
}

QString& ZigBeeSampleKeySetting() {
  static QString key = QLatin1String(DefaultZigBeeSampleKey);
  return key;
}

/// Which keys the file held; only those are written back.
struct THeld {
  bool ServicePassword = false;
  bool TechnologicalCode = false;
  bool ReprogrammingCode = false;
  bool ZigBeeSampleKey = false;
};

/// The stored value when the key is there and not empty.
bool ReadSecret(const TSettingsFile& file, const QString& key, QString& value) {
  if (!file.KeyExists(ServiceAccessSection, key)) return false;
  const QString stored = file.ReadString(ServiceAccessSection, key, QString());
  if (!stored.isEmpty()) value = stored;
  return true;
}

}  // namespace

QString TechnologicalCode() {
  return TechnologicalCodeSetting();
}

QString ReprogrammingCode() {
  return ReprogrammingCodeSetting();
}

QString ZigBeeSampleKey() {
  return ZigBeeSampleKeySetting();
}

void ResetServiceAccess() {
  TechnologicalCodeSetting() = QLatin1String(DefaultTechnologicalCode);
  ReprogrammingCodeSetting() = QLatin1String(DefaultReprogrammingCode);
  ZigBeeSampleKeySetting() = QLatin1String(DefaultZigBeeSampleKey);
  SetServicePassword(QLatin1String(DefaultServicePassword));
}

TSettingsSection ServiceAccessSettingsSection() {
  auto held = std::make_shared<THeld>();
  TSettingsSection section;
  section.Name = ServiceAccessSection;
  section.Read = [held](const TSettingsFile& file) {
    QString password = GetServicePassword();
    held->ServicePassword = ReadSecret(file, ServicePasswordKey, password);
    SetServicePassword(password);
    held->TechnologicalCode = ReadSecret(file, TechnologicalCodeKey, TechnologicalCodeSetting());
    held->ReprogrammingCode = ReadSecret(file, ReprogrammingCodeKey, ReprogrammingCodeSetting());
    held->ZigBeeSampleKey = ReadSecret(file, ZigBeeSampleKeyKey, ZigBeeSampleKeySetting());
  };
  section.Write = [held](TSettingsFile& file) {
    if (held->ServicePassword)
      file.WriteString(ServiceAccessSection, ServicePasswordKey, GetServicePassword());
    if (held->TechnologicalCode)
      file.WriteString(ServiceAccessSection, TechnologicalCodeKey, TechnologicalCodeSetting());
    if (held->ReprogrammingCode)
      file.WriteString(ServiceAccessSection, ReprogrammingCodeKey, ReprogrammingCodeSetting());
    if (held->ZigBeeSampleKey)
      file.WriteString(ServiceAccessSection, ZigBeeSampleKeyKey, ZigBeeSampleKeySetting());
  };
  return section;
}

namespace {

[[maybe_unused]] const bool serviceAccessRecord = RegisterProcessRecord({
    "the service access codes",
    TRecordSetter::Program,
    [] {
      return TechnologicalCode() == QLatin1String(DefaultTechnologicalCode) &&
             ReprogrammingCode() == QLatin1String(DefaultReprogrammingCode) &&
             ZigBeeSampleKey() == QLatin1String(DefaultZigBeeSampleKey);
    },
    [] {
      ResetServiceAccess();
    }});

}  // namespace
