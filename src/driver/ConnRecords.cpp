#include "driver/ConnRecords.h"

#include <algorithm>

#include "driver/WireLe.h"

using namespace wirele;

namespace {

const QString Crlf = QStringLiteral("\r\n");

// The automatic logical type is 2 for the caller and 3 on the wire.
constexpr std::uint8_t ZigBeeAutomatic = 2;
constexpr std::uint8_t ZigBeeAutomaticOnWire = 3;

QString BoolText(bool value) {
  return QString::number(value ? 1 : 0);
}

}  // namespace

QString Hex8Text(std::uint32_t value) {
  return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::array<std::uint8_t, TGsmSettings::Size> TGsmSettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU32(&b[OffTimeout], Timeout);
  b[OffFlags] = Flags;
  return b;
}

TGsmSettings TGsmSettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TGsmSettings s;
  s.Timeout = U32(&bytes[OffTimeout]);
  s.Flags = bytes[OffFlags];
  return s;
}

std::vector<std::uint8_t> TEthernetSettings::Encode(bool newer) const {
  std::vector<std::uint8_t> b(newer ? NewerSize : OlderSize, 0);
  std::copy(IPAdr.begin(), IPAdr.end(), b.begin() + OffIPAdr);
  std::copy(IPMaskNet.begin(), IPMaskNet.end(), b.begin() + OffIPMaskNet);
  std::copy(IPGate.begin(), IPGate.end(), b.begin() + OffIPGate);
  PutU16(&b[OffPorts], Ports[0]);
  PutU16(&b[OffPorts + 2], Ports[1]);
  PutU16(&b[OffTimeout], Timeout);
  b[OffFlags] = Flags;
  if (newer) {
    b[OffIEPort1] = IEPort1;
    b[OffIEPort2] = IEPort2;
  }
  return b;
}

bool TEthernetSettings::Decode(std::span<const std::uint8_t> bytes, TEthernetSettings& out) {
  if (bytes.size() != OlderSize && bytes.size() != NewerSize) return false;
  TEthernetSettings s;
  std::copy_n(bytes.begin() + OffIPAdr, 4, s.IPAdr.begin());
  std::copy_n(bytes.begin() + OffIPMaskNet, 4, s.IPMaskNet.begin());
  std::copy_n(bytes.begin() + OffIPGate, 4, s.IPGate.begin());
  s.Ports[0] = U16(&bytes[OffPorts]);
  s.Ports[1] = U16(&bytes[OffPorts + 2]);
  s.Timeout = U16(&bytes[OffTimeout]);
  s.Flags = bytes[OffFlags];
  if (bytes.size() == NewerSize) {
    s.IEPort1 = bytes[OffIEPort1];
    s.IEPort2 = bytes[OffIEPort2];
  }
  out = s;
  return true;
}

std::array<std::uint8_t, TZigBeeSettings::Size> TZigBeeSettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU32(&b[OffMask], MaskMapChannels);
  PutU16(&b[OffNetID], NetID);
  PutU16(&b[OffTimeout], Timeout);
  std::copy(SecKey.begin(), SecKey.end(), b.begin() + OffSecKey);
  b[OffLogicalType] = LogicalType == ZigBeeAutomatic ? ZigBeeAutomaticOnWire : LogicalType;
  b[OffFlags] = Flags;
  return b;
}

TZigBeeSettings TZigBeeSettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TZigBeeSettings s;
  s.MaskMapChannels = U32(&bytes[OffMask]);
  s.NetID = U16(&bytes[OffNetID]);
  s.Timeout = U16(&bytes[OffTimeout]);
  std::copy_n(bytes.begin() + OffSecKey, KeySize, s.SecKey.begin());
  const std::uint8_t type = bytes[OffLogicalType];
  s.LogicalType = type == ZigBeeAutomaticOnWire ? ZigBeeAutomatic : type;
  s.Flags = bytes[OffFlags];
  return s;
}

std::array<std::uint8_t, TRs485ChannelSettings::Size> TRs485ChannelSettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU16(&b[OffDelay], Delay);
  b[OffProtocol] = Protocol;
  b[OffSpeed] = Speed;
  b[OffFormat] = Format;
  PutU16(&b[OffDelayAnswer], DelayAnswer);
  return b;
}

TRs485ChannelSettings TRs485ChannelSettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TRs485ChannelSettings s;
  s.Delay = U16(&bytes[OffDelay]);
  s.Protocol = bytes[OffProtocol];
  s.Speed = bytes[OffSpeed];
  s.Format = bytes[OffFormat];
  s.DelayAnswer = U16(&bytes[OffDelayAnswer]);
  return s;
}

std::array<std::uint8_t, TGsmChannelSettings::Size> TGsmChannelSettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU32(&b[OffTimeout], Timeout);
  PutU16(&b[OffDelay], Delay);
  b[OffProtocol] = Protocol;
  b[OffSpeed] = Speed;
  b[OffFormat] = Format;
  return b;
}

TGsmChannelSettings TGsmChannelSettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TGsmChannelSettings s;
  s.Timeout = U32(&bytes[OffTimeout]);
  s.Delay = U16(&bytes[OffDelay]);
  s.Protocol = bytes[OffProtocol];
  s.Speed = bytes[OffSpeed];
  s.Format = bytes[OffFormat];
  return s;
}

std::array<std::uint8_t, TPlcSettings::Size> TPlcSettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  b[OffOperationMode] = OperationMode;
  b[OffFlags] = Flags;
  PutU16(&b[OffNetworkSize], NetworkSize);
  PutU16(&b[OffTimeout], Timeout);
  std::copy(NodeKey.begin(), NodeKey.end(), b.begin() + OffNodeKey);
  return b;
}

TPlcSettings TPlcSettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TPlcSettings s;
  s.OperationMode = bytes[OffOperationMode];
  s.Flags = bytes[OffFlags];
  s.NetworkSize = U16(&bytes[OffNetworkSize]);
  s.Timeout = U16(&bytes[OffTimeout]);
  std::copy_n(bytes.begin() + OffNodeKey, KeySize, s.NodeKey.begin());
  return s;
}

std::array<std::uint8_t, TTcpServerSettings::Size> TTcpServerSettings::Encode() const {
  std::array<std::uint8_t, Size> b{};
  PutU16(&b[OffPort], Port);
  b[OffProtocol] = Protocol;
  b[OffEnabled] = Enabled;
  return b;
}

TTcpServerSettings TTcpServerSettings::Decode(std::span<const std::uint8_t, Size> bytes) {
  TTcpServerSettings s;
  s.Port = U16(&bytes[OffPort]);
  s.Protocol = bytes[OffProtocol];
  s.Enabled = bytes[OffEnabled];
  return s;
}

QString GsmSettingsText(const TGsmSettings& s) {
  return QStringLiteral("Параметры GSM : Timeout = ") + QString::number(s.Timeout) +
         QStringLiteral(" Enabled = ") + BoolText(s.Enabled());
}

QString EthernetSettingsText(const TEthernetSettings& s, bool newer) {
  QString text = QStringLiteral("Параметры Ethernet-канала:") + Crlf + QStringLiteral(" IPAdr = ") +
                 Hex8Text(U32(s.IPAdr.data())) + Crlf + QStringLiteral(" IPMaskNet = ") +
                 Hex8Text(U32(s.IPMaskNet.data())) + Crlf + QStringLiteral(" IPGate = ") +
                 Hex8Text(U32(s.IPGate.data())) + Crlf + QStringLiteral(" Ports[0] = ") +
                 QString::number(s.Ports[0]) + Crlf + QStringLiteral(" Ports[1] = ") +
                 QString::number(s.Ports[1]) + Crlf + QStringLiteral(" Timeout = ") +
                 QString::number(s.Timeout) + Crlf + QStringLiteral(" Enabled = ") + BoolText(s.Enabled());
  if (newer)
    text += Crlf + QStringLiteral(" IEPort1 = ") + QString::number(s.IEPort1) + Crlf +
            QStringLiteral(" IEPort2 = ") + QString::number(s.IEPort2);
  return text;
}

QString ZigBeeSettingsText(const TZigBeeSettings& s) {
  // Each key byte would show as two hexadecimal digits; both are masked.
  return QStringLiteral("Параметры ZigBee :") + Crlf + QStringLiteral(" Enabled = ") + BoolText(s.Enabled()) +
         Crlf + QStringLiteral(" Timeout = ") + QString::number(s.Timeout) + Crlf +
         QStringLiteral(" UseCrypto = ") + BoolText(s.UseCrypto()) + Crlf +
         QStringLiteral(" LogicalType = ") + QString::number(s.LogicalType) + Crlf +
         QStringLiteral(" NetID = ") + QString::number(s.NetID) + Crlf +
         QStringLiteral(" MaskMapChannels = ") + Hex8Text(s.MaskMapChannels) + Crlf +
         QStringLiteral(" SecKey = ") + QString(int(2 * TZigBeeSettings::KeySize), QLatin1Char('*'));
}

QString PlcSettingsText(const TPlcSettings& s) {
  QString text = QStringLiteral("Параметры PLC :") + Crlf + QStringLiteral(" On = ") + BoolText(s.On()) +
                 Crlf + QStringLiteral(" NetworkSize = ") + QString::number(s.NetworkSize) + Crlf;
  for (std::size_t k = 0; k < TPlcSettings::KeySize; ++k)
    text += QStringLiteral(" NodeKey[%1] = *").arg(k) + Crlf;
  text += QStringLiteral(" Timeout = ") + QString::number(s.Timeout) + Crlf +
          QStringLiteral(" OperationMode = ") + QString::number(s.OperationMode) + Crlf +
          QStringLiteral(" Unsael = ") + QString::number(s.Unsael());
  return text;
}

QString TcpServerSettingsText(const TTcpServerSettings& s) {
  return QStringLiteral("Параметры TCP/IP сервера:") + Crlf + QStringLiteral(" Port = ") +
         QString::number(s.Port) + Crlf + QStringLiteral(" Protocol = ") + QString::number(s.Protocol);
}

QString ServerIpText(std::uint32_t ip) {
  return QStringLiteral("IP сервера:") + Crlf + QStringLiteral(" IP адрес = ") + QString::number(ip);
}
