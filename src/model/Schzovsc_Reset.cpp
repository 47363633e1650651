// Forgetting what was read from a meter. This runs when a meter node is pointed at another meter,
// after a firmware change and before a data file is loaded, so nothing that came from the previous
// meter (or firmware) may look freshly read afterwards: every read time becomes 0, even where the
// value itself is kept for the editors.

#include <algorithm>

#include "model/Schzovsc.h"

void TSchZovSc::ResetReadData() {
  FlashUnprotected = 0;
  Reset();

  InstantValues.fill(0);
  InstantReadTime = 0;

  EnergyReadTime.fill(0);
  DayEnergy.Reset();
  DayEnergyFromSlices.Reset();

  LossEnergyReadTime.fill(0);
  DayLossEnergy.Reset();

  LossPowerTime = 0;
  TimeSettingsReadTime = 0;
  PkeSettingsReadTime = 0;

  Journals.Reset();
  TitEvents.clear();
  PkeJournals.Reset();
  PkeDayArchive.clear();

  EnergyModulusFlag = -1;
  EnergyModulusMode = -1;
  VerificationDate = 0;
  ParamsReadTime = 0;
  ConnectionSchemeReadTime = 0;
  ThresholdsReadTime = 0;
  DisplayReadTime = 0;
  BacklightTime = -1;

  CommercialProfile.clear();
  TechnicalProfile.clear();
  LossProfile.clear();
  TitParameters.clear();
  ProfileReadTime.fill(0);

  Tariffs.Clear();

  VerificationMode = NotKnownVerificationMode;

  for (TBenchResult& result : BenchResultsA) result.Time = 0;
  for (TBenchResult& result : BenchResultsB) result.Time = 0;
  BenchSeriesA.Reset();
  BenchSeriesB.Reset();
  BenchSeries.Reset();
  ClockTestTimes.fill(0);

  TitEventCount = 0;
  TitWord1 = 0;
  TitConnectionScheme = 0;

  GsmParams.Reset();

  EthernetSettings.Clear();
  ZigBeeSettings.Clear();
  PlcSettings.Clear();
  RelayPlc.Clear();
  RelayRs485.Clear();
  RelayZigBee.Clear();
  // The records below keep their values for the editors, but they came from the previous meter:
  // with their read times left they would be shown, and written back, as this meter's settings.
  TcpServerSettings.Clear();
  ServerIpSettings.Clear();
  GsmInitiative.ReadTime = 0;
  SmsTimingReadTime = 0;
  EthernetInitiative.Clear();
  JournalInitiative.Clear();
  JournalInitiativeEx.Clear();
  ModbusTs.ConfigReadTime = 0;
  ModbusTu.ConfigReadTime = 0;
  RelayRs485Ex.Clear();
  RelayZigBeeEx.Clear();
  RelayPlcEx.Clear();
  GroupAddress.Clear();
  PkeCurrentReadTime = 0;

  LossSeasonsReadTime = 0;
  LossProfileEnabled = 0;
  TimeRequestKind = 0;

  TuDescriptors1.clear();
  TuDescriptors2.clear();
  TuDescriptorInfo = -1;

  ProductionYearOnly = 0;
  ProductionYearLimit = DefaultProductionYearLimit;

  HasSymmetricalValues = 0;
  for (const TFlagMember flag : CapabilityFlags()) this->*flag = 0;

  Channel1SpeedIndex = DefaultChannelSpeedIndex;
  Channel2SpeedIndex = DefaultChannelSpeedIndex;

  Iec101ReadTime = 0;
  MeterAddressRead = 0;

  ProfileUseDayRecords = 1;
  HasGprsTimeout = 1;
  ParamsReadError = 0;
}
