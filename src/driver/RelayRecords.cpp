#include "driver/RelayRecords.h"

#include <algorithm>

#include "driver/WireLe.h"
#include "platform/Win1251.h"

using namespace wirele;

std::array<std::uint8_t, TRelaySettings::Size> TRelaySettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU16(&b[OffTimeout], Timeout);
  std::copy(RouteMap.begin(), RouteMap.end(), b.begin() + OffRouteMap);
  return b;
}

TRelaySettings TRelaySettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TRelaySettings s;
  s.Timeout = U16(&bytes[OffTimeout]);
  std::copy_n(bytes.begin() + OffRouteMap, s.RouteMap.size(), s.RouteMap.begin());
  return s;
}

// The newer generation's relay time-out is 24 bits wide.
std::array<std::uint8_t, TRelaySettingsEx::Size> TRelaySettingsEx::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU24(&b[OffTimeout], Timeout);
  b[OffFlags] = Flags;
  std::copy(RouteMap.begin(), RouteMap.end(), b.begin() + OffRouteMap);
  return b;
}

TRelaySettingsEx TRelaySettingsEx::Decode(std::span<const std::uint8_t, Size> bytes) {
  TRelaySettingsEx s;
  s.Timeout = U24(&bytes[OffTimeout]);
  s.Flags = bytes[OffFlags];
  std::copy_n(bytes.begin() + OffRouteMap, s.RouteMap.size(), s.RouteMap.begin());
  return s;
}

std::array<std::uint8_t, TSchTransferInitiativeEthernetChParam::Size>
TSchTransferInitiativeEthernetChParam::Encode() const {
  std::array<std::uint8_t, Size> b{};
  std::copy(IP.begin(), IP.end(), b.begin() + OffIP);
  PutU16(&b[OffPort], Port);
  b[OffFlags] = Flags;
  return b;
}

TSchTransferInitiativeEthernetChParam TSchTransferInitiativeEthernetChParam::Decode(
    std::span<const std::uint8_t, Size> bytes) {
  TSchTransferInitiativeEthernetChParam s;
  std::copy_n(bytes.begin() + OffIP, s.IP.size(), s.IP.begin());
  s.Port = U16(&bytes[OffPort]);
  s.Flags = bytes[OffFlags];
  return s;
}

TInitiativePhones DecodeInitiativePhones(const TTransferInitiativeGsmBlock& block) {
  TInitiativePhones phones;
  for (std::size_t i = 0; i < gsm_initiative::Phones; ++i) {
    const auto* field = reinterpret_cast<const char*>(block.Bytes.data() + i * gsm_initiative::PhoneSize);
    const auto* end = std::find(field, field + gsm_initiative::PhoneSize, '\0');
    phones[i] = DecodeWin1251(field, end - field);
  }
  return phones;
}

QString RelayRouteText(const QString& head, const TRouteMap& map, TRelayItemForm form,
                       std::uint32_t timeout) {
  const QString crlf = QStringLiteral("\r\n");
  QString text = head;
  for (int n = 0; n < int(map.size()) * 8; ++n) {
    if ((map[std::size_t(n / 8)] & (1u << (n % 8))) == 0) continue;
    const QString item = QStringLiteral("Счетчик ") + QString::number(n);
    text += form == TRelayItemForm::ItemThenBreak ? item + crlf : crlf + item;
  }
  return text + QStringLiteral("Timeout = ") + QString::number(timeout);
}
