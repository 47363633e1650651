// The meter object's data: what a new object holds, what ResetReadData forgets and what it keeps,
// the access-level rule for settings, and the small records the object is made of.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"

namespace schzovsctest {

namespace {

// ---- Tables over the fields of one meter object ----

/// Every time stamp that says when something was read or measured; all of them are 0 on a new
/// object and after a reset.
std::vector<std::pair<std::string, TDateTime*>> ReadTimes(TSchZovSc& m) {
  std::vector<std::pair<std::string, TDateTime*>> times = {
      {"ClockDifferenceTime", &m.ClockDifferenceTime},
      {"CurrentRatio", &m.CurrentRatio.ReadTime},
      {"VoltageRatio", &m.VoltageRatio.ReadTime},
      {"InstantReadTime", &m.InstantReadTime},
      {"LossPowerTime", &m.LossPowerTime},
      {"TimeSettingsReadTime", &m.TimeSettingsReadTime},
      {"GsmParams.ModuleReadTime", &m.GsmParams.ModuleReadTime},
      {"GsmParams.ReadTime", &m.GsmParams.ReadTime},
      {"EthernetSettings", &m.EthernetSettings.ReadTime},
      {"TcpServerSettings", &m.TcpServerSettings.ReadTime},
      {"ServerIpSettings", &m.ServerIpSettings.ReadTime},
      {"GsmInitiative", &m.GsmInitiative.ReadTime},
      {"EthernetInitiative", &m.EthernetInitiative.ReadTime},
      {"JournalInitiative", &m.JournalInitiative.ReadTime},
      {"JournalInitiativeEx", &m.JournalInitiativeEx.ReadTime},
      {"ModbusTs", &m.ModbusTs.ConfigReadTime},
      {"ModbusTu", &m.ModbusTu.ConfigReadTime},
      {"ZigBeeSettings", &m.ZigBeeSettings.ReadTime},
      {"RelayRs485", &m.RelayRs485.ReadTime},
      {"RelayZigBee", &m.RelayZigBee.ReadTime},
      {"PlcSettings", &m.PlcSettings.ReadTime},
      {"RelayPlc", &m.RelayPlc.ReadTime},
      {"RelayRs485Ex", &m.RelayRs485Ex.ReadTime},
      {"RelayZigBeeEx", &m.RelayZigBeeEx.ReadTime},
      {"RelayPlcEx", &m.RelayPlcEx.ReadTime},
      {"VerificationDate", &m.VerificationDate},
      {"GroupAddress", &m.GroupAddress.ReadTime},
      {"ParamsReadTime", &m.ParamsReadTime},
      {"ConnectionSchemeReadTime", &m.ConnectionSchemeReadTime},
      {"ThresholdsReadTime", &m.ThresholdsReadTime},
      {"DisplayReadTime", &m.DisplayReadTime},
      {"PkeCurrentReadTime", &m.PkeCurrentReadTime},
      {"PkeSettingsReadTime", &m.PkeSettingsReadTime},
      {"LossSeasonsReadTime", &m.LossSeasonsReadTime},
      {"Iec101ReadTime", &m.Iec101ReadTime},
  };
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    times.emplace_back("EnergyReadTime[" + std::to_string(t) + "]", &m.EnergyReadTime[t]);
    times.emplace_back("LossEnergyReadTime[" + std::to_string(t) + "]", &m.LossEnergyReadTime[t]);
  }
  for (std::size_t k = 0; k < 2; ++k) {
    times.emplace_back("ProfileReadTime[" + std::to_string(k) + "]", &m.ProfileReadTime[k]);
    times.emplace_back("ClockTestTimes[" + std::to_string(k) + "]", &m.ClockTestTimes[k]);
  }
  for (std::size_t k = 0; k < 4; ++k) {
    times.emplace_back("BenchResultsA[" + std::to_string(k) + "]", &m.BenchResultsA[k].Time);
    times.emplace_back("BenchResultsB[" + std::to_string(k) + "]", &m.BenchResultsB[k].Time);
  }
  return times;
}

template <class Lists>
std::size_t TotalSize(const Lists& lists) {
  std::size_t n = 0;
  for (const auto& list : lists) n += list.size();
  return n;
}

/// The lists of read records; empty on a new object and after a reset.
const std::vector<std::pair<std::string, std::function<std::size_t(const TSchZovSc&)>>>& ReadLists() {
  static const std::vector<std::pair<std::string, std::function<std::size_t(const TSchZovSc&)>>> lists = {
      {"DayEnergy", [](const TSchZovSc& m) { return TotalSize(m.DayEnergy); }},
      {"DayEnergyFromSlices", [](const TSchZovSc& m) { return TotalSize(m.DayEnergyFromSlices); }},
      {"DayLossEnergy", [](const TSchZovSc& m) { return TotalSize(m.DayLossEnergy); }},
      {"Journals", [](const TSchZovSc& m) { return TotalSize(m.Journals); }},
      {"TitEvents", [](const TSchZovSc& m) { return m.TitEvents.size(); }},
      {"PkeJournals", [](const TSchZovSc& m) { return TotalSize(m.PkeJournals); }},
      {"PkeDayArchive", [](const TSchZovSc& m) { return m.PkeDayArchive.size(); }},
      {"CommercialProfile", [](const TSchZovSc& m) { return m.CommercialProfile.size(); }},
      {"TechnicalProfile", [](const TSchZovSc& m) { return m.TechnicalProfile.size(); }},
      {"LossProfile", [](const TSchZovSc& m) { return m.LossProfile.size(); }},
      {"TitParameters", [](const TSchZovSc& m) { return m.TitParameters.size(); }},
      {"Tariffs.MeterHolidays", [](const TSchZovSc& m) { return m.Tariffs.MeterHolidays.size(); }},
      {"Tariffs.EditedHolidays", [](const TSchZovSc& m) { return m.Tariffs.EditedHolidays.size(); }},
      {"BenchSeriesA", [](const TSchZovSc& m) { return TotalSize(m.BenchSeriesA); }},
      {"BenchSeriesB", [](const TSchZovSc& m) { return TotalSize(m.BenchSeriesB); }},
      {"BenchSeries", [](const TSchZovSc& m) { return TotalSize(m.BenchSeries); }},
      {"TuDescriptors1", [](const TSchZovSc& m) { return m.TuDescriptors1.size(); }},
      {"TuDescriptors2", [](const TSchZovSc& m) { return m.TuDescriptors2.size(); }},
  };
  return lists;
}

/// Fields that a new object and a reset give a fixed value ("not known" markers and defaults).
const std::vector<std::tuple<std::string, std::function<long long(const TSchZovSc&)>, long long>>& Markers() {
  static const std::vector<std::tuple<std::string, std::function<long long(const TSchZovSc&)>, long long>>
      markers = {
          {"VerificationMode", [](const TSchZovSc& m) { return m.VerificationMode; }, 2147483647},
          {"BacklightTime", [](const TSchZovSc& m) { return m.BacklightTime; }, -1},
          {"EnergyModulusFlag", [](const TSchZovSc& m) { return m.EnergyModulusFlag; }, -1},
          {"EnergyModulusMode", [](const TSchZovSc& m) { return m.EnergyModulusMode; }, -1},
          {"TuDescriptorInfo", [](const TSchZovSc& m) { return m.TuDescriptorInfo; }, -1},
          {"Channel1SpeedIndex", [](const TSchZovSc& m) { return m.Channel1SpeedIndex; }, 6},
          {"Channel2SpeedIndex", [](const TSchZovSc& m) { return m.Channel2SpeedIndex; }, 6},
          {"ProductionYearLimit", [](const TSchZovSc& m) { return m.ProductionYearLimit; }, 22},
          {"ProductionYearOnly", [](const TSchZovSc& m) { return m.ProductionYearOnly; }, 0},
          {"ProfileUseDayRecords", [](const TSchZovSc& m) { return m.ProfileUseDayRecords; }, 1},
          {"HasGprsTimeout", [](const TSchZovSc& m) { return m.HasGprsTimeout; }, 1},
          {"ParamsReadError", [](const TSchZovSc& m) { return m.ParamsReadError; }, 0},
          {"FlashUnprotected", [](const TSchZovSc& m) { return m.FlashUnprotected; }, 0},
          {"TimeRequestKind", [](const TSchZovSc& m) { return m.TimeRequestKind; }, 0},
          {"TitEventCount", [](const TSchZovSc& m) { return m.TitEventCount; }, 0},
          {"TitWord1", [](const TSchZovSc& m) { return m.TitWord1; }, 0},
          {"TitConnectionScheme", [](const TSchZovSc& m) { return m.TitConnectionScheme; }, 0},
          {"MeterAddressRead", [](const TSchZovSc& m) { return m.MeterAddressRead; }, 0},
          {"HasSymmetricalValues", [](const TSchZovSc& m) { return m.HasSymmetricalValues; }, 0},
          {"WorkMode", [](const TSchZovSc& m) { return m.WorkMode; }, 0},
          {"GsmParams.ChannelType", [](const TSchZovSc& m) { return m.GsmParams.ChannelType; }, 3},
          {"GsmParams.AntiSpam", [](const TSchZovSc& m) { return m.GsmParams.AntiSpam; }, 2},
      };
  return markers;
}

void ExpectReadDataForgotten(TSchZovSc& m) {
  for (const auto& [name, time] : ReadTimes(m)) EXPECT_EQ(*time, 0) << name;
  for (const auto& [name, size] : ReadLists()) EXPECT_EQ(size(m), 0u) << name;
  for (const auto& [name, value, expected] : Markers()) EXPECT_EQ(value(m), expected) << name;
  for (const TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) EXPECT_EQ(m.*flag, 0);
  EXPECT_EQ(m.InstantValues, (std::array<double, TSchZovSc::InstantValueCount>{}));
  EXPECT_FALSE(m.Tariffs.IsDayScheduleSet(1, 0));
  EXPECT_FALSE(m.Tariffs.IsEditedDayScheduleSet(1, 0));
  EXPECT_TRUE(m.DevInfo.IsEmpty());
  EXPECT_EQ(m.ClockDifference, TBaseSchZovSc::NotMeasuredClockDifference());
  EXPECT_EQ(m.Password, GetDefaultMeterPassword());
  EXPECT_EQ(m.AccessLevel, GetDefaultAccessLevel());
  EXPECT_TRUE(m.GsmParams.ServerAddress.isEmpty());
}

TIntervalData Interval(TDateTime time, std::uint32_t aPlus) {
  TIntervalData d;
  d.Time = time;
  d.APlus = aPlus;
  d.AMinus = 2;
  d.RPlus = 3;
  d.RMinus = 4;
  return d;
}

/// Gives every field of the meter a value that neither construction nor a reset gives it, and
/// every read time a distinct non-zero value.
void FillEverything(TSchZovSc& m, TDrvZOVSC* driver) {
  m.Driver = driver;
  m.Address = 17;
  m.SessionAddress = 18;
  m.Password = QStringLiteral("77777777");
  m.AccessLevel = 2;
  m.ClockDifference = 0.25;
  m.DevInfo.SetByte(0, 2);
  m.DevInfo.SetByte(1, 1);
  m.CurrentRatio.Value = 40;
  m.VoltageRatio.Value = 100;
  m.WorkMode = 1;

  m.FlashUnprotected = 1;
  m.AdeRegisters = {{1.5, 1.0, 0.5, 13}, {2.0, 2.0, 0.0, 14}};
  m.OngoingActions = {{QStringLiteral("2024.01.02 03.04.05 x"),
                       QStringLiteral("Выполнено успешно"),
                       {QStringLiteral("a"), QStringLiteral("b")}}};
  m.GroupRunErrorMark = 3;

  m.InstantValues.fill(230.5);
  m.SymmetricalValues.fill(1.25);
  m.LossCoefficient = 0.75f;
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    for (int p = 0; p < TSchZovSc::EnergyPeriodCount; ++p) {
      m.Energy[t][p] = Interval(45000.0 + p, std::uint32_t(100 * t + p));
      m.LossEnergy[t][p] = Interval(45001.0, std::uint32_t(t));
    }
    m.MonthEnergy[t] = {Interval(45000, std::uint32_t(t))};
    m.DayEnergy[t] = {Interval(45010, 1)};
    m.DayEnergyFromSlices[t] = {Interval(45011, 1)};
    m.DayLossEnergy[t] = {Interval(45012, 1)};
  }
  m.LossPowerActive = 1.5;
  m.LossPowerReactive = 2.5;
  m.LossPowerSummer = 1;

  m.DaylightDev = -60;
  m.WinterSwitchTime = 45200.125;
  m.SummerSwitchTime = 45010.125;
  m.TimeZone = 180;
  m.SeasonSwitchEnabled = 1;
  m.SeasonSwitchKind = 2;
  m.SummerTimeNow = 1;

  m.GsmParams.ChannelType = 1;
  m.GsmParams.AntiSpam = 0;
  m.GsmParams.ServerAddress = QStringLiteral("10.0.0.1");
  m.EthernetSettings.Value.IPAdr = {192, 168, 1, 5};
  m.TcpServerSettings.Value.Port = 5050;
  m.ServerIpSettings.Value = 0x0A000001;
  m.GsmInitiative.PhoneBook.Phones[0] = QStringLiteral("+70000000001");
  m.GsmInitiative.Block.Bytes[gsm_initiative::OffFlags] = 1;
  m.EthernetInitiative.Value.Port = 4001;
  m.JournalInitiative.Value.Bits[0] = 0x0F;
  m.JournalInitiativeEx.Value.Bits[6] = 0x80;
  m.ModbusTs.Config.set_modules({zov_c::ts_module_config{}});
  m.ModbusTu.Config.set_modules({zov_c::tu_module_config{}, zov_c::tu_module_config{}});
  m.ZigBeeSettings.Value.NetID = 0x1234;
  m.RelayRs485.Value.Timeout = 300;
  m.RelayZigBee.Value.RouteMap[1] = 2;
  m.PlcSettings.Value.NetworkSize = 16;
  m.RelayPlc.Value.Flags = 1;
  m.RelayRs485Ex.Value.Timeout = 1000;
  m.RelayZigBeeEx.Value.RouteMap[31] = 0x80;
  m.RelayPlcEx.Value.Flags = 1;

  m.TitParameters.resize(5);
  m.TitWord1 = 9;
  m.TitConnectionScheme = 2;
  m.TitEvents.push_back({3, 45000.5, 1, QStringLiteral("U"), 220.0});
  for (auto& journal : m.Journals) journal.resize(1);

  m.Channel1SpeedIndex = 3;
  m.Channel2SpeedIndex = 4;
  m.FirmwareMajor = 1;
  m.FirmwareMinor = 21;
  m.LossSeasonSwitch[0] = 3;
  m.PointName = QStringLiteral("Подстанция 1");
  m.CommercialSliceInterval = 30;
  m.ProductionDate = 44000;
  m.LastAccessTime = 44500;
  m.ProductionYearOnly = 1;
  m.ProductionYearLimit = 30;
  m.ProductionYear = 2023;
  m.TsDebounce.fill(20);
  m.MeterAddressRead = 17;
  m.GroupAddress.Value = 250;
  m.ConnectionScheme = 3;

  m.Thresholds.fill(1.5f);
  m.DisplayMask = {1, 2, 3, 4, 5};
  m.TitEventCount = 1;
  m.BacklightTime = 30;
  m.EnergyModulusFlag = 1;
  m.EnergyModulusMode = 4;
  m.OldExcelReport = 1;

  m.CommercialProfile.resize(2);
  m.TechnicalProfile.resize(1);
  m.LossProfile.resize(3);
  TTariffBytes day{};
  day.fill(1);
  m.Tariffs.StoreDaySchedule(1, 0, day, true);
  m.Tariffs.AddHolidayFromMeter(1, 7, day, true);

  m.CalibrationValues.fill(1);
  m.AdeRegValues = {ADERegVal(129, 0x3F800000)};
  for (TBenchResult& r : m.BenchResultsA) r.Data.fill(0xAA);
  for (auto& series : m.BenchSeriesA) series = {1.0};
  for (auto& series : m.BenchSeriesB) series = {2.0};
  for (auto& series : m.BenchSeries) series = {3.0, 4.0};
  m.ClockTestValues = {5, 6};

  m.VerificationMode = 1;
  m.LossProfileInterval = 30;
  m.HasLossProfileInterval = 1;
  m.LossThresholds[2] = {0.9, 0.1};
  for (auto& journal : m.PkeJournals) journal.resize(2);
  m.PkeDayArchive.resize(1);
  m.PkeCurrent[9] = 50.0f;
  m.PkeNominalVoltage = 230;
  m.PkeFrequencyThresholds[0] = 0.2f;
  m.LossSeasons[1].Bytes[0] = 1;
  m.NominalLossInputs[1].Enbl = true;
  m.TransformerBase = &m;

  m.TimeRequestKind = 1;
  m.ServiceRegValues = {7, 8};
  m.FirmwareMd5 = QStringLiteral("0123456789ABCDEF");
  m.TuDescriptors1.resize(1);
  m.TuDescriptors2.resize(2);
  m.TuDescriptorInfo = 1;

  m.ProfileEndOfPeriod = 1;
  m.ProfileUseDayRecords = 0;
  m.ProfileBeyondMeterTime = 1;
  m.HasSymmetricalValues = 1;
  m.HasLossCoefficient = 1;
  for (const TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) m.*flag = 1;

  m.Channel1Settings.Speed = 7;
  m.Channel2Settings.Delay = 10;
  m.GsmChannelSettings.Timeout = 60;
  m.GsmSignalLevel = 25;
  m.GsmModuleVersion = 0x0102;
  m.HasGprsTimeout = 0;
  m.Iec101PollCentres.Address1 = 5;
  m.Iec101Channels[1].EventMasks[4] = 0xFF;
  m.TuModbusLongPulse = 50;
  m.DeviceTestVersion = {4, 102};
  m.SmsConfig.push_back({1, 2, "event", "on", "off"});
  m.ParamsReadError = 1;

  TDateTime stamp = 45000;
  for (const auto& [name, time] : ReadTimes(m)) *time = stamp += 1;
}

// ---- Construction ----

// Meters come from a pool of their own: one made there starts as a new meter does, and many made
// and deleted in any order leave every live one intact.
TEST(SchZovScConstruction, MetersAreMadeAndDeletedAsWithPlainNew) {
  std::vector<std::unique_ptr<TSchZovSc>> meters;
  for (int i = 0; i < 1500; ++i) {
    meters.push_back(std::make_unique<TSchZovSc>());
    meters.back()->Address = std::uint8_t(i);
    meters.back()->OngoingActions.resize(std::size_t(i % 3));
  }
  for (std::size_t i = 0; i < meters.size(); i += 2) meters[i].reset();
  for (std::size_t i = 0; i < meters.size(); i += 2) {
    meters[i] = std::make_unique<TSchZovSc>();
    EXPECT_EQ(meters[i]->Address, 0);
    EXPECT_TRUE(meters[i]->OngoingActions.empty());
    meters[i]->Address = std::uint8_t(i);
  }
  for (std::size_t i = 0; i < meters.size(); ++i) ASSERT_EQ(meters[i]->Address, std::uint8_t(i)) << i;
}

TEST(SchZovScConstruction, HoldsNothingReadAndTheNotKnownMarkers) {
  TSchZovSc m;
  ExpectReadDataForgotten(m);

  EXPECT_EQ(m.GsmChannelSettings.Encode(), (std::array<std::uint8_t, 9>{20, 0, 0, 0, 0, 0, 0, 6, 4}));
  const std::array<std::uint8_t, TRs485ChannelSettings::Size> zeros{};
  EXPECT_EQ(m.Channel1Settings.Encode(), zeros);
  EXPECT_EQ(m.Channel2Settings.Encode(), zeros);
  EXPECT_EQ(m.DeviceTestVersion, zov_c::version{});
  EXPECT_EQ(m.TransformerBase, nullptr);
  EXPECT_EQ(m.Driver, nullptr);
  EXPECT_TRUE(m.SmsConfig.empty());
  EXPECT_TRUE(m.AdeRegisters.empty());
  EXPECT_TRUE(m.AdeRegValues.empty());
  EXPECT_TRUE(m.OngoingActions.empty());
  EXPECT_EQ(TotalSize(m.MonthEnergy), 0u);
  EXPECT_TRUE(m.ModbusTs.Config.modules().empty());
  EXPECT_TRUE(m.ModbusTu.States.empty());
  EXPECT_EQ(m.WinterSwitchTime, 0);
  EXPECT_EQ(m.ProductionDate, 0);
  EXPECT_TRUE(m.FirmwareMd5.isEmpty());
  EXPECT_EQ(TSchZovSc::CapabilityFlags().size(), 25u);
}

// ---- ResetReadData ----

class SchZovScReset : public ::testing::Test {
 protected:
  SchZovScReset() {
    FillEverything(meter_, &driver_);
    FillEverything(reference_, &driver_);
  }

  TDrvZOVSC driver_;
  TSchZovSc meter_;
  TSchZovSc reference_;  // filled the same way, never reset
};

TEST_F(SchZovScReset, TheFillReachesEveryCheckedField) {
  // Without this, a reset check could pass on a field the fill never set.
  for (const auto& [name, time] : ReadTimes(meter_)) EXPECT_NE(*time, 0) << name;
  for (const auto& [name, size] : ReadLists()) EXPECT_NE(size(meter_), 0u) << name;
  for (const auto& [name, value, expected] : Markers()) EXPECT_NE(value(meter_), expected) << name;
  EXPECT_TRUE(meter_.Tariffs.IsDayScheduleSet(1, 0));
}

TEST_F(SchZovScReset, ForgetsEveryReadTimeListAndMarker) {
  meter_.ResetReadData();
  ExpectReadDataForgotten(meter_);
}

TEST_F(SchZovScReset, KeepsTheValuesThatOutliveAReset) {
  meter_.ResetReadData();
  const TSchZovSc& a = meter_;
  const TSchZovSc& b = reference_;
  const std::vector<std::pair<std::string, std::function<bool()>>> kept = {
      {"AdeRegisters", [&] { return a.AdeRegisters == b.AdeRegisters; }},
      {"OngoingActions", [&] { return a.OngoingActions == b.OngoingActions; }},
      {"GroupRunErrorMark", [&] { return a.GroupRunErrorMark == b.GroupRunErrorMark; }},
      {"SymmetricalValues", [&] { return a.SymmetricalValues == b.SymmetricalValues; }},
      {"LossCoefficient", [&] { return a.LossCoefficient == b.LossCoefficient; }},
      {"Energy", [&] { return a.Energy == b.Energy; }},
      {"MonthEnergy", [&] { return a.MonthEnergy == b.MonthEnergy; }},
      {"LossEnergy", [&] { return a.LossEnergy == b.LossEnergy; }},
      {"LossPower", [&] { return a.LossPowerActive == b.LossPowerActive && a.LossPowerSummer == 1; }},
      {"season switches",
       [&] { return a.WinterSwitchTime == b.WinterSwitchTime && a.DaylightDev == b.DaylightDev; }},
      {"EthernetSettings value",
       [&] { return a.EthernetSettings.Value.Encode(true) == b.EthernetSettings.Value.Encode(true); }},
      {"GsmInitiative value",
       [&] {
         return a.GsmInitiative.PhoneBook == b.GsmInitiative.PhoneBook &&
                a.GsmInitiative.Block.Bytes == b.GsmInitiative.Block.Bytes;
       }},
      {"JournalInitiativeEx value",
       [&] { return a.JournalInitiativeEx.Value.Bits == b.JournalInitiativeEx.Value.Bits; }},
      {"ModbusTu value", [&] { return a.ModbusTu.Config == b.ModbusTu.Config; }},
      {"RelayRs485Ex value", [&] { return a.RelayRs485Ex.Value.Encode() == b.RelayRs485Ex.Value.Encode(); }},
      {"RelayZigBeeEx value",
       [&] { return a.RelayZigBeeEx.Value.Encode() == b.RelayZigBeeEx.Value.Encode(); }},
      {"GroupAddress value", [&] { return a.GroupAddress.Value == b.GroupAddress.Value; }},
      {"firmware version",
       [&] { return a.FirmwareMajor == b.FirmwareMajor && a.FirmwareMinor == b.FirmwareMinor; }},
      {"main parameters",
       [&] {
         return a.PointName == b.PointName && a.ProductionDate == b.ProductionDate &&
                a.ProductionYear == b.ProductionYear && a.TsDebounce == b.TsDebounce &&
                a.LastAccessTime == b.LastAccessTime && a.ConnectionScheme == b.ConnectionScheme;
       }},
      {"thresholds and display",
       [&] { return a.Thresholds == b.Thresholds && a.DisplayMask == b.DisplayMask; }},
      {"OldExcelReport", [&] { return a.OldExcelReport == 1; }},
      {"bench values",
       [&] {
         return a.CalibrationValues == b.CalibrationValues && a.AdeRegValues == b.AdeRegValues &&
                a.BenchResultsA[0].Data == b.BenchResultsA[0].Data && a.ClockTestValues == b.ClockTestValues;
       }},
      {"loss settings",
       [&] {
         return a.LossProfileInterval == b.LossProfileInterval && a.LossThresholds[2].RangeEnd == 0.9 &&
                a.LossSeasons[1].Bytes == b.LossSeasons[1].Bytes;
       }},
      {"power quality", [&] { return a.PkeCurrent[9] == 50.0f && a.PkeFrequencyThresholds[0] == 0.2f; }},
      {"NominalLossInputs", [&] { return a.NominalLossInputs == b.NominalLossInputs; }},
      {"TransformerBase", [&] { return a.TransformerBase == &a; }},
      {"ServiceRegValues", [&] { return a.ServiceRegValues == b.ServiceRegValues; }},
      {"FirmwareMd5", [&] { return a.FirmwareMd5 == b.FirmwareMd5; }},
      {"profile options", [&] { return a.ProfileEndOfPeriod == 1 && a.ProfileBeyondMeterTime == 1; }},
      {"HasLossCoefficient", [&] { return a.HasLossCoefficient == 1; }},
      {"channel settings",
       [&] {
         return a.Channel1Settings.Encode() == b.Channel1Settings.Encode() &&
                a.Channel2Settings.Encode() == b.Channel2Settings.Encode() &&
                a.GsmChannelSettings.Encode() == b.GsmChannelSettings.Encode();
       }},
      {"GSM module values",
       [&] { return a.GsmSignalLevel == b.GsmSignalLevel && a.GsmModuleVersion == b.GsmModuleVersion; }},
      {"IEC-101 settings",
       [&] {
         return a.Iec101PollCentres.Encode() == b.Iec101PollCentres.Encode() &&
                a.Iec101Channels[1].EventMasks == b.Iec101Channels[1].EventMasks &&
                a.TuModbusLongPulse == b.TuModbusLongPulse;
       }},
      {"DeviceTestVersion", [&] { return a.DeviceTestVersion == b.DeviceTestVersion; }},
      {"SmsConfig", [&] { return a.SmsConfig == b.SmsConfig; }},
      {"ratio values kept, unread",
       [&] { return a.CurrentRatio.Value == 40 && a.VoltageRatio.Value == 100 && a.CurrentRatio.IsEmpty(); }},
      {"Driver and addresses",
       [&] { return a.Driver == &driver_ && a.Address == 17 && a.SessionAddress == 18; }},
  };
  for (const auto& [name, same] : kept) EXPECT_TRUE(same()) << name;
}

TEST_F(SchZovScReset, ASecondResetChangesNothingFurther) {
  meter_.ResetReadData();
  meter_.ResetReadData();
  ExpectReadDataForgotten(meter_);
  EXPECT_EQ(meter_.Energy, reference_.Energy);
  EXPECT_EQ(meter_.SmsConfig, reference_.SmsConfig);
}

// ---- The energy tables take room when first written ----

// A meter never read holds no energy table, and every reader sees zeros as from an inline table.
// Copies are by value: a copy of an unread meter over a read one clears its tables, and a copy of a
// read one owns its values.
TEST(SchZovScLazyEnergy, TablesTakeRoomWhenWrittenAndReadTheSameEitherWay) {
  TSchZovSc fresh;
  const TSchZovSc& view = fresh;
  EXPECT_EQ(view.Energy, TSchZovSc::TEnergyTable{});
  EXPECT_EQ(view.LossEnergy[8][36], TIntervalData{});
  for (const auto& tariff : view.Energy) EXPECT_EQ(tariff[0].APlus, 0u);
  fresh.ResetReadData();
  EXPECT_FALSE(fresh.Energy.Allocated());  // reading and forgetting take no room
  EXPECT_FALSE(fresh.LossEnergy.Allocated());

  TSchZovSc read;
  read.Energy[2][5] = Interval(45000.5, 7);
  EXPECT_TRUE(read.Energy.Allocated());
  EXPECT_FALSE(read.LossEnergy.Allocated());
  EXPECT_EQ(read.Energy.Read()[2][5], Interval(45000.5, 7));
  EXPECT_EQ(read.Energy.Read()[2][4], TIntervalData{});
  read.ResetReadData();  // a reset keeps the values for the editors
  EXPECT_EQ(read.Energy.Read()[2][5], Interval(45000.5, 7));

  TSchZovSc copy;
  copy.CopyStateFrom(read);
  read.Energy[2][5].APlus = 9;
  EXPECT_EQ(copy.Energy.Read()[2][5], Interval(45000.5, 7));
  copy.CopyStateFrom(fresh);
  EXPECT_EQ(copy.Energy, TSchZovSc::TEnergyTable{});
  EXPECT_FALSE(copy.Energy.Allocated());
}

// ---- Access level for settings ----

TEST(SchZovScAccess, SettingsNeedTheSellerLevelUnlessANewerFamily2Or7Meter) {
  struct TCase {
    const char* name;
    int family;  // -1: identity not read
    std::uint32_t major, minor;
    bool required;
  };
  const TCase cases[] = {
      {"family 2, 1.21", 2, 1, 21, false}, {"family 2, 1.20", 2, 1, 20, true},
      {"family 2, 2.0", 2, 2, 0, false},   {"family 2, 0.30", 2, 0, 30, true},
      {"family 7, 1.21", 7, 1, 21, false}, {"family 7, 1.5", 7, 1, 5, true},
      {"family 0, 9.99", 0, 9, 99, true},  {"family 0, 1.21", 0, 1, 21, true},
      {"family 1, 2.0", 1, 2, 0, true},    {"not identified, 2.0", -1, 2, 0, true},
  };
  for (const TCase& c : cases) {
    TSchZovSc m;
    if (c.family >= 0) {
      m.DevInfo.SetByte(0, std::uint8_t(c.family));
      m.DevInfo.SetByte(1, 0);
    }
    m.FirmwareMajor = c.major;
    m.FirmwareMinor = c.minor;
    EXPECT_EQ(TSchZovSc::RequiresAccessLevelForSettings(&m), c.required) << c.name;
  }
}

// ---- Records ----

template <class Relay>
void ExpectNewRelayHeaderCleared() {
  // Build over storage full of 0xFF so that a field the constructors leave alone shows.
  alignas(TTimedRecord<Relay>) unsigned char storage[sizeof(TTimedRecord<Relay>)];
  std::memset(storage, 0xFF, sizeof storage);
  auto* record = new (storage) TTimedRecord<Relay>;
  EXPECT_EQ(record->Value.Timeout, 0u);
  EXPECT_EQ(record->Value.Flags, 0);
  EXPECT_EQ(record->Value.RouteMap, TRouteMap{});
  EXPECT_EQ(record->ReadTime, 0);
  record->~TTimedRecord<Relay>();

  TRelaySettingsEx decoded;
  decoded.Timeout = 0xABCDEF;
  decoded.RouteMap[0] = 1;
  EXPECT_EQ(Relay(decoded).Encode(), decoded.Encode());
}

TEST(RelayRecords, NewRelayRecordsHaveTheirHeaderCleared) {
  ExpectNewRelayHeaderCleared<TRelayToRs485SettingsEx>();
  ExpectNewRelayHeaderCleared<TRelayToZigBeeSettingsEx>();
  ExpectNewRelayHeaderCleared<TRelayToPlcSettingsEx>();
}

TEST(GsmChannelSettings, DecodeReplacesEveryDefault) {
  const std::array<std::uint8_t, TGsmChannelSettings::Size> zeros{};
  EXPECT_EQ(TGsmChannelSettings::Decode(zeros).Encode(), zeros);
}

TEST(ADERegister, WithinToleranceIncludesBothEnds) {
  const double up = std::nextafter(11.0, 20.0);
  const double down = std::nextafter(9.0, 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double value, required, tolerance;
    bool within;
  };
  const TCase cases[] = {
      {10.0, 10.0, 1.0, true},  {9.0, 10.0, 1.0, true},  {11.0, 10.0, 1.0, true},
      {down, 10.0, 1.0, false}, {up, 10.0, 1.0, false},  {-5.0, -5.0, 0.0, true},
      {-4.5, -5.0, 0.0, false}, {nan, 10.0, 1.0, false}, {10.0, 10.0, -1.0, false},
  };
  for (const TCase& c : cases) {
    const TADERegister reg{c.value, c.required, c.tolerance, 22};
    EXPECT_EQ(reg.IsWithinTolerance(), c.within) << c.value << " in " << c.required << " +/- " << c.tolerance;
  }
}

}  // namespace

}  // namespace schzovsctest
