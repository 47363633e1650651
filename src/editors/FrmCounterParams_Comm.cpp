// The configuration editor: communication interfaces — the reads of Ethernet, ZigBee and PLC, the
// fill of the serial channels, Ethernet, PLC and ZigBee, and the write of the serial channels
// (RS-485-1, RS-485-2, CAN). Ethernet, ZigBee and PLC write in their own files.

#include <algorithm>
#include <optional>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "comm/ByteTextUtils.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "editors/FrmCounterParams_Interfaces.h"
#include "editors/KeyText.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"

namespace {

/// One RS-485 channel: its rows' suffix, its records and texts.
struct TSerialChannel {
  std::uint8_t Number;
  const char* Suffix;  ///< "1" or "2"
  TSchZovSc::TFlagMember Shown;
  std::int32_t TSchZovSc::*Speed;
  TRs485ChannelSettings TSchZovSc::*Settings;
};
const TSerialChannel Rs485_1{1, "1", &TSchZovSc::HasRs485NotFamily0, &TSchZovSc::Channel1SpeedIndex,
                             &TSchZovSc::Channel1Settings};
const TSerialChannel Rs485_2{2, "2", &TSchZovSc::HasTwoRs485, &TSchZovSc::Channel2SpeedIndex,
                             &TSchZovSc::Channel2Settings};

QString SerialRow(const char* stem, const TSerialChannel& channel, bool profile = false) {
  return QString::fromLatin1(stem) + QString::fromLatin1(channel.Suffix) +
         (profile ? QStringLiteral("_Cfg") : QString());
}

/// The six rows after the speed, in the grid's order.
const char* const SerialParamRows[] = {"FProtoRS485_",  "FCountInfoBitRS485_", "FParityRS485_",
                                       "FCountStopBitRS485_", "FDelayRS485_",  "FDelayAnswerRS485_"};

QString IPv4Text(const std::array<std::uint8_t, 4>& bytes) {
  return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

}  // namespace

bool TFrmParams::ReadInterfacesStep(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  const auto read = [&](bool wanted, const std::function<int()>& request, TDateTime& readTime) {
    if (!wanted) return true;
    if (!CheckExchangeResult(run, request(), true, {})) return false;
    readTime = Clock().Now();
    return true;
  };
  if (!read(m.DevInfo.GetFamily() != 7 && m.HasEthernet != 0,
            [&] {
              return m.IsDeviceTestVersionFrom4_77()
                         ? driver.ReadEthernetParamsEx(m.Address, run.Error, m.EthernetSettings.Value)
                         : driver.ReadEthernetParams(m.Address, run.Error, m.EthernetSettings.Value);
            },
            m.EthernetSettings.ReadTime))
    return false;
  if (!read(m.HasZigBee != 0, [&] { return driver.ReadZigBeeParams(m.Address, run.Error, m.ZigBeeSettings.Value); },
            m.ZigBeeSettings.ReadTime))
    return false;
  return read(m.HasPlc != 0, [&] { return driver.ReadPlcParams(m.Address, run.Error, m.PlcSettings.Value); },
              m.PlcSettings.ReadTime);
}

void TFrmParams::FillSerialRows() {
  const TSchZovSc& m = *FMeter;
  SetRowPairApplicable(QStringLiteral("vgcCAN"), m.HasCan != 0);
  if (m.HasCan != 0) SetRowValue(QStringLiteral("FSpeedCAN"), m.Channel2SpeedIndex - 1);
  for (const TSerialChannel* channel : {&Rs485_2, &Rs485_1}) {
    SetRowPairApplicable(SerialRow("vgcRS485_", *channel), m.*channel->Shown != 0);
    if (m.*channel->Shown == 0) continue;
    SetRowValue(SerialRow("FSpeedRS485_", *channel), m.*channel->Speed - 1);
    for (const char* stem : SerialParamRows)
      SetRowPairApplicable(SerialRow(stem, *channel), m.HasChannelParams != 0);
    if (m.HasChannelParams == 0) continue;
    const TRs485ChannelSettings& s = m.*channel->Settings;
    SetRowValue(SerialRow("FProtoRS485_", *channel), int(s.Protocol));
    SetRowValue(SerialRow("FCountInfoBitRS485_", *channel), s.Format & 0x03);
    SetRowValue(SerialRow("FParityRS485_", *channel), (s.Format >> 3) & 0x07);
    SetRowValue(SerialRow("FCountStopBitRS485_", *channel), (s.Format >> 2) & 0x01);
    SetRowValue(SerialRow("FDelayRS485_", *channel), int(s.Delay));
    SetRowValue(SerialRow("FDelayAnswerRS485_", *channel), s.DelayAnswer / 100);
  }
}

void TFrmParams::FillInterfaceRows() {
  const TSchZovSc& m = *FMeter;
  SetRowPairApplicable(QStringLiteral("vgcEthernet"), m.HasEthernet != 0);
  if (m.HasEthernet != 0) {
    const bool newer = m.IsDeviceTestVersionFrom4_77();
    const TEthernetSettings& e = m.EthernetSettings.Value;
    SetRowValue(QStringLiteral("FActiveEthernet"), e.Enabled());
    SetRowValue(QStringLiteral("FIPAddressEthernet"), IPv4Text(e.IPAdr));
    SetRowValue(QStringLiteral("FSubNetIPAddressEthernet"), IPv4Text(e.IPMaskNet));
    SetRowValue(QStringLiteral("FGateIPAddressEthernet"), IPv4Text(e.IPGate));
    SetRowValue(QStringLiteral("FPort1Ethernet"), int(e.Ports[0]));
    SetRowValue(QStringLiteral("FPort2Ethernet"), int(e.Ports[1]));
    SetRowValue(QStringLiteral("FTimeOutDataEthernet"), int(e.Timeout));
    if (newer) {
      // 0 and 3 have their items; another code shows as its number.
      const auto protocol = [this](const char* name, std::uint8_t code) {
        const TCfgRow row = Row(QString::fromLatin1(name));
        if (code == TEthernetSettings::IEPortMeterProtocol || code == TEthernetSettings::IEPortIec104)
          SetRowValue(row, code == TEthernetSettings::IEPortIec104 ? 1 : 0);
        else
          Model->SetValue(row, QString::number(code));
      };
      protocol("FProtPort1Ethernet", e.IEPort1);
      protocol("FProtPort2Ethernet", e.IEPort2);
    }
  }
  SetRowPairApplicable(QStringLiteral("vgcChanalPLC"), m.HasPlc != 0);
  if (m.HasPlc != 0) {
    const TPlcSettings& p = m.PlcSettings.Value;
    SetRowValue(QStringLiteral("FOn"), p.On());
    SetRowValue(QStringLiteral("Operation_mode"), int(p.OperationMode));
    SetRowValue(QStringLiteral("FTimeOutDataPLC"), QString::number(p.Timeout));
    SetRowValue(QStringLiteral("FNode_Key"), KeyToText(p.NodeKey));
    SetRowValue(QStringLiteral("FNrtwork_Size"), QString::number(p.NetworkSize));
  }
  SetRowPairApplicable(QStringLiteral("vgcZigBee"), m.HasZigBee != 0);
  if (m.HasZigBee != 0) {
    const TZigBeeSettings& z = m.ZigBeeSettings.Value;
    const bool anyNetwork = z.NetID == 0xFFFF;
    SetRowValue(QStringLiteral("FActiveZigBee"), z.Enabled());
    SetRowValue(QStringLiteral("FTypeDevZigBee"), int(z.LogicalType));
    SetRowValue(QStringLiteral("FAnyNetZigBee"), anyNetwork);
    SetRowValue(QStringLiteral("FIDNetZigBee"), anyNetwork ? 0 : int(z.NetID));
    const TCfgRow map = Row(QStringLiteral("FMapChZigBee"));
    std::uint8_t mask[4] = {std::uint8_t(z.MaskMapChannels), std::uint8_t(z.MaskMapChannels >> 8),
                            std::uint8_t(z.MaskMapChannels >> 16), std::uint8_t(z.MaskMapChannels >> 24)};
    for (int k = 0; k < GetCheckItemCount(map) && k + ZigBeeFirstChannel < 32; ++k)
      SetCheckItem(map, k, TestBit(mask, k + ZigBeeFirstChannel) != 0);
    SetRowValue(QStringLiteral("FUseSecKeyZigBee"), z.UseCrypto());
    SetRowValue(QStringLiteral("FSecKeyZigBee"), KeyToText(z.SecKey));
    SetRowValue(QStringLiteral("FUseGainZigBee"), z.UseGain());
    SetRowValue(QStringLiteral("FTimeOutDataZigBee"), int(z.Timeout));
  }
}

bool TFrmParams::WriteSerialBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  const int family = m.DevInfo.GetFamily();
  const auto shown = [this](const QString& name) {
    const TCfgPair& pair = Model->Pair(Row(name).Pair);
    return pair.Visible && pair.Mark != 2;
  };
  BlockProgress(run, QStringLiteral("Конфигурирование интерфейсов связи"),
                           QStringLiteral("Конфигурирование интерфейсов связи"), 10);
  for (const TSerialChannel* channel : {&Rs485_1, &Rs485_2}) {
    if (!shown(SerialRow("vgcRS485_", *channel, true))) continue;
    const QString number = QString::fromLatin1(channel->Suffix);
    const TCfgRow speedRow = Row(SerialRow("FSpeedRS485_", *channel, true));
    const bool record = m.HasChannelParams != 0 || (channel->Number == 1 && family == 7);
    if (record) {
      const TRs485ChannelSettings& held = m.*channel->Settings;
      // A held row sends the meter's own field (the RX->TX time in its hundredths of a millisecond,
      // a code without an item); any other row its value, each format field kept to its bits: a
      // larger value is refused, never cut.
      const auto row = [&](const char* stem) { return Row(SerialRow(stem, *channel, true)); };
      const auto speed = HeldListValue(speedRow, 254, m.*channel->Speed - 1);
      if (!speed) return false;
      const auto protocol = HeldListValue(row("FProtoRS485_"), 255, held.Protocol);
      const auto bits =
          protocol ? HeldListValue(row("FCountInfoBitRS485_"), 3, held.Format & 3) : std::nullopt;
      const auto stops =
          bits ? HeldListValue(row("FCountStopBitRS485_"), 1, (held.Format >> 2) & 1) : std::nullopt;
      const auto parity =
          stops ? HeldListValue(row("FParityRS485_"), 7, (held.Format >> 3) & 7) : std::nullopt;
      if (!parity) return false;
      const auto delay = HeldNumberValue(row("FDelayRS485_"), 65535, held.Delay);
      const auto delayAnswer =
          delay ? HeldNumberValue(row("FDelayAnswerRS485_"), 655, held.DelayAnswer, 100) : std::nullopt;
      if (!delayAnswer) return false;
      TRs485ChannelSettings s;
      s.Speed = static_cast<std::uint8_t>(*speed + 1);
      s.Protocol = static_cast<std::uint8_t>(*protocol);
      s.Format = static_cast<std::uint8_t>(*bits | *stops << 2 | *parity << 3);
      s.Delay = static_cast<std::uint16_t>(*delay);
      s.DelayAnswer = static_cast<std::uint16_t>(*delayAnswer);
      if (!SendStep(run, s.Encode() != held.Encode(), QStringLiteral("Параметры канала 485-") + number,
                    [&] { return driver.WriteChannelParams(run.Target, channel->Number, s, run.Error); }))
        return false;
    } else if (family != 7) {
      if (Model->Value(speedRow).toString() == Model->Value(Twin(speedRow)).toString()) continue;
      const auto speed = HeldListValue(speedRow, 254, m.*channel->Speed - 1);
      if (!speed) return false;
      const int code = *speed + 1;
      if (!SendStep(run, true, QStringLiteral("Скорость канала 485-") + number, [&] {
            return driver.WriteChannelSpeed(run.Target, channel->Number, static_cast<std::uint8_t>(code), run.Error);
          }))
        return false;
    }
  }
  if (!shown(QStringLiteral("vgcCAN_Cfg")) || family == 7) return true;
  const TCfgRow canRow = Row(QStringLiteral("FSpeedCAN_Cfg"));
  if (Model->Value(canRow).toString() == Model->Value(Twin(canRow)).toString()) return true;
  const auto speed = HeldListValue(canRow, 254, m.Channel2SpeedIndex - 1);
  if (!speed) return false;
  const int code = *speed + 1;
  return SendStep(run, true, QStringLiteral("Скорость канала CAN"), [&] {
    return family == 2 ? driver.WriteCanSpeed(run.Target, static_cast<std::uint8_t>(code), run.Error)
                       : driver.WriteChannelSpeed(run.Target, 2, static_cast<std::uint8_t>(code), run.Error);
  });
}
