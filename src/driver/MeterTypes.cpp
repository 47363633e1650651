#include "driver/MeterTypes.h"

#include "driver/DeviceCatalogueFile.h"  // BuiltInCatalogueIdentifiers

namespace {

// Interface lists of Q48 rows 0..11; rows 12..23 repeat them.
const std::array<const char*, 12> Q48Interfaces = {
    "RS485", "2*RS485", "RS485, CAN", "RS485", "2*RS485", "RS485",
    "RS485", "2*RS485", "RS485, CAN", "RS485", "2*RS485", "CAN",
};

const std::array<const char*, MeterTypesQ56Count> Q56Interfaces = {
    "RS485", "2*RS485", "RS485, CAN", "RS485", "2*RS485", "RS485, CAN",
};

// Interface list of position index mod 10 within each of the sixteen Q64 blocks.
const std::array<const char*, 10> Q64Interfaces = {
    "RS485",
    "2*RS485",
    "RS485, CAN",
    "RS485, ETHERNET",
    "RS485, GSM",
    "2*RS485, ZIGBEE",
    "RS485, CAN, ZIGBEE",
    "RS485, ETHERNET, ZIGBEE",
    "RS485, GSM, ZIGBEE",
    "RS485, ZIGBEE",
};

const std::array<std::uint8_t, ImplementationsQ92Count> Q92Options = {
    0x08, 0x0A, 0x09, 0x8E, 0x42, 0x12, 0x52, 0x22, 0x62,  // rows 0..8
    0x88, 0x8A, 0x89, 0x8B, 0xC2, 0x92, 0xD2, 0xA2, 0xE2,  // rows 9..17
    0x08, 0x0A, 0x09, 0x0B, 0x0B,                          // rows 18..22
    0x88, 0x8A, 0x89, 0x8B, 0xC2, 0x92, 0xD2, 0xA2, 0xE2,  // rows 23..31
};

QString Q48InterfaceList(int row) {
  if (row < 24) return QString::fromLatin1(Q48Interfaces[static_cast<std::size_t>(row % 12)]);
  return QString::fromLatin1(row % 2 == 0 ? "2*RS485" : "RS485, CAN");
}

bool IsProfileRow(int row) {
  return (row >= 9 && row <= 17) || (row >= 23 && row <= 31);
}

struct TMeterTypeStore {
  std::array<TTypeSch, MeterTypesQ48Count> q48;
  std::array<TTypeSch, MeterTypesQ56Count> q56;
  std::array<TTypeSch, MeterTypesQ64Count> q64;
  std::array<ImplementationQ92, ImplementationsQ92Count> q92;
  std::array<QString, ProfileExecutionCodesCount> profileCodes;
  std::array<TFixedDesignation, Family2FixedCount> family2;
  QString q48Prefix;
  QString q64Prefix;
  QString q92Name;

  void Fill(const TCatalogueIdentifiers& ids) {
    for (int i = 0; i < MeterTypesQ48Count; ++i)
      q48[static_cast<std::size_t>(i)] =
          TTypeSch(0, i, ids.Q48Designations[static_cast<std::size_t>(i)], Q48InterfaceList(i));
    for (int i = 0; i < MeterTypesQ56Count; ++i)
      q56[static_cast<std::size_t>(i)] =
          TTypeSch(1, i, ids.Q56Designations[static_cast<std::size_t>(i)],
                   QString::fromLatin1(Q56Interfaces[static_cast<std::size_t>(i)]));
    for (int i = 0; i < MeterTypesQ64Count; ++i)
      q64[static_cast<std::size_t>(i)] =
          TTypeSch(2, i, ids.Q64Designations[static_cast<std::size_t>(i)],
                   QString::fromLatin1(Q64Interfaces[static_cast<std::size_t>(i % 10)]));
    std::size_t profile = 0;
    for (std::size_t i = 0; i < q92.size(); ++i) {
      q92[i] = ImplementationQ92{ids.ExecutionCodes[i], Q92Options[i], ids.ExecutionDesignations[i]};
      if (IsProfileRow(static_cast<int>(i))) profileCodes[profile++] = ids.ExecutionCodes[i];
    }
    family2 = ids.Family2Designations;
    q48Prefix = ids.Q48SeriesPrefix;
    q64Prefix = ids.Q64SeriesPrefix;
    q92Name = ids.Q92SeriesName;
  }
};

// Filled from the built-in copy on first use, so that no reader ever sees an empty catalogue, and
// refilled by every load of the data file.
TMeterTypeStore& Store() {
  static TMeterTypeStore store = [] {
    TMeterTypeStore s;
    s.Fill(BuiltInCatalogueIdentifiers());
    return s;
  }();
  return store;
}

}  // namespace

const std::array<TTypeSch, MeterTypesQ48Count>& MeterTypesQ48() {
  return Store().q48;
}
const std::array<TTypeSch, MeterTypesQ56Count>& MeterTypesQ56() {
  return Store().q56;
}
const std::array<TTypeSch, MeterTypesQ64Count>& MeterTypesQ64() {
  return Store().q64;
}
const std::array<ImplementationQ92, ImplementationsQ92Count>& ImplementationsQ92() {
  return Store().q92;
}
const std::array<QString, ProfileExecutionCodesCount>& ProfileExecutionCodes() {
  return Store().profileCodes;
}
const std::array<TFixedDesignation, Family2FixedCount>& Family2FixedDesignations() {
  return Store().family2;
}
const QString& Q48SeriesPrefix() {
  return Store().q48Prefix;
}
const QString& Q64SeriesPrefix() {
  return Store().q64Prefix;
}
const QString& Q92SeriesName() {
  return Store().q92Name;
}

void SetMeterTypeIdentifiers(const TCatalogueIdentifiers& ids) {
  Store().Fill(ids);
}
