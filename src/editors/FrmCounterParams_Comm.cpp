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

/// The value of a profile list row: its item index; a code the list does not name (one the meter
/// reported, shown as its number) passes while the row still holds what the meter row shows. Else
/// a validation stop and nothing.
std::optional<int> ListValue(TFrmParams& form, TCfgRow row, int max) {
  const int index = form.GetRowValue(row).toInt();
  if (index >= 0 && index <= max) return index;
  bool number = false;
  const QString text = form.Rows().Value(row).toString();
  const int shown = text.toInt(&number);
  if (number && text == form.Rows().Value(TFrmParams::Twin(row)).toString() && shown >= -1 && shown <= max)
    return shown;
  form.CheckFits(row, 0, max);
  return std::nullopt;
}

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
      SetRowValue(QStringLiteral("FProtPort1Ethernet"), e.IEPort1 == 3 ? 1 : 0);
      SetRowValue(QStringLiteral("FProtPort2Ethernet"), e.IEPort2 == 3 ? 1 : 0);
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
  FChannels->BeginProgress(QStringLiteral("Конфигурирование интерфейсов связи"),
                           QStringLiteral("Конфигурирование интерфейсов связи"), 10);
  for (const TSerialChannel* channel : {&Rs485_1, &Rs485_2}) {
    if (!shown(SerialRow("vgcRS485_", *channel, true))) continue;
    const QString number = QString::fromLatin1(channel->Suffix);
    const TCfgRow speedRow = Row(SerialRow("FSpeedRS485_", *channel, true));
    const bool record = m.HasChannelParams != 0 || (channel->Number == 1 && family == 7);
    if (record) {
      const auto speed = ListValue(*this, speedRow, 254);
      if (!speed) return false;
      // Each format field keeps to its bits: a larger value is refused, never cut.
      const std::pair<const char*, int> fields[] = {
          {"FProtoRS485_", 255}, {"FCountInfoBitRS485_", 3}, {"FCountStopBitRS485_", 1}, {"FParityRS485_", 7}};
      int values[4] = {};
      for (std::size_t f = 0; f < std::size(fields); ++f) {
        const auto v = ListValue(*this, Row(SerialRow(fields[f].first, *channel, true)), fields[f].second);
        if (!v) return false;
        values[f] = std::max(*v, 0);
      }
      if (!CheckFits(Row(SerialRow("FDelayRS485_", *channel, true)), 0, 65535) ||
          !CheckFits(Row(SerialRow("FDelayAnswerRS485_", *channel, true)), 0, 655))
        return false;
      const auto value = [&](const char* stem) { return GetRowValue(SerialRow(stem, *channel, true)).toInt(); };
      TRs485ChannelSettings s;
      s.Speed = static_cast<std::uint8_t>(*speed + 1);
      s.Protocol = static_cast<std::uint8_t>(values[0]);
      s.Format = static_cast<std::uint8_t>(values[1] | values[2] << 2 | values[3] << 3);
      s.Delay = static_cast<std::uint16_t>(value("FDelayRS485_"));
      s.DelayAnswer = static_cast<std::uint16_t>(value("FDelayAnswerRS485_") * 100);
      if (!SendStep(run, s.Encode() != (m.*channel->Settings).Encode(),
                    QStringLiteral("Параметры канала 485-") + number,
                    [&] { return driver.WriteChannelParams(run.Target, channel->Number, s, run.Error); }))
        return false;
    } else if (family != 7) {
      if (Model->Value(speedRow).toString() == Model->Value(Twin(speedRow)).toString()) continue;
      const auto speed = ListValue(*this, speedRow, 254);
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
  const auto speed = ListValue(*this, canRow, 254);
  if (!speed) return false;
  const int code = *speed + 1;
  return SendStep(run, true, QStringLiteral("Скорость канала CAN"), [&] {
    return family == 2 ? driver.WriteCanSpeed(run.Target, static_cast<std::uint8_t>(code), run.Error)
                       : driver.WriteChannelSpeed(run.Target, 2, static_cast<std::uint8_t>(code), run.Error);
  });
}
