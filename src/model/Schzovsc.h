#pragma once
// The meter object: one per meter node of the channel tree, owned by its channel. It holds
// everything the program has read from that meter, each group with its read time (0 = never read),
// and the results that group operations and the test benches attach to the meter. Panels, dialogs,
// reports, the data file and the benches read and write its public fields directly.
//
// Every field starts value-initialised (zeros, empty lists) unless the constructor's reset gives
// it another value. Arrays that the driver fills through array references are plain arrays; the
// others are std::array.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "driver/ConnRecords.h"
#include "driver/EnergyRecords.h"
#include "driver/Iec101Records.h"
#include "driver/ModbusRtuRecords.h"
#include "driver/PkeRecords.h"
#include "driver/RelayRecords.h"
#include "driver/TelecontrolRecords.h"
#include "driver/TitRecords.h"
#include "model/ADERegVal.h"
#include "model/ADERegister.h"
#include "model/Baseschzovsc.h"
#include "model/EventParTitRec.h"
#include "model/IntervalData.h"
#include "model/LazyValue.h"
#include "model/NomLossInput.h"
#include "model/OngoingActions.h"
#include "model/ParamsGSM.h"
#include "model/PowerData.h"
#include "model/SchTransferInitiativeGSMChParam.h"
#include "model/Smsconfig.h"
#include "model/TarifTbl.h"
#include "model/TimedRecord.h"
#include "platform/HugePagePool.h"
#include "protocol/EventRecords.h"
#include "protocol/ZovTsTuState.h"

class TStepReporter;
class TDataFileCursor;
class TDataFileWriter;

/// One test-bench result: eight bytes of the bench's own and the time it was taken (0 = none).
struct TBenchResult {
  std::array<std::uint8_t, 8> Data{};
  TDateTime Time = 0;
  /// The verdict of a verification test: fit.
  bool Passed() const { return Data[0] != 0; }
  /// The test has not run.
  bool IsEmpty() const { return Time == 0; }
};

/// One loss-profile threshold group: the ends of its range.
struct TLossThresholdRange {
  double RangeEnd = 0;
  double RangeBegin = 0;
};

/// The settings of one IEC 60870-5-101 output channel of the meter.
struct TIec101ChannelSettings {
  static constexpr int EventKinds = 5;

  std::uint8_t PeriodicEnergyEnable = 0;               ///< periodic output of current energy, 0 off
  std::uint8_t PeriodicEnergyPeriod = 0;               ///< its period, minutes
  std::uint16_t CyclicInterrogationInterval = 0;       ///< cyclic transfer of general-interrogation data, s
  std::array<std::uint32_t, EventKinds> EventMasks{};  ///< event activity mask per event kind
};

// A large installation makes ten thousand meter objects at start: they come from a pool of
// huge-page blocks instead of the heap's fresh pages.
class TSchZovSc : public TBaseSchZovSc, public THugePagePooled<TSchZovSc> {
 public:
  /// Tariffs 1..8 at index 0..7 and their sum at index 8.
  static constexpr int TariffCount = 9;
  /// Energy periods 0..36 (the energy-period captions).
  static constexpr int EnergyPeriodCount = 37;
  static constexpr int InstantValueCount = 26;
  static constexpr int SymmetricalValueCount = 9;
  static constexpr int JournalCount = 48;
  static constexpr int PkeJournalCount = 10;
  static constexpr int ThresholdCount = 18;
  static constexpr int TsDebounceCount = 20;

  using TEnergyTable = std::array<std::array<TIntervalData, EnergyPeriodCount>, TariffCount>;
  /// A capability flag of the meter object.
  using TFlagMember = std::uint8_t TSchZovSc::*;

  /// Constructs every member, then forgets what was read (ResetReadData).
  TSchZovSc();
  TSchZovSc(const TSchZovSc&) = delete;

  /// Takes over everything `other` holds (identity, session settings, read data, bench and group
  /// results), keeping this object's channel driver and the nominal-loss calculator's slot: how an
  /// exchange that may fail keeps a copy to put back.
  void CopyStateFrom(const TSchZovSc& other);

  // ---- Status flag and the bookkeeping of group operations and the register test ----
  /// 1 when the hardware write protection of the meter's FLASH is off.
  std::uint8_t FlashUnprotected = 0;
  std::vector<TADERegister> AdeRegisters;
  /// Group operations performed on this meter in the current run, in order.
  std::vector<TOngoingActions> OngoingActions;
  /// 0 after a successful group operation, unchanged after a failed one.
  std::uint8_t GroupRunErrorMark = 0;

  // ---- Instantaneous values: parameters 1..26 and 29..37 of the current-data request ----
  /// Parameter N in element N - 1; all eight bytes 0xFF = not delivered.
  std::array<double, InstantValueCount> InstantValues{};
  /// Symmetrical components and angles between phase voltages.
  std::array<double, SymmetricalValueCount> SymmetricalValues{};
  float LossCoefficient = 0;
  TDateTime InstantReadTime = 0;

  // ---- Energies by tariff (and period), daily and monthly energies, loss energies and power ----
  // The two period tables take 8 KiB each, the day and month lists by tariff another 200 bytes
  // each; most meters of a large installation are never read, so each takes its room when first
  // written and reads as all zero (or all empty) until then.
  TLazyValue<TEnergyTable> Energy;
  TLazyValue<std::array<TEnergMonthTarif, TariffCount>> MonthEnergy;
  TLazyValue<std::array<TEnergDaysTarif, TariffCount>> DayEnergy;
  /// Day-start energies derived for the load-profile calculation.
  TLazyValue<std::array<TEnergDaysTarif, TariffCount>> DayEnergyFromSlices;
  std::array<TDateTime, TariffCount> EnergyReadTime{};
  TLazyValue<TEnergyTable> LossEnergy;
  TLazyValue<std::array<TEnergDaysTarif, TariffCount>> DayLossEnergy;
  std::array<TDateTime, TariffCount> LossEnergyReadTime{};
  double LossPowerActive = 0;
  double LossPowerReactive = 0;
  std::uint8_t LossPowerSummer = 0;
  /// Capture time of the loss power; 0 = unknown.
  TDateTime LossPowerTime = 0;

  // ---- Meter clock: time zone and season switching ----
  std::int8_t DaylightDev = 0;
  TDateTime WinterSwitchTime = 0;
  TDateTime SummerSwitchTime = 0;
  std::int32_t TimeZone = 0;  ///< minutes
  std::uint8_t SeasonSwitchEnabled = 0;
  std::int32_t SeasonSwitchKind = 0;  ///< date-type code of both switches
  std::uint8_t SummerTimeNow = 0;
  TDateTime TimeSettingsReadTime = 0;

  // ---- Communication settings, initiative transfer, Modbus modules and relaying ----
  TParamsGSM GsmParams;
  TTimedRecord<TEthernetSettings> EthernetSettings;
  TTimedRecord<TTcpServerSettings> TcpServerSettings;
  /// Server IPv4 address stored in the meter.
  TTimedRecord<std::uint32_t> ServerIpSettings;
  TSchTransferInitiativeGSMChParam GsmInitiative;
  TTimedRecord<TSchTransferInitiativeEthernetChParam> EthernetInitiative;
  /// 6-byte layout.
  TTimedRecord<TSchTransferInitiativeJournalsParam> JournalInitiative;
  /// 7-byte layout.
  TTimedRecord<TSchTransferInitiativeJournalsParam> JournalInitiativeEx;
  TModBusRTU_TSChParam ModbusTs;
  TModBusRTU_TUChParam ModbusTu;
  TTimedRecord<TZigBeeSettings> ZigBeeSettings;
  /// 34-byte layout.
  TTimedRecord<TRelaySettings> RelayRs485;
  TTimedRecord<TRelaySettings> RelayZigBee;
  TTimedRecord<TPlcSettings> PlcSettings;
  /// Relay into PLC as the plain relay request answers it.
  TTimedRecord<TRelaySettingsEx> RelayPlc;
  TTimedRecord<TRelayToRs485SettingsEx> RelayRs485Ex;
  TTimedRecord<TRelayToZigBeeSettingsEx> RelayZigBeeEx;
  TTimedRecord<TRelayToPlcSettingsEx> RelayPlcEx;

  // ---- Telemetry (TIT) settings and events, event journals ----
  std::vector<TTitParameters> TitParameters;
  std::uint16_t TitWord1 = 0;
  /// Connection scheme of the telemetry panel.
  std::uint16_t TitConnectionScheme = 0;
  std::vector<TEventParTitRec> TitEvents;
  /// By journal index 0..47; forty-eight empty lists take a kilobyte, so room only once written.
  TLazyValue<std::array<std::vector<TEventRecExt>, JournalCount>> Journals;

  // ---- Main parameters of the full parameter read (ParamsReadTime gates them) ----
  std::int32_t Channel1SpeedIndex = 0;
  /// Serial channel 2, or the CAN channel.
  std::int32_t Channel2SpeedIndex = 0;
  /// Meter software version.
  std::uint32_t FirmwareMajor = 0;
  /// Loss-model season switches: month, day, hour to summer, then to winter (month 0 = none).
  std::uint8_t LossSeasonSwitch[6] = {};
  std::uint32_t FirmwareMinor = 0;
  /// Metering point name, at most 20 characters.
  QString PointName;
  std::uint32_t CommercialSliceInterval = 0;  ///< minutes
  std::uint32_t TechnicalSliceInterval = 0;   ///< minutes
  std::uint8_t SessionTimeout = 0;            ///< seconds
  std::uint32_t NewCommercialSliceInterval = 0;
  std::uint32_t NewTechnicalSliceInterval = 0;
  std::uint32_t LastAccessLevel = 0;
  TDateTime LastAccessTime = 0;
  std::uint32_t RunTimeSinceReset = 0;  ///< seconds
  TDateTime ProductionDate = 0;
  std::uint8_t ProductionYearOnly = 0;
  /// Two-digit year from which a family-7 factory number carries the year only.
  std::int32_t ProductionYearLimit = 0;
  std::int32_t ProductionYear = 0;
  TDateTime VerificationDate = 0;
  std::uint32_t TsState = 0;
  std::uint32_t EnergyLimit = 0;
  /// The EnergyLimit of a meter that has no limit.
  static constexpr std::uint32_t NoEnergyLimit = 0xFFFFFFFFu;
  double MaxPowerThreshold = 0;
  std::array<std::uint32_t, TsDebounceCount> TsDebounce{};
  std::uint8_t MeterAddressRead = 0;
  std::uint8_t LossUnsupported = 0;
  TTimedRecord<std::uint8_t> GroupAddress;
  TDateTime ParamsReadTime = 0;
  std::uint16_t ConnectionScheme = 0;
  TDateTime ConnectionSchemeReadTime = 0;

  // ---- Measurement thresholds, display settings (-1 = not known), a report option ----
  std::array<float, ThresholdCount> Thresholds{};
  TDateTime ThresholdsReadTime = 0;
  std::uint8_t DisplayWithRatios = 0;
  std::array<std::uint8_t, 5> DisplayMask{};
  std::uint8_t DisplayScrollPeriod = 0;
  std::uint32_t DisplayReturnTime = 0;
  std::int32_t TitEventCount = 0;
  std::int32_t BacklightTime = 0;
  std::int32_t EnergyModulusFlag = 0;
  std::int32_t EnergyModulusMode = 0;
  TDateTime DisplayReadTime = 0;
  /// Load-profile panel option "Старая версия отчета(Excel-файл)".
  std::uint8_t OldExcelReport = 0;

  // ---- Load profiles and the tariff schedule ----
  std::vector<TPowerData> CommercialProfile;
  std::vector<TPowerData> TechnicalProfile;
  std::vector<TPowerData> LossProfile;
  /// Commercial [0] and technical [1]; the loss profile has none of its own.
  std::array<TDateTime, 2> ProfileReadTime{};
  TTarifTbl Tariffs;

  // ---- Test-bench results, stored for the calibration and verification runs ----
  std::array<std::int32_t, 8> CalibrationValues{};
  std::vector<ADERegVal> AdeRegValues;
  std::array<TBenchResult, 4> BenchResultsA{};
  std::array<TBenchResult, 4> BenchResultsB{};
  TLazyValue<std::array<std::vector<double>, 3>> BenchSeriesA;
  TLazyValue<std::array<std::vector<double>, 3>> BenchSeriesB;
  TLazyValue<std::array<std::vector<double>, 5>> BenchSeries;
  std::array<std::uint32_t, 2> ClockTestValues{};
  std::array<TDateTime, 2> ClockTestTimes{};
  /// The verification tests' names over the stored results: the verdicts of the start-current
  /// (0..3) and no-creep (4..7) tests, the current, voltage, energy (0..3) and frequency error
  /// series, and the clock test's daily error, measuring span and time of its result.
  TBenchResult& TestVerdicts(int index) { return index < 4 ? BenchResultsA.at(index) : BenchResultsB.at(index - 4); }
  const TBenchResult& TestVerdicts(int index) const {
    return index < 4 ? BenchResultsA.at(index) : BenchResultsB.at(index - 4);
  }
  std::array<std::vector<double>, 3>& CurrentErrors() { return BenchSeriesA.Write(); }
  std::array<std::vector<double>, 3>& VoltageErrors() { return BenchSeriesB.Write(); }
  std::vector<double>& EnergyErrors(int kind) { return BenchSeries.Write().at(kind); }
  std::vector<double>& FrequencyErrors() { return BenchSeries[4]; }
  TDateTime& ClockResultTime() { return ClockTestTimes[0]; }
  double ClockDailyError = 0;
  double ClockMeasureSpan = 0;
  /// Empties the verification results, so that a protocol shows only those of the run under way.
  void ClearVerificationResults();

  // ---- Pulse outputs, losses and power quality ----
  /// Bit 0: 1 verification, 0 telemetry; NotKnownVerificationMode = not known.
  std::int32_t VerificationMode = 0;
  double LossProfileInterval = 0;
  std::uint8_t HasLossProfileInterval = 0;
  /// 1 after a loss-model read or write of this meter whose loss-profile step ran and succeeded.
  std::uint8_t LossProfileEnabled = 0;
  /// Zero-sequence current, zero-sequence voltage, loss coefficient.
  std::array<TLossThresholdRange, 3> LossThresholds{};
  std::uint32_t LossSliceCount = 0;
  TLazyValue<std::array<std::vector<TEventRecPKE>, PkeJournalCount>> PkeJournals;
  std::vector<TArhDayRecPKE> PkeDayArchive;
  float PkeCurrent[10] = {};
  TDateTime PkeCurrentReadTime = 0;
  double PkeNominalVoltage = 0;
  std::uint32_t PkeAveragingF = 0;
  std::uint32_t PkeAveragingU = 0;
  float PkeFrequencyThresholds[4] = {};
  float PkeVoltageThresholds[4] = {};
  TDateTime PkeSettingsReadTime = 0;
  std::array<TLossSeasonParams, 2> LossSeasons{};
  TDateTime LossSeasonsReadTime = 0;
  /// The nominal-loss calculator's inputs: winter, summer.
  std::array<TNomLossSeasonInput, 2> NominalLossInputs{};
  /// The nominal-loss calculator's transformer list while it works; not owned.
  void* TransformerBase = nullptr;

  // ---- Request forms, service registers, software check sum, telecontrol descriptors ----
  /// 0 not yet known, 1 the newer request forms, 2 only the older forms.
  std::int32_t TimeRequestKind = 0;
  std::array<std::int32_t, 2> ServiceRegValues{};
  /// Check sum text of the meter software; empty when not delivered. The channel's address
  /// search uses it as the meter's key.
  QString FirmwareMd5;
  std::vector<TDescriptorTU1> TuDescriptors1;
  std::vector<TDescriptorTU2> TuDescriptors2;
  /// Contacts-operation flag; -1 = not read.
  std::int32_t TuDescriptorInfo = 0;

  // ---- Load-profile options and capability flags (0 or 1), the IEC-101 read time ----
  /// "Значения на конец периода интегрирования".
  std::uint8_t ProfileEndOfPeriod = 0;
  /// The profile read derives readings from the meter's day records.
  std::uint8_t ProfileUseDayRecords = 0;
  /// "Запрашивать срезы со вренем окончания больше текущего времени счетчика".
  std::uint8_t ProfileBeyondMeterTime = 0;
  std::uint8_t HasSymmetricalValues = 0;
  std::uint8_t HasLossCoefficient = 0;
  TDateTime Iec101ReadTime = 0;
  std::uint8_t HasChannelParams = 0;
  std::uint8_t HasGsmSignalLevel = 0;
  std::uint8_t HasCan = 0;
  std::uint8_t HasTwoRs485 = 0;
  std::uint8_t HasGsm = 0;
  std::uint8_t HasEthernet = 0;
  std::uint8_t HasZigBee = 0;
  std::uint8_t HasPlc = 0;
  std::uint8_t HasModificationQ = 0;
  std::uint8_t HasModificationT = 0;
  std::uint8_t HasLoss = 0;
  std::uint8_t HasThresholds = 0;
  std::uint8_t HasTsTu = 0;
  std::uint8_t HasDisplay = 0;
  std::uint8_t HasTime = 0;
  std::uint8_t ChannelParamsAnswered = 0;
  std::uint8_t HasRelay = 0;
  std::uint8_t HasRs485 = 0;
  std::uint8_t HasRs485NotFamily0 = 0;
  std::uint8_t HasJournalInitiative = 0;
  std::uint8_t HasModbusTs = 0;
  std::uint8_t HasModbusTu = 0;
  std::uint8_t HasGsmInitiative = 0;
  std::uint8_t HasEthernetInitiative = 0;
  std::uint8_t HasDisplayWithRatios = 0;

  // ---- Serial channels, GSM module and IEC-101 output settings, SMS notification list ----
  /// Speed code in byte 3.
  TRs485ChannelSettings Channel1Settings{};
  TRs485ChannelSettings Channel2Settings{};
  TGsmChannelSettings GsmChannelSettings{};
  std::uint16_t GsmSignalLevel = 0;
  std::uint8_t GsmSimState = 0;
  /// high.low; 0 when not answered.
  std::uint16_t GsmModuleVersion = 0;
  std::uint8_t GsmSmsTimeout = 0;
  std::uint8_t GsmGprsTimeout = 0;
  std::uint16_t SmsEnergyPeriod = 0;
  /// When GsmSmsTimeout and SmsEnergyPeriod were read (0 = never): unread, they are not written back.
  TDateTime SmsTimingReadTime = 0;
  /// The GSM module answers the GPRS time-out request.
  std::uint8_t HasGprsTimeout = 0;
  TIec101PollCentres Iec101PollCentres{};
  std::array<TIec101ChannelSettings, 2> Iec101Channels{};
  std::uint8_t TuModbusShortPulse = 0;
  std::uint8_t TuModbusLongPulse = 0;
  /// Device test software version a.b; 0.0 = not delivered.
  zov_c::version DeviceTestVersion{};
  SMSConfigClass SmsConfig;
  /// The last full parameter read ended with a failed step.
  std::uint8_t ParamsReadError = 0;

  /// VerificationMode when the pulse-output mode is not known.
  static constexpr std::int32_t NotKnownVerificationMode = 2147483647;
  /// Two-digit year from which family-7 factory numbers carry the production year only.
  static constexpr std::int32_t DefaultProductionYearLimit = 22;
  /// Speed code of a serial channel before it is read.
  static constexpr std::int32_t DefaultChannelSpeedIndex = 6;

  /// The capability flags that a reset clears, from HasChannelParams to HasDisplayWithRatios in
  /// declaration order.
  static std::span<const TFlagMember> CapabilityFlags();

  /// Returns the object to nothing read: every read time becomes 0, the lists of read records are
  /// emptied, the "not known" markers come back; the values of settings, energy registers and main
  /// parameters, the bench and group-operation results and the SMS list stay.
  void ResetReadData();

  /// True unless a family-2 or family-7 meter runs software 1.21 or later: settings written to
  /// such older meters need the seller's access level.
  static bool RequiresAccessLevelForSettings(const TSchZovSc* meter);

  // ---- Operations that fill the object from the meter, one group per file. Each takes its own
  // arguments, then an error text and an optional step reporter (label and bar), and returns true
  // on success unless it says otherwise. The caller has opened the channel and the session. ----
#include "model/Schzovsc_Params.inc"
#include "model/Schzovsc_Energy.inc"
#include "model/Schzovsc_Current.inc"
#include "model/Schzovsc_Clock.inc"
#include "model/Schzovsc_Journals.inc"
#include "model/Schzovsc_Comm.inc"
#include "model/Schzovsc_PulseMode.inc"
#include "model/Schzovsc_Tariff.inc"
#include "model/Schzovsc_Readings.inc"
#include "model/Schzovsc_Profile.inc"
#include "model/Schzovsc_DataFile.inc"
#include "model/Schzovsc_ExcelReport.inc"
#include "model/Schzovsc_Documents.inc"
 private:
  // Whole copies only through CopyStateFrom, which keeps the object's own channel.
  TSchZovSc& operator=(const TSchZovSc&) = default;
};
