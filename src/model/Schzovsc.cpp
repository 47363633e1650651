#include "model/Schzovsc.h"

TSchZovSc::TSchZovSc() {
  ResetReadData();
}

std::span<const TSchZovSc::TFlagMember> TSchZovSc::CapabilityFlags() {
  static constexpr TFlagMember flags[] = {
      &TSchZovSc::HasChannelParams,
      &TSchZovSc::HasGsmSignalLevel,
      &TSchZovSc::HasCan,
      &TSchZovSc::HasTwoRs485,
      &TSchZovSc::HasGsm,
      &TSchZovSc::HasEthernet,
      &TSchZovSc::HasZigBee,
      &TSchZovSc::HasPlc,
      &TSchZovSc::HasModificationQ,
      &TSchZovSc::HasModificationT,
      &TSchZovSc::HasLoss,
      &TSchZovSc::HasThresholds,
      &TSchZovSc::HasTsTu,
      &TSchZovSc::HasDisplay,
      &TSchZovSc::HasTime,
      &TSchZovSc::ChannelParamsAnswered,
      &TSchZovSc::HasRelay,
      &TSchZovSc::HasRs485,
      &TSchZovSc::HasRs485NotFamily0,
      &TSchZovSc::HasJournalInitiative,
      &TSchZovSc::HasModbusTs,
      &TSchZovSc::HasModbusTu,
      &TSchZovSc::HasGsmInitiative,
      &TSchZovSc::HasEthernetInitiative,
      &TSchZovSc::HasDisplayWithRatios,
  };
  return flags;
}

bool TSchZovSc::RequiresAccessLevelForSettings(const TSchZovSc* meter) {
  const int family = meter->DevInfo.GetFamily();
  if (family != 2 && family != 7) return true;
  return !IsVersionAtLeast(meter->FirmwareMajor, meter->FirmwareMinor, 1, 21);
}

void TSchZovSc::ClearVerificationResults() {
  BenchResultsA = {};
  BenchResultsB = {};
  BenchSeriesA.Reset();
  BenchSeriesB.Reset();
  BenchSeries.Reset();
  ClockTestValues = {};
  ClockTestTimes = {};
  ClockDailyError = 0;
  ClockMeasureSpan = 0;
}

void TSchZovSc::CopyStateFrom(const TSchZovSc& other) {
  if (&other == this) return;
  TDrvZOVSC* const driver = Driver;
  void* const transformerBase = TransformerBase;
  *this = other;
  Driver = driver;
  TransformerBase = transformerBase;
}
