// The configuration editor: the IEC 60870-5-101 output of the meter's two IEC channels (read,
// fill, write): poll-centre addresses, periodic energy output, event masks and, from device test
// software 4.77, the TU pulse lengths and the cyclic transfer intervals. The rows say "Канал 1" and
// "Канал 2"; the driver numbers the IEC channels 0 and 1.

#include "driver/Drvzovsc.h"
#include "driver/Iec101Records.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"

namespace {

/// The event-mask rows of channel 1 by event kind; channel 2's end in "Ch2".
const char* const MaskRows[TIec101ChannelSettings::EventKinds] = {"FPhaseU_IEC101Ch", "FLineU_IEC101Ch",
                                                                  "FPhaseI_IEC101Ch", "FActivePwr_IEC101Ch",
                                                                  "FReactivePwr_IEC101Ch"};

QString ChannelRow(const char* stem, int channel, bool profile) {
  return QString::fromLatin1(stem) + QString::number(channel + 1) + (profile ? QStringLiteral("_Cfg") : QString());
}

}  // namespace

bool TFrmParams::ReadIecStep(TCfgRun& run) {
  if (FMeter->HasChannelParams == 0 || FMeter->ChannelParamsAnswered == 0) return true;
  TStepReporter steps = FChannels->StepReporter();
  return CheckObjectResult(run, FMeter->ReadIec101Settings(run.Error, &steps), true);
}

void TFrmParams::FillIecRows() {
  const TSchZovSc& m = *FMeter;
  SetRowPairApplicable(QStringLiteral("vgcIEC101"), m.ChannelParamsAnswered != 0);
  if (m.ChannelParamsAnswered == 0 || !(FReadAll || Model->Pair(Row(QStringLiteral("vgcIEC101_Cfg")).Pair).Visible))
    return;
  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  const std::uint8_t addresses[2] = {m.Iec101PollCentres.Address1, m.Iec101PollCentres.Address2};
  for (int ch = 0; ch < 2; ++ch) {
    const TIec101ChannelSettings& settings = m.Iec101Channels[static_cast<std::size_t>(ch)];
    SetRowValue(ChannelRow("FAdrPuIEC101Ch", ch, false), int(addresses[ch]));
    SetRowValue(ChannelRow("FUpdateTimeIEC101Ch", ch, false), int(settings.PeriodicEnergyPeriod));
    SetRowValue(ChannelRow("FCurrEnergyCh", ch, false), settings.PeriodicEnergyEnable != 0);
    for (int kind = 0; kind < TIec101ChannelSettings::EventKinds; ++kind) {
      const TCfgRow row = Row(ChannelRow(MaskRows[kind], ch, false));
      SetRowValue(row, QString());
      for (int d = 0; d < iec_object::EventMaskItems; ++d)
        SetCheckItem(row, d, (settings.EventMasks[static_cast<std::size_t>(kind)] >> d & 1u) != 0);
    }
    if (from477)
      SetRowValue(ChannelRow("FPeriodofTransferCh", ch, false), int(settings.CyclicInterrogationInterval));
  }
  if (from477) {
    SetRowValue(QStringLiteral("FShortTUImpulse"), int(m.TuModbusShortPulse) * iec_object::TuPulseUnitMs);
    SetRowValue(QStringLiteral("FLongTUImpulse"), int(m.TuModbusLongPulse) * iec_object::TuPulseUnitMs);
  }
}

bool TFrmParams::WriteIecBlock(TCfgRun& run) {
  if (Model->Pair(Row(QStringLiteral("vgcIEC101_Cfg")).Pair).Mark == 2) return true;
  BlockProgress(run, QStringLiteral("Запись параметров МЭК101"), QStringLiteral("Запись параметров МЭК101..."),
                           5);
  const TSchZovSc& m = *FMeter;
  const auto number = [this](const QString& name) { return GetRowValue(name).toLongLong(); };
  /// A profile row against its meter row, as numbers.
  const auto differs = [&](const QString& profileName) { return number(profileName) != number(profileName.chopped(4)); };

  const QString address[2] = {ChannelRow("FAdrPuIEC101Ch", 0, true), ChannelRow("FAdrPuIEC101Ch", 1, true)};
  if (number(address[0]) == number(address[1])) {
    ValidationStop(QStringLiteral("Не допускается равное значение адресов центров опроса!"));
    return false;
  }
  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  const QString shortPulse = QStringLiteral("FShortTUImpulse_Cfg");
  const QString longPulse = QStringLiteral("FLongTUImpulse_Cfg");
  // Every value that is sent is checked before the first write: nothing is cut to fit its field.
  struct TLimit {
    QString row;
    double max;
    bool sent;
  };
  const bool addressesDiffer = differs(address[0]) || differs(address[1]);
  std::vector<TLimit> limits = {{address[0], 255, addressesDiffer}, {address[1], 255, addressesDiffer}};
  for (int ch = 0; ch < 2; ++ch) {
    const QString period = ChannelRow("FUpdateTimeIEC101Ch", ch, true);
    limits.push_back({period, 255, differs(period)});
    const QString interval = ChannelRow("FPeriodofTransferCh", ch, true);
    limits.push_back({interval, 65535, from477 && differs(interval)});
  }
  const double widestPulse = 255 * iec_object::TuPulseUnitMs + iec_object::TuPulseUnitMs - 1;
  limits.push_back({shortPulse, widestPulse, from477 && differs(shortPulse)});
  limits.push_back({longPulse, widestPulse, from477 && differs(longPulse)});
  for (const TLimit& limit : limits)
    if (limit.sent && !CheckFits(Row(limit.row), 0, limit.max)) return false;

  TDrvZOVSC& driver = *m.Driver;
  TIec101PollCentres centres = m.Iec101PollCentres;  // count and reserved byte as the meter gave them
  centres.Address1 = static_cast<std::uint8_t>(number(address[0]));
  centres.Address2 = static_cast<std::uint8_t>(number(address[1]));
  if (!SendStep(run, addressesDiffer, QStringLiteral("Адреса центров опроса МЭК101"),
                [&] { return driver.WriteIec101PollCentreAddresses(run.Target, centres, run.Error); }))
    return false;
  for (int ch = 0; ch < 2; ++ch) {
    const QString period = ChannelRow("FUpdateTimeIEC101Ch", ch, true);
    if (!SendStep(run, differs(period), QStringLiteral("Период выдачи (мин.) МЭК101 Канал %1").arg(ch + 1), [&] {
          return driver.WriteIecPeriodicEnergyPeriod(run.Target, static_cast<std::uint8_t>(ch),
                                                     static_cast<std::uint8_t>(number(period)), run.Error);
        }))
      return false;
  }
  for (int ch = 0; ch < 2; ++ch) {
    const QString energy = ChannelRow("FCurrEnergyCh", ch, true);
    const bool on = GetRowValue(energy).toBool();
    if (!SendStep(run, on != GetRowValue(energy.chopped(4)).toBool(),
                  QStringLiteral("Выдача значений текущей энергии МЭК101 Канал %1").arg(ch + 1), [&] {
                    return driver.WriteIecPeriodicEnergyEnable(run.Target, static_cast<std::uint8_t>(ch),
                                                               on ? 1 : 0, run.Error);
                  }))
      return false;
  }
  for (int ch = 0; ch < 2; ++ch) {
    BlockProgress(run, QStringLiteral("Настройка масок событий МЭК101"),
                             QStringLiteral("Настройка масок событий МЭК101"), 5);
    for (int kind = 0; kind < TIec101ChannelSettings::EventKinds; ++kind) {
      const TCfgRow row = Row(ChannelRow(MaskRows[kind], ch, true));
      std::uint32_t mask = 0;
      for (int k = 0; k < iec_object::EventMaskItems && k < GetCheckItemCount(row); ++k)
        if (GetCheckItem(row, k)) mask |= 1u << k;
      // Compared with what was read, not with the meter grid.
      const bool changed = mask != m.Iec101Channels[static_cast<std::size_t>(ch)].EventMasks[static_cast<std::size_t>(kind)];
      if (!SendStep(run, changed, QStringLiteral("Событие МЭК101"), [&] {
            return driver.WriteIecEventMask(run.Target, static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(kind),
                                            mask, run.Error);
          }))
        return false;
    }
  }
  if (!from477) return true;
  const auto pulse = [&](const QString& row) {
    return static_cast<std::uint8_t>(number(row) / iec_object::TuPulseUnitMs);
  };
  if (!SendStep(run, differs(shortPulse), QStringLiteral("Длительность короткого импульса ТУ через МЭК"),
                [&] { return driver.WriteTuModbusShortPulse(run.Target, pulse(shortPulse), run.Error); }) ||
      !SendStep(run, differs(longPulse), QStringLiteral("Длительность длинного импульса ТУ через МЭК"),
                [&] { return driver.WriteTuModbusLongPulse(run.Target, pulse(longPulse), run.Error); }))
    return false;
  for (int ch = 0; ch < 2; ++ch) {
    const QString interval = ChannelRow("FPeriodofTransferCh", ch, true);
    if (!SendStep(run, differs(interval), QStringLiteral("Циклический интервал передачи данных канал %1").arg(ch), [&] {
          return driver.WriteIecCyclicInterrogationInterval(run.Target, static_cast<std::uint8_t>(ch),
                                                            static_cast<std::uint16_t>(number(interval)), run.Error);
        }))
      return false;
  }
  return true;
}
