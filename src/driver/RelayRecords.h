#pragma once
// Relaying of frames into the meter's RS-485-1, ZigBee and PLC channels and initiative transfer
// (CONN parameters 9, 10, 14, 15, 18, 21, 22, 23): the records, their byte-exact encodings and
// the result lines of their reads.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/// The relay address map: bit n (bit n mod 8 of byte n div 8) selects meter address n; bit 0 is
/// the transparent data stream, bit 255 broadcast frames.
using TRouteMap = std::array<std::uint8_t, 32>;
inline constexpr int RouteTransparentBit = 0;
inline constexpr int RouteBroadcastBit = 255;

/// Relay settings of the older generation (parameters 9 and 10).
struct TRelaySettings {
  static constexpr std::size_t Size = 34;
  static constexpr std::size_t OffTimeout = 0, OffRouteMap = 2;
  /// The widest time-out the 16-bit field carries.
  static constexpr std::uint32_t MaxTimeout = 0xFFFF;

  std::uint16_t Timeout = 0;  ///< ms
  TRouteMap RouteMap{};

  std::array<std::uint8_t, Size> Encode() const;
  static TRelaySettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TRelaySettings::OffRouteMap + std::tuple_size_v<TRouteMap> == TRelaySettings::Size);

/// Relay settings of the newer generation (parameters 14, 15) and of the PLC channel (18).
struct TRelaySettingsEx {
  static constexpr std::size_t Size = 36;
  static constexpr std::size_t OffTimeout = 0, OffFlags = 3, OffRouteMap = 4;
  /// The widest time-out the 24-bit field carries.
  static constexpr std::uint32_t MaxTimeout = 0xFFFFFF;

  std::uint32_t Timeout = 0;  ///< ms, 24 bits on the wire
  std::uint8_t Flags = 0;     ///< bit 0 relaying with collisions; the others carried as a byte
  TRouteMap RouteMap{};

  std::array<std::uint8_t, Size> Encode() const;
  static TRelaySettingsEx Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TRelaySettingsEx::OffRouteMap + std::tuple_size_v<TRouteMap> == TRelaySettingsEx::Size);

// The 36-byte record of each relayed channel as its own type, so that one channel's settings cannot
// be stored in another channel's place unnoticed. A new record has its header (time-out and flags)
// cleared; the address map keeps its value-initialised state. A decoded record is taken over
// explicitly through the converting constructor.

/// Relay into RS-485-1 (parameter 14).
struct TRelayToRs485SettingsEx : TRelaySettingsEx {
  TRelayToRs485SettingsEx() {
    Timeout = 0;
    Flags = 0;
  }
  explicit TRelayToRs485SettingsEx(const TRelaySettingsEx& settings) : TRelaySettingsEx(settings) {}
};

/// Relay into ZigBee (parameter 15).
struct TRelayToZigBeeSettingsEx : TRelaySettingsEx {
  TRelayToZigBeeSettingsEx() {
    Timeout = 0;
    Flags = 0;
  }
  explicit TRelayToZigBeeSettingsEx(const TRelaySettingsEx& settings) : TRelaySettingsEx(settings) {}
};

/// Relay into the PLC channel (parameter 18).
struct TRelayToPlcSettingsEx : TRelaySettingsEx {
  TRelayToPlcSettingsEx() {
    Timeout = 0;
    Flags = 0;
  }
  explicit TRelayToPlcSettingsEx(const TRelaySettingsEx& settings) : TRelaySettingsEx(settings) {}
};
static_assert(sizeof(TRelayToRs485SettingsEx) == sizeof(TRelaySettingsEx) &&
              sizeof(TRelayToZigBeeSettingsEx) == sizeof(TRelaySettingsEx) &&
              sizeof(TRelayToPlcSettingsEx) == sizeof(TRelaySettingsEx));

/// Parameter 21: where the meter sends data on its own initiative over Ethernet.
struct TSchTransferInitiativeEthernetChParam {
  static constexpr std::size_t Size = 7;
  static constexpr std::size_t OffIP = 0, OffPort = 4, OffFlags = 6;

  std::array<std::uint8_t, 4> IP{};  ///< first octet of the dotted form first
  std::uint16_t Port = 0;
  std::uint8_t Flags = 0;  ///< bit 0 Enabled

  bool Enabled() const { return (Flags & 1) != 0; }

  std::array<std::uint8_t, Size> Encode() const;
  static TSchTransferInitiativeEthernetChParam Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TSchTransferInitiativeEthernetChParam::OffFlags + 1 ==
              TSchTransferInitiativeEthernetChParam::Size);

/// Parameter 22 as it travels: five phone fields of 15 bytes (zero-filled, no terminating zero
/// when full) and the flag byte (bit 0 Enabled).
namespace gsm_initiative {
constexpr std::size_t Phones = 5;
constexpr std::size_t PhoneSize = 15;
constexpr std::size_t OffFlags = Phones * PhoneSize;
constexpr std::size_t Size = OffFlags + 1;
static_assert(Size == 76);
}  // namespace gsm_initiative
struct TTransferInitiativeGsmBlock {
  std::array<std::uint8_t, gsm_initiative::Size> Bytes{};
  bool Enabled() const { return (Bytes[gsm_initiative::OffFlags] & 1) != 0; }
};
using TInitiativePhones = std::array<QString, gsm_initiative::Phones>;

/// The phone texts of a block, each up to its first zero byte (15 characters when it has none).
TInitiativePhones DecodeInitiativePhones(const TTransferInitiativeGsmBlock& block);

/// Parameter 23: bit n set = event journal n + 1 is sent by initiative transfer; 6 bytes in the
/// older layout, 7 in the newer. The older read leaves the last byte 0.
struct TSchTransferInitiativeJournalsParam {
  static constexpr std::size_t OlderSize = 6, NewerSize = 7;
  std::array<std::uint8_t, NewerSize> Bits{};
};

/// How a relay read lists the addresses of its map: "Счетчик n" then CRLF, or CRLF then "Счетчик n".
enum class TRelayItemForm { ItemThenBreak, BreakThenItem };

/// head, one item per set bit of the map from 0 to 255, then "Timeout = " and the time-out.
QString RelayRouteText(const QString& head, const TRouteMap& map, TRelayItemForm form, std::uint32_t timeout);
