#include "model/Channelzovsc.h"

#include <algorithm>

#include "platform/Prompt.h"

TChannelZovSc::TChannelZovSc() = default;

TChannelZovSc::~TChannelZovSc() {
  // Meters go first and in order; the driver they point at outlives them.
  for (auto& meter : Meters) meter.reset();
  Meters.clear();
  // The driver closes as it goes: a channel being freed has nobody left to tell.
  Driver.OnNotify = nullptr;
}

TSchZovSc* TChannelZovSc::AddMeter(std::uint8_t address) {
  auto meter = std::make_unique<TSchZovSc>();
  meter->Address = address;
  meter->Driver = &Driver;
  Meters.push_back(std::move(meter));
  return Meters.back().get();
}

TSchZovSc* TChannelZovSc::FindMeterByAddress(std::uint8_t address) const {
  for (const auto& meter : Meters) {
    if (meter->Address == address) return meter.get();
  }
  return nullptr;
}

namespace {

void WarnAddressTaken(std::uint8_t address) {
  Prompt().Warn(QStringLiteral("Ошибка"), QStringLiteral("Счетчик с адресом ") + QString::number(address) +
                                             QStringLiteral(" уже используется в этом канале!"));
}

}  // namespace

bool TChannelZovSc::CheckAddressFree(std::uint8_t newAddress, std::uint8_t oldAddress, bool showMessage) const {
  if (newAddress == oldAddress || FindMeterByAddress(newAddress) == nullptr) return true;
  if (showMessage) WarnAddressTaken(newAddress);
  return false;
}

TSchZovSc* TChannelZovSc::FindMeterByAddressAndKey(std::uint8_t address, const QString& key) const {
  for (const auto& meter : Meters) {
    if (meter->Address != address) continue;
    if (meter->FirmwareMd5.isEmpty() || meter->FirmwareMd5.compare(key, Qt::CaseInsensitive) == 0)
      return meter.get();
  }
  return nullptr;
}

bool TChannelZovSc::CheckAddressAndKeyFree(std::uint8_t address, const QString& key, bool showMessage) const {
  if (FindMeterByAddressAndKey(address, key) == nullptr) return true;
  if (showMessage) WarnAddressTaken(address);
  return false;
}

bool TChannelZovSc::RemoveMeter(const TSchZovSc* meter) {
  auto it = std::find_if(Meters.begin(), Meters.end(), [meter](const auto& m) { return m.get() == meter; });
  if (it == Meters.end()) return false;
  Meters.erase(it);
  return true;
}
