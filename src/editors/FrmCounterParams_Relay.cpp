// The configuration editor: retransmission of frames into RS-485-1, ZigBee and PLC (read, fill,
// write). Each channel's record is an address map (bit 0 transparent data, bits 1..254 meter
// addresses, bit 255 broadcast frames) with an answer time-out; meters that take the channel
// parameter records use the extended layout (24-bit time-out, flag byte), others the basic one
// (16-bit time-out).

#include "comm/ByteTextUtils.h"
#include "driver/Drvzovsc.h"
#include "driver/RelayRecords.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"

namespace {

/// A map in use whose time-out is 0 gets this one (ms).
constexpr std::uint32_t DefaultTimeout = 100;

enum TRelayChannel { rcRs485, rcZigBee, rcPlc };

/// The rows of one relayed channel (meter names; the profile's end in "_Cfg", but the PLC
/// category's profile row is "vgsPlcRout_CFG").
struct TRelayRows {
  const char* Category;
  const char* ProfileCategory;
  const char* Map;
  const char* Broadcast;
  const char* Transparent;
  const char* Collisions;  ///< RS-485-1 only
  const char* Timeout;
  const char* Step;
};

const TRelayRows RelayRows[] = {
    {"vgcRetransmissionRS485", "vgcRetransmissionRS485_Cfg", "FRouteMapRS485", "FBroadcastingRouteRS485",
     "FTransDataRS485", "FCollisionRouteRS485", "FTimeOutAnswerRouteRS485",
     "Параметры ретрансляции по каналам RS"},
    {"vgcRetransmissionZigBee", "vgcRetransmissionZigBee_Cfg", "FRouteMapZigBee", "FBroadcastingRouteZigBee",
     "FTransDataZigBee", nullptr, "FTimeOutAnswerRouteZigBee", "Параметры ретрансляции по каналам ZigBee"},
    {"vgsPlcRout", "vgsPlcRout_CFG", "FRouteMapPLC", "FBroadcastingRoutePLC", "FTransDataPLC", nullptr,
     "FTimeOutAnswerRoutePLC", "Параметры ретрансляции по каналам PLC"},
};

/// The extended record of a channel, whichever of its typed records holds it.
template <class T>
TRelaySettingsEx& Base(TTimedRecord<T>& record) {
  return record.Value;
}

/// The meter object's records of one channel in both layouts. The basic PLC record has the
/// extended shape with a 16-bit time-out and two zero bytes.
struct TChannelRecord {
  TRelaySettingsEx* Extended;
  TDateTime* ExtendedTime;
  TRelaySettings* Basic;
  TRelaySettingsEx* BasicPlc;
  TDateTime* BasicTime;
};

TChannelRecord RecordsOf(TSchZovSc& m, int channel) {
  switch (channel) {
    case rcRs485:
      return {&Base(m.RelayRs485Ex), &m.RelayRs485Ex.ReadTime, &m.RelayRs485.Value, nullptr, &m.RelayRs485.ReadTime};
    case rcZigBee:
      return {&Base(m.RelayZigBeeEx), &m.RelayZigBeeEx.ReadTime, &m.RelayZigBee.Value, nullptr,
              &m.RelayZigBee.ReadTime};
    default:
      return {&Base(m.RelayPlcEx), &m.RelayPlcEx.ReadTime, nullptr, &m.RelayPlc.Value, &m.RelayPlc.ReadTime};
  }
}

int ReadExtended(TDrvZOVSC& driver, int channel, std::uint8_t address, QString& message, TRelaySettingsEx& read) {
  switch (channel) {
    case rcRs485:
      return driver.ReadRelayToRs485ParamsEx(address, message, read);
    case rcZigBee:
      return driver.ReadRelayToZigBeeParamsEx(address, message, read);
    default:
      return driver.ReadRelayToPlcParamsEx(address, message, read);
  }
}

int WriteExtended(TDrvZOVSC& driver, int channel, std::uint8_t address, const TRelaySettingsEx& record,
                  QString& message) {
  switch (channel) {
    case rcRs485:
      return driver.WriteRelayToRs485ParamsEx(address, record, message);
    case rcZigBee:
      return driver.WriteRelayToZigBeeParamsEx(address, record, message);
    default:
      return driver.WriteRelayToPlcParamsEx(address, record, message);
  }
}

QString Profile(const char* meterRow) {
  return QString::fromLatin1(meterRow) + QStringLiteral("_Cfg");
}

}  // namespace

bool TFrmParams::ReadRelayStep(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  if (m.HasRs485NotFamily0 == 0) return true;
  TDrvZOVSC& driver = *m.Driver;
  const bool extended = m.HasChannelParams != 0;
  const bool wanted[] = {true, m.HasZigBee != 0, m.DevInfo.GetFamily() == 7 && m.HasPlc != 0};
  for (int c = rcRs485; c <= rcPlc; ++c) {
    if (!wanted[c]) continue;
    const TChannelRecord r = RecordsOf(m, c);
    int code = 0;
    if (extended) {
      TRelaySettingsEx read;
      code = ReadExtended(driver, c, m.Address, run.Error, read);
      if (code == 0) {
        *r.Extended = read;
        *r.ExtendedTime = Clock().Now();
      }
    } else if (c == rcPlc) {
      TRelaySettingsEx read;
      code = driver.ReadRelayToPlcParams(m.Address, run.Error, read);
      if (code == 0) *r.BasicPlc = read;
    } else {
      TRelaySettings read;
      code = c == rcRs485 ? driver.ReadRelayToRs485Params(m.Address, run.Error, read)
                          : driver.ReadRelayToZigBeeParams(m.Address, run.Error, read);
      if (code == 0) *r.Basic = read;
    }
    if (code == 0 && !extended) *r.BasicTime = Clock().Now();
    if (!CheckExchangeResult(run, code, true, {})) return false;
  }
  return true;
}

void TFrmParams::FillRelayRows() {
  TSchZovSc& m = *FMeter;
  const bool extended = m.HasChannelParams != 0;
  // The PLC relay is shown only when its record was really read: the editor itself never reads it
  // on a meter with retransmission, and an unread record would be compared and written as zeros.
  const TChannelRecord plc = RecordsOf(m, rcPlc);
  const bool applicable[] = {m.HasRs485NotFamily0 != 0, m.HasZigBee != 0,
                             m.HasPlc != 0 && (extended ? *plc.ExtendedTime : *plc.BasicTime) != 0};
  for (int c = rcRs485; c <= rcPlc; ++c) {
    const TRelayRows& rows = RelayRows[c];
    SetRowPairApplicable(QString::fromLatin1(rows.Category), applicable[c]);
    if (!applicable[c]) continue;
    const TChannelRecord r = RecordsOf(m, c);
    const TRouteMap& map = extended ? r.Extended->RouteMap : c == rcPlc ? r.BasicPlc->RouteMap : r.Basic->RouteMap;
    const std::uint32_t timeout = extended     ? r.Extended->Timeout
                                  : c == rcPlc ? (r.BasicPlc->Timeout & TRelaySettings::MaxTimeout)
                                               : std::uint32_t(r.Basic->Timeout);
    const TCfgRow mapRow = Row(QString::fromLatin1(rows.Map));
    SetRowValue(mapRow, QString());
    for (int i = 0; i < GetCheckItemCount(mapRow); ++i) SetCheckItem(mapRow, i, TestBit(map.data(), i + 1) != 0);
    SetRowValue(QString::fromLatin1(rows.Broadcast), TestBit(map.data(), RouteBroadcastBit) != 0);
    SetRowValue(QString::fromLatin1(rows.Transparent), TestBit(map.data(), RouteTransparentBit) != 0);
    if (rows.Collisions != nullptr)
      SetRowValue(QString::fromLatin1(rows.Collisions), extended && (r.Extended->Flags & 1) != 0);
    SetRowValue(QString::fromLatin1(rows.Timeout), static_cast<qlonglong>(timeout));
  }
}

bool TFrmParams::WriteRelayBlock(TCfgRun& run) {
  BlockProgress(run, QStringLiteral("Настройка ретрансляции"), QStringLiteral("Настройка ретрансляции..."), 2);
  TSchZovSc& m = *FMeter;
  const bool extended = m.HasChannelParams != 0;
  struct TPlan {
    bool wanted = false;
    TRouteMap map{};
    bool inUse = false;
  };
  TPlan plans[3];
  // The address the meter answers at once the main block has written its own.
  const int own = run.WrittenAddress.value_or(m.MeterAddressRead);
  // First every map and time-out is checked, so that a refused value leaves the grid and the meter
  // as they were.
  for (int c = rcRs485; c <= rcPlc; ++c) {
    const TRelayRows& rows = RelayRows[c];
    TPlan& plan = plans[c];
    plan.wanted = Model->Pair(Row(QString::fromLatin1(rows.ProfileCategory)).Pair).Visible;
    if (!plan.wanted) continue;
    const TCfgRow mapRow = Row(Profile(rows.Map));
    for (int i = 0; i < GetCheckItemCount(mapRow) && i + 1 < RouteBroadcastBit; ++i)
      if (GetCheckItem(mapRow, i) && i + 1 != own) SetBit(plan.map.data(), i + 1);
    if (GetRowValue(Profile(rows.Broadcast)).toBool()) SetBit(plan.map.data(), RouteBroadcastBit);
    if (GetRowValue(Profile(rows.Transparent)).toBool()) SetBit(plan.map.data(), RouteTransparentBit);
    plan.inUse = CountSetBits(plan.map.data(), 256) != 0;
    const TCfgRow timeoutRow = Row(Profile(rows.Timeout));
    if (plan.inUse &&
        !CheckFits(timeoutRow, 0, extended ? TRelaySettingsEx::MaxTimeout : TRelaySettings::MaxTimeout))
      return false;
  }
  // The sends below also tidy the profile (the own address, a default time-out): not in a rehearsal.
  if (run.Rehearsal) return true;

  TDrvZOVSC& driver = *m.Driver;
  for (int c = rcRs485; c <= rcPlc; ++c) {
    const TRelayRows& rows = RelayRows[c];
    const TPlan& plan = plans[c];
    if (!plan.wanted) continue;
    // The meter's own address is never relayed: its item is unticked in the profile.
    const TCfgRow mapRow = Row(Profile(rows.Map));
    if (own != 0 && GetCheckItem(mapRow, own - 1)) SetCheckItem(mapRow, own - 1, false);
    const TCfgRow timeoutRow = Row(Profile(rows.Timeout));
    auto timeout = static_cast<std::uint32_t>(GetRowValue(timeoutRow).toLongLong());
    if (!plan.inUse)
      timeout = 0;
    else if (timeout == 0)
      timeout = DefaultTimeout;
    if (GetRowValue(timeoutRow).toLongLong() != timeout) SetRowValue(timeoutRow, static_cast<qlonglong>(timeout));

    const TChannelRecord stored = RecordsOf(m, c);
    const QString step = QString::fromUtf8(rows.Step);
    bool sent = true;
    if (extended) {
      TRelaySettingsEx record;
      record.Timeout = timeout;
      record.RouteMap = plan.map;
      record.Flags = rows.Collisions != nullptr && (GetRowValue(Profile(rows.Collisions)).toLongLong() & 1) != 0;
      sent = SendStep(run, record.Encode() != stored.Extended->Encode(), step,
                      [&] { return WriteExtended(driver, c, run.Target, record, run.Error); });
    } else if (c == rcPlc) {
      TRelaySettingsEx record;
      record.Timeout = timeout;
      record.RouteMap = plan.map;
      sent = SendStep(run, record.Encode() != stored.BasicPlc->Encode(), step,
                      [&] { return driver.WriteRelayToPlcParams(run.Target, record, run.Error); });
    } else {
      TRelaySettings record;
      record.Timeout = static_cast<std::uint16_t>(timeout);
      record.RouteMap = plan.map;
      sent = SendStep(run, record.Encode() != stored.Basic->Encode(), step, [&] {
        return c == rcRs485 ? driver.WriteRelayToRs485Params(run.Target, record, run.Error)
                            : driver.WriteRelayToZigBeeParams(run.Target, record, run.Error);
      });
    }
    if (!sent) return false;
  }
  return true;
}
