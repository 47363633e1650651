// Meter identity bytes and device catalogue file bytes. The first 26 bytes are an identity as a
// meter might send it: every query must answer without crashing, with TS/TU counts inside their
// tables and a display text made of interface names only. The rest is a copy of the catalogue file:
// a copy the loader accepts must keep the rules the identity queries rely on, and the identity is
// queried again with it in force.
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "driver/DevInfo.h"
#include "driver/DeviceCatalogueFile.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void QueryAll(const TDevInfo& info) {
  const int family = info.GetFamily();
  Require(info.GetFamily() == family);
  info.IsKnownType();
  info.IsOptionCoded();
  info.HasLoadProfile();
  info.HasModificationQ();
  info.HasModificationT();
  info.GetFactoryNumber();
  info.GetSerialWithoutCode();
  Require(info.GetExecutionCode().size() <= 6);
  Require(info.GetActiveAccuracyClass() > 0 && info.GetReactiveAccuracyClass() > 0);
  Require(info.GetNominalVoltage() > 0 && info.GetNominalCurrent() > 0);
  info.GetPulseConstant();
  info.GetVerificationConstant(true);
  Require(info.GetTsInputCount() >= 0 && info.GetTsInputCount() <= 4);
  Require(info.GetTuOutputCount() >= 0 && info.GetTuOutputCount() <= 2);
  info.GetModelName();
  const QString display = InterfaceListToText(info.GetFeatureList());
  static const QStringList known{"RS485", "2*RS485", "CAN", "GSM", "ETHERNET", "ZIGBEE", "PLC", "RELAY"};
  if (!display.isEmpty())
    for (const QString& item : display.split(QStringLiteral(", "))) Require(known.contains(item));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < static_cast<std::size_t>(TDevInfo::Size)) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data);
  TDevInfo info;
  Require(info.Assign(QByteArray(bytes, TDevInfo::Size)));
  const TDevInfo delivered = info;
  QueryAll(info);

  TCatalogueIdentifiers ids;
  if (!ParseDeviceCatalogue(QByteArray(bytes + TDevInfo::Size, static_cast<qsizetype>(size) - TDevInfo::Size),
                            ids))
    return 0;
  for (std::size_t row = 0; row < ids.Q48Designations.size(); ++row) {
    const bool v220 = row <= 11 || (row >= 24 && row <= 27);
    Require(ids.Q48Designations[row].contains(QStringLiteral("-D-")) == v220);
  }
  for (const QString& text : ids.Q64Designations) Require(!text.contains(QStringLiteral("-D-")));
  for (const QString& code : ids.ExecutionCodes) Require(code.size() == 6);
  for (const QString& password : ids.DefaultPasswordTexts) Require(password.size() == 8);

  InstallDeviceCatalogue(ids);
  QueryAll(delivered);
  InstallDeviceCatalogue(BuiltInCatalogueIdentifiers());
  return 0;
}
