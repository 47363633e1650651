#pragma once
// The interface and channel settings a meter keeps among its CONN parameters (class 8, object 1):
// one record per parameter, byte-exact, with explicit little-endian encoding and decoding, and the
// result lines the driver shows for them. Bits the meter does not name travel as whole bytes.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// CONN parameter numbers.
namespace conn_param {
constexpr std::uint8_t Channel1Speed = 1;
constexpr std::uint8_t Channel2Speed = 2;
constexpr std::uint8_t MeterAddress = 3;
constexpr std::uint8_t GroupAddress = 4;
constexpr std::uint8_t CanSpeed = 5;
constexpr std::uint8_t Gsm = 6;
constexpr std::uint8_t Ethernet = 7;
constexpr std::uint8_t ZigBee = 8;
constexpr std::uint8_t RelayRs485 = 9;
constexpr std::uint8_t RelayZigBee = 10;
constexpr std::uint8_t Channel1Params = 11;
constexpr std::uint8_t Channel2Params = 12;
constexpr std::uint8_t GsmChannel = 13;
constexpr std::uint8_t RelayRs485Ex = 14;
constexpr std::uint8_t RelayZigBeeEx = 15;
constexpr std::uint8_t Iec101PollCentres = 16;
constexpr std::uint8_t Plc = 17;
constexpr std::uint8_t RelayPlc = 18;
constexpr std::uint8_t InitiativeEthernet = 21;
constexpr std::uint8_t InitiativeGsm = 22;
constexpr std::uint8_t InitiativeJournals = 23;
constexpr std::uint8_t TcpServer = 26;
constexpr std::uint8_t ServerIp = 27;
}  // namespace conn_param

/// A 32-bit value (read little-endian) as eight upper-case hexadecimal digits.
QString Hex8Text(std::uint32_t value);

/// Parameter 6: GSM data time-out and whether the GSM channel is used.
struct TGsmSettings {
  static constexpr std::size_t Size = 5;
  static constexpr std::size_t OffTimeout = 0, OffFlags = 4;

  std::uint32_t Timeout = 0;  ///< minutes
  std::uint8_t Flags = 0;     ///< bit 0 Enabled; the other bits are carried unchanged

  bool Enabled() const { return (Flags & 1) != 0; }
  void SetEnabled(bool on) { Flags = std::uint8_t(on ? (Flags | 1) : (Flags & ~1)); }

  std::array<std::uint8_t, Size> Encode() const;
  static TGsmSettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TGsmSettings::OffFlags + 1 == TGsmSettings::Size);

/// Parameter 7: the Ethernet channel, 19 bytes in the older layout and 21 in the newer (with the
/// protocol codes of the two ports). Addresses keep the dotted form's order, first octet first.
struct TEthernetSettings {
  static constexpr std::size_t OlderSize = 19, NewerSize = 21;
  static constexpr std::size_t OffIPAdr = 0, OffIPMaskNet = 4, OffIPGate = 8, OffPorts = 12, OffTimeout = 16,
                               OffFlags = 18, OffIEPort1 = 19, OffIEPort2 = 20;

  std::array<std::uint8_t, 4> IPAdr{};
  std::array<std::uint8_t, 4> IPMaskNet{};
  std::array<std::uint8_t, 4> IPGate{};
  std::array<std::uint16_t, 2> Ports{};
  std::uint16_t Timeout = 0;  ///< seconds
  std::uint8_t Flags = 0;     ///< bit 0 Enabled
  /// The port protocol codes the forms name; a meter may hold others.
  static constexpr std::uint8_t IEPortMeterProtocol = 0, IEPortIec104 = 3;
  std::uint8_t IEPort1 = 0;   ///< newer layout only: 0 meter protocol, 3 IEC 60870-5-104
  std::uint8_t IEPort2 = 0;

  bool Enabled() const { return (Flags & 1) != 0; }

  /// 19 or 21 bytes by the layout.
  std::vector<std::uint8_t> Encode(bool newer) const;
  /// From 19 bytes (older layout; IEPort1/2 stay 0) or 21 bytes (newer); false for another size.
  static bool Decode(std::span<const std::uint8_t> bytes, TEthernetSettings& out);
};
static_assert(TEthernetSettings::OffFlags + 1 == TEthernetSettings::OlderSize);
static_assert(TEthernetSettings::OffIEPort2 + 1 == TEthernetSettings::NewerSize);

/// Parameter 8: the ZigBee channel. `LogicalType` holds the caller's value (2 = automatic); on the
/// wire automatic is 3, and the encoding and decoding translate.
struct TZigBeeSettings {
  static constexpr std::size_t Size = 26;
  static constexpr std::size_t OffMask = 0, OffNetID = 4, OffTimeout = 6, OffSecKey = 8, KeySize = 16,
                               OffLogicalType = 24, OffFlags = 25;

  std::uint32_t MaskMapChannels = 0;  ///< bit n: radio channel n allowed
  std::uint16_t NetID = 0;            ///< 0xFFFF = any network
  std::uint16_t Timeout = 0;          ///< seconds
  std::array<std::uint8_t, KeySize> SecKey{};
  std::uint8_t LogicalType = 0;  ///< 0 coordinator, 1 router, 2 automatic
  std::uint8_t Flags = 0;        ///< bit 0 Enabled, bit 1 UseCrypto, bit 2 UseGain

  bool Enabled() const { return (Flags & 1) != 0; }
  bool UseCrypto() const { return (Flags & 2) != 0; }
  bool UseGain() const { return (Flags & 4) != 0; }

  /// The logical type 2 goes out as 3.
  std::array<std::uint8_t, Size> Encode() const;
  /// A logical type 3 comes back as 2.
  static TZigBeeSettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TZigBeeSettings::OffSecKey + TZigBeeSettings::KeySize == TZigBeeSettings::OffLogicalType);
static_assert(TZigBeeSettings::OffFlags + 1 == TZigBeeSettings::Size);

/// Parameters 11 and 12: the serial parameters of serial channel 1 or 2.
struct TRs485ChannelSettings {
  static constexpr std::size_t Size = 7;
  static constexpr std::size_t OffDelay = 0, OffProtocol = 2, OffSpeed = 3, OffFormat = 4, OffDelayAnswer = 5;

  std::uint16_t Delay = 0;  ///< inter-frame interval, ms
  std::uint8_t Protocol = 0;
  std::uint8_t Speed = 0;
  std::uint8_t Format = 0;        ///< bits 0-1 data bits, bit 2 stop bits, bits 3-5 parity
  std::uint16_t DelayAnswer = 0;  ///< receive-to-transmit switching time, 0.01 ms

  std::array<std::uint8_t, Size> Encode() const;
  static TRs485ChannelSettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TRs485ChannelSettings::OffDelayAnswer + 2 == TRs485ChannelSettings::Size);

/// Parameter 13: the GSM channel; speed code 0 means the channel is off. A new record holds what a
/// meter's GSM channel starts with: data time-out 20, speed code 6, format byte 4 (bit 2 set).
struct TGsmChannelSettings {
  static constexpr std::size_t Size = 9;
  static constexpr std::size_t OffTimeout = 0, OffDelay = 4, OffProtocol = 6, OffSpeed = 7, OffFormat = 8;

  std::uint32_t Timeout = 20;  ///< minutes
  std::uint16_t Delay = 0;     ///< ms
  std::uint8_t Protocol = 0;
  std::uint8_t Speed = 6;
  std::uint8_t Format = 4;

  std::array<std::uint8_t, Size> Encode() const;
  static TGsmChannelSettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TGsmChannelSettings::OffFormat + 1 == TGsmChannelSettings::Size);

/// Parameter 17: the PLC channel.
struct TPlcSettings {
  static constexpr std::size_t Size = 14;
  static constexpr std::size_t OffOperationMode = 0, OffFlags = 1, OffNetworkSize = 2, OffTimeout = 4,
                               OffNodeKey = 6, KeySize = 8;

  std::uint8_t OperationMode = 0;  ///< 0 remote station, 1 base station
  std::uint8_t Flags = 0;          ///< bit 0 On; bits 1-7 `Unsael`, carried as a unit
  std::uint16_t NetworkSize = 0;
  std::uint16_t Timeout = 0;  ///< seconds, 0 = none
  std::array<std::uint8_t, KeySize> NodeKey{};

  bool On() const { return (Flags & 1) != 0; }
  std::uint8_t Unsael() const { return std::uint8_t(Flags >> 1); }

  std::array<std::uint8_t, Size> Encode() const;
  static TPlcSettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TPlcSettings::OffNodeKey + TPlcSettings::KeySize == TPlcSettings::Size);

/// Parameter 26: the meter's own TCP/IP server.
struct TTcpServerSettings {
  static constexpr std::size_t Size = 4;
  static constexpr std::size_t OffPort = 0, OffProtocol = 2, OffEnabled = 3;

  std::uint16_t Port = 0;
  std::uint8_t Protocol = 0;
  std::uint8_t Enabled = 0;  ///< 1 on, 0 off

  std::array<std::uint8_t, Size> Encode() const;
  static TTcpServerSettings Decode(std::span<const std::uint8_t, Size> bytes);
};
static_assert(TTcpServerSettings::OffEnabled + 1 == TTcpServerSettings::Size);

// Result lines of the reads. The keys are secrets: the lines show "*" for each key byte's digits,
// the caller's record keeps the real key.
QString GsmSettingsText(const TGsmSettings& settings);
QString EthernetSettingsText(const TEthernetSettings& settings, bool newer);
QString ZigBeeSettingsText(const TZigBeeSettings& settings);
QString PlcSettingsText(const TPlcSettings& settings);
QString TcpServerSettingsText(const TTcpServerSettings& settings);
QString ServerIpText(std::uint32_t ip);

/// The bytes of an encoded record, for a request.
template <std::size_t N>
QByteArray RecordBytes(const std::array<std::uint8_t, N>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(N));
}
inline QByteArray RecordBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
/// A view of answer bytes as unsigned bytes.
inline std::span<const std::uint8_t> ByteSpan(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}
