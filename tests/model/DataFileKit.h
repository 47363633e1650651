#pragma once
// Meter data file tests: a meter object with every part the file layout carries filled, the
// fixtures written by tests/data/datafile/make_fixtures.py, and a prompt that keeps AddHoliday's
// warnings for the test to count.

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/Schzovsc.h"
#include "platform/DateTime.h"

namespace datafiletest {

/// A fixture file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> Fixture(const QString& name) {
  QFile file(QStringLiteral(ZOV_TEST_DATA "/datafile/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return {bytes.begin(), bytes.end()};
}

inline TIntervalData Interval(double time, std::uint32_t base) {
  TIntervalData r;
  r.Time = time;
  r.APlus = base;
  r.AMinus = base + 1;
  r.RPlus = base + 2;
  r.RMinus = TIntervalData::Missing;
  return r;
}

inline TPowerData Slice(int k) {
  TPowerData s;
  s.Time = 45000 + k / 48.0;
  s.IntervalMinutes = 30;
  s.SummerTime = 1;
  s.Counts[0] = 10 + k;
  s.Counts[3] = TPowerData::Missing;
  s.Energies[1] = 1.5 * k;
  s.Readings[2] = 100 + k;
  s.OldCounters[3] = 7;
  s.LossValue = 0.25f;
  s.SliceIndex = k;
  return s;
}

/// Every part of the object that the layout carries holds something, including counted texts of
/// length 0 (the second phone-book entry, the APN) and a six-character point name.
inline void FillMeter(TSchZovSc& m) {
  m.Address = 17;
  m.InstantReadTime = 45000.5;
  for (int k = 0; k < TSchZovSc::InstantValueCount; ++k) m.InstantValues[k] = k * 1.25;
  m.InstantValues[3] = std::bit_cast<double>(~std::uint64_t{0});  // not supplied by the meter
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    m.EnergyReadTime[t] = 45001 + t;
    m.LossEnergyReadTime[t] = 45101 + t;
    for (int p = 0; p < TSchZovSc::EnergyPeriodCount; ++p) {
      m.Energy[t][p] = Interval(44000 + p, t * 1000 + p);
      m.LossEnergy[t][p] = Interval(44500 + p, t * 100 + p);
    }
    m.DayEnergy[t] = {Interval(44100 + t, t), Interval(44101 + t, t + 5)};
    m.DayLossEnergy[t] = {Interval(44200 + t, 7)};
    m.MonthEnergy[t] = {Interval(44300 + t, 9), Interval(44330 + t, 10), Interval(44360 + t, 11)};
  }
  m.TimeSettingsReadTime = 45002;
  m.WinterSwitchTime = 44500.125;
  m.SummerSwitchTime = 44300.0625;
  m.TimeZone = -180;
  m.SeasonSwitchEnabled = 1;
  m.SeasonSwitchKind = 2;
  m.SummerTimeNow = 1;
  m.ParamsReadTime = 45003;
  m.Channel1SpeedIndex = 5;
  m.Channel2SpeedIndex = 7;
  m.FirmwareMajor = 1;
  m.FirmwareMinor = 23;
  m.PointName = QStringLiteral("Щит-12");
  m.CommercialSliceInterval = m.NewCommercialSliceInterval = 30;
  m.TechnicalSliceInterval = m.NewTechnicalSliceInterval = 3;
  m.LastAccessLevel = 1;
  m.LastAccessTime = 44999.75;
  m.RunTimeSinceReset = 123456;
  m.ProductionDate = 43000;
  m.TsState = 5;
  m.EnergyLimit = 1000;
  m.MaxPowerThreshold = 12.5;
  // Family 2 with a factory number outside the execution-code table, so the family stays 2.
  m.DevInfo.Build(0x01020304, QStringLiteral("22112345678901"), 2, 1);
  m.CurrentRatio = {10.5f, 45004};
  m.VoltageRatio = {100.25f, 45005};
  for (int j = 0; j < TSchZovSc::JournalCount; ++j) {
    for (int i = 0; i < j % 3; ++i) {
      TEventRecExt r;
      r.EventTime = 44000 + j + i / 10.0;
      r.Summer = 1;
      r.Raw.fill(static_cast<std::uint8_t>(j + i));
      r.Flags = TEventRecExt::Cp56Flag;
      m.Journals[j].push_back(r);
    }
  }
  m.ConnectionScheme = 2;
  m.ConnectionSchemeReadTime = 45006;
  for (int k = 0; k < TSchZovSc::ThresholdCount; ++k) m.Thresholds[k] = 1.5f * k;
  m.ThresholdsReadTime = 45007;
  m.DisplayMask = {1, 2, 3, 4, 5};
  m.DisplayScrollPeriod = 7;
  m.DisplayReturnTime = 60;
  m.DisplayReadTime = 45008;
  m.CommercialProfile = {Slice(0), Slice(1)};
  m.TechnicalProfile = {Slice(2)};
  m.LossProfile = {Slice(3), Slice(4), Slice(5)};
  m.ProfileReadTime = {45009, 45010};
  for (int month = 1; month <= 12; ++month) {
    for (int dayType = 0; dayType < 7; ++dayType) {
      if ((month + dayType) % 5 != 0) continue;
      TTariffBytes day{};
      for (int s = 0; s < TariffSlotCount; ++s) day[s] = static_cast<std::uint8_t>((month + dayType + s) % 8);
      m.Tariffs.StoreDaySchedule(month, dayType, day, true);
    }
  }
  TTariffBytes holiday{};
  holiday.fill(3);
  m.Tariffs.AddHoliday(&holiday, EncodeDate(2005, 1, 7));
  holiday.fill(1);
  m.Tariffs.AddHoliday(&holiday, EncodeDate(2005, 5, 9));

  for (int j = 0; j < TSchZovSc::PkeJournalCount; ++j)
    for (int i = 0; i < j % 2; ++i) m.PkeJournals[j].push_back({45100.0 + j, 45100.25 + j, 1.25 * j, 45100.5 + j});
  TArhDayRecPKE day;
  day.DayDate = 45200;
  day.WorkTime = 86000;
  for (int p = 0; p < 10; ++p) day.DeviationTime[p] = p + 1;
  m.PkeDayArchive = {day, day};
  for (int k = 0; k < 10; ++k) m.PkeCurrent[k] = 0.5f * k;
  m.PkeCurrentReadTime = 45201;
  m.PkeSettingsReadTime = 45202;
  m.PkeNominalVoltage = 57.7;
  m.PkeAveragingF = 10;
  m.PkeAveragingU = 3;
  for (int k = 0; k < 4; ++k) {
    m.PkeFrequencyThresholds[k] = 50.2f - 0.1f * k;
    m.PkeVoltageThresholds[k] = 253.0f - 11 * k;
  }
  m.TitConnectionScheme = 3;
  TTitParameters tit;
  tit.NominalValue = 57.7f;
  tit.AlgorithmMask = 3;
  tit.TimeAverage = 4;
  m.TitParameters = {tit};
  m.TitEvents = {{4, 45203.5, 1, QStringLiteral("Событие"), 12.75}, {5, 45203.75, 0, QString(), -1}};
  m.GsmParams.ModuleReadTime = 45204;
  m.GsmParams.GsmSettings.Timeout = 20;
  m.GsmParams.GsmSettings.Flags = 1;
  m.GsmParams.ChannelType = 1;
  m.GsmParams.ConnectionType = 0;
  m.GsmParams.ServerAddress = QStringLiteral("10.0.0.1");
  m.GsmParams.ServerPort = 5000;
  m.GsmParams.CsdPhone = QStringLiteral("+79990001122");
  m.GsmParams.InternetLogin = QStringLiteral("user");
  m.GsmParams.InternetPassword = QStringLiteral("секрет");
  m.GsmParams.Apn.clear();
  m.GsmParams.ResetTimeout.SetPacked(0x01020304);
  m.GsmParams.PhoneBook.Phones[0] = QStringLiteral("111");
  m.GsmParams.PhoneBook.Phones[2] = QStringLiteral("333");
  m.GsmSignalLevel = 17;
  m.GsmSimState = 1;
  m.GsmModuleVersion = 0x0203;
  m.EthernetSettings.Value.IPAdr = {192, 168, 1, 10};
  m.EthernetSettings.Value.Ports = {5000, 5001};
  m.EthernetSettings.Value.Flags = 1;
  m.EthernetSettings.ReadTime = 45205;
  m.ZigBeeSettings.Value.SecKey.fill(0x5A);
  m.ZigBeeSettings.ReadTime = 45206;
  m.RelayRs485.Value.Timeout = 100;
  m.RelayRs485.ReadTime = 45207;
  m.RelayZigBee.Value.Timeout = 200;
  m.RelayZigBee.ReadTime = 45208;
  m.TuDescriptors1 = {TDescriptorTU1{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  TDescriptorTU2 tu2;
  tu2.ObjectNumber = 2;
  tu2.ActivePowerLimit = 1.5f;
  m.TuDescriptors2 = {tu2, tu2};
  for (int k = 0; k < TSchZovSc::TsDebounceCount; ++k) m.TsDebounce[k] = k + 1;
  m.HasJournalInitiative = 1;
  m.EthernetInitiative.Value.Port = 6000;
  m.EthernetInitiative.ReadTime = 45209;
  m.GsmInitiative.Block.Bytes.fill('7');
  m.GsmInitiative.ReadTime = 45210;
  m.JournalInitiative.Value.Bits = {0xFF, 0x01, 0, 0, 0x80, 0x03, 0};
  m.JournalInitiative.ReadTime = 45211;
}

}  // namespace datafiletest
