#pragma once
// One communication channel: its meter driver, its meter objects and its node in the channel tree.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"

class TChannelTreeNode;

class TChannelZovSc {
 public:
  /// No meters; the driver starts closed.
  TChannelZovSc();
  /// Frees every meter in order, then closes and frees the driver.
  ~TChannelZovSc();
  TChannelZovSc(const TChannelZovSc&) = delete;
  TChannelZovSc& operator=(const TChannelZovSc&) = delete;

  /// The meters in order of adding, owned.
  std::vector<std::unique_ptr<TSchZovSc>> Meters;
  TDrvZOVSC Driver;
  /// The channel's node in the tree ("Канал N"), through which opening and closing update its
  /// icon; null while the list has no tree.
  TChannelTreeNode* Node = nullptr;

  /// A new meter talking through this channel's driver at `address`; no uniqueness check.
  TSchZovSc* AddMeter(std::uint8_t address);
  /// The first meter with the address; null when none.
  TSchZovSc* FindMeterByAddress(std::uint8_t address) const;
  TSchZovSc* GetMeterByAddress(std::uint8_t address) const { return FindMeterByAddress(address); }
  /// True when `newAddress` equals `oldAddress` or no meter holds it; else false, after a warning
  /// when `showMessage` is set.
  bool CheckAddressFree(std::uint8_t newAddress, std::uint8_t oldAddress, bool showMessage) const;
  /// The first meter with the address whose software check sum is unknown or equals `key`
  /// (case-insensitive); null when none.
  TSchZovSc* FindMeterByAddressAndKey(std::uint8_t address, const QString& key) const;
  /// False (after a warning when `showMessage` is set) when FindMeterByAddressAndKey finds a meter.
  bool CheckAddressAndKeyFree(std::uint8_t address, const QString& key, bool showMessage) const;
  int GetMeterCount() const { return static_cast<int>(Meters.size()); }
  /// Frees the meter and removes it; false when it is not one of this channel's.
  bool RemoveMeter(const TSchZovSc* meter);
};
