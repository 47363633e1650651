// Loading the meter data file: the header with its version tag, then the framed blocks by the rules
// of the file's version, then the tail. The file is read whole into memory and walked by a bounded
// cursor; the data go into a scratch copy of the object that replaces it only when the whole layout
// was read, so a damaged file never costs the readings the object held.

#include <QByteArray>
#include <algorithm>
#include <memory>

#include "comm/ByteTextUtils.h"
#include "comm/ClsAnyFile.h"
#include "driver/Drvzovsc.h"
#include "model/DataFileBlocks.h"
#include "model/DataFileVersion.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_DataFileParts.h"
#include "model/Schzovsc_Params_Run.h"
#include "protocol/MeterFrame.h"
#include "platform/ConvertError.h"
#include "platform/DateTime.h"

namespace {

using datafile::NameFieldSize;

constexpr std::size_t HolidaySize = 8 + TariffSlotCount;
// A profile block's length counts its own 4 bytes and the 8-byte stamp.
constexpr std::uint32_t ProfileOverhead = 12;
// The old layout's block 1 ends with 8 bytes the current one dropped.
constexpr std::size_t OldInstantTail = 8;

/// A fixed-layout block: present when L, taken as signed, is above 4; its payload is then read by
/// the version's layout whatever L says.
template <class Payload>
bool FixedBlock(TDataFileCursor& f, Payload&& payload) {
  std::int32_t length = 0;
  if (!f.I32(length)) return false;
  return length <= 4 || payload();
}

/// The record count of a list block; false when L − 4 is not a whole number of records (every later
/// block would be read from the wrong place) or they do not fit in the file.
bool ListCount(TDataFileCursor& f, std::size_t size, std::uint32_t& count) {
  std::int32_t length = 0;
  if (!f.I32(length)) return false;
  count = 0;
  if (length <= 4) return true;
  const std::uint32_t payload = static_cast<std::uint32_t>(length) - 4;
  if (payload % size != 0) return false;
  count = static_cast<std::uint32_t>(payload / size);
  return f.Fits(count, size);
}

/// A list block of records of the record's own size, each made by `decode` from its bytes.
template <std::size_t Size, class Record, class Decode>
bool ReadList(TDataFileCursor& f, std::vector<Record>& list, Decode&& decode) {
  std::uint32_t n = 0;
  if (!ListCount(f, Size, n)) return false;
  list.reserve(list.size() + n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto bytes = f.template Fixed<Size>();
    if (!bytes) return false;
    list.push_back(decode(*bytes));
  }
  return true;
}

class TBlockReader {
 public:
  TBlockReader(TSchZovSc& meter, TDataFileCursor& file, const TDataFileVersion& version)
      : m_(meter), f_(file), v_(version) {}

  bool Read();

 private:
  bool Instant();
  bool Energies();
  bool TimeSettings();
  bool MainParameters();
  bool Identity();
  bool OldIdentity();
  void ProbeCapabilities();
  void ProductionYearFromNumber();
  bool Ratio(TTimedValue& ratio);
  bool Journals();
  bool Thresholds();
  bool Profile(TDateTime& stamp, std::vector<TPowerData>& slices);
  bool Schedules();
  bool Holidays();
  bool Real(float& value);

  TSchZovSc& m_;
  TDataFileCursor& f_;
  const TDataFileVersion& v_;
  // What the old layout spreads over block 4 and two identity blocks.
  std::uint32_t oldWord_ = 0;
  QString oldFactoryNumber_;
  bool paramsPresent_ = false;
};

bool TBlockReader::Read() {
  TDateTime technicalStamp = 0;
  if (!Instant() || !Energies() || !TimeSettings() || !MainParameters() ||
      !(v_.Is0100() ? OldIdentity() : Identity()))
    return false;
  if (!v_.Is0100()) ProbeCapabilities();
  ProductionYearFromNumber();
  if (!Ratio(m_.CurrentRatio) || !Ratio(m_.VoltageRatio) || !Journals()) return false;
  if (!FixedBlock(f_, [&] {
        std::uint32_t scheme = 0;
        if (!f_.F64(m_.ConnectionSchemeReadTime) || !f_.U32(scheme)) return false;
        m_.ConnectionScheme = static_cast<std::uint16_t>(scheme);
        return true;
      }))
    return false;
  if (!Thresholds()) return false;
  if (!FixedBlock(f_, [&] {
        if (!f_.F64(m_.DisplayReadTime)) return false;
        const auto mask = f_.Fixed<5>();
        if (!mask) return false;
        std::copy(mask->begin(), mask->end(), m_.DisplayMask.begin());
        return f_.U8(m_.DisplayScrollPeriod) && f_.U32(m_.DisplayReturnTime);
      }))
    return false;
  if (!Profile(m_.ProfileReadTime[0], m_.CommercialProfile) || !Profile(m_.ProfileReadTime[1], m_.TechnicalProfile))
    return false;
  // The loss profile's stamp repeats the technical one.
  if (v_.Above("VerFile02.03") && !Profile(technicalStamp, m_.LossProfile)) return false;
  return Schedules() && Holidays();
}

bool TBlockReader::Instant() {
  return FixedBlock(f_, [&] {
    if (!f_.F64(m_.InstantReadTime)) return false;
    for (double& v : m_.InstantValues)
      if (!f_.F64(v)) return false;
    return !v_.Is0100() || f_.Skip(OldInstantTail);
  });
}

bool TBlockReader::Energies() {
  const bool dailyAndLoss = v_.Above("VerFile02.02");
  const bool monthly = !v_.Below("VerFile02.05");
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    if (!TSchZovSc::ReadEnergyBlock(f_, m_.EnergyReadTime[t], m_.Energy[t])) return false;
    if (dailyAndLoss && (!TSchZovSc::ReadIntervalListBlock(f_, m_.DayEnergy[t]) ||
                         !TSchZovSc::ReadEnergyBlock(f_, m_.LossEnergyReadTime[t], m_.LossEnergy[t]) ||
                         !TSchZovSc::ReadIntervalListBlock(f_, m_.DayLossEnergy[t])))
      return false;
    if (monthly && !TSchZovSc::ReadIntervalListBlock(f_, m_.MonthEnergy[t])) return false;
  }
  return true;
}

bool TBlockReader::TimeSettings() {
  return FixedBlock(f_, [&] {
    return f_.F64(m_.TimeSettingsReadTime) && f_.F64(m_.WinterSwitchTime) && f_.F64(m_.SummerSwitchTime) &&
           f_.I32(m_.TimeZone) && f_.U8(m_.SeasonSwitchEnabled) && f_.I32(m_.SeasonSwitchKind) &&
           f_.U8(m_.SummerTimeNow);
  });
}

bool TBlockReader::MainParameters() {
  return FixedBlock(f_, [&] {
    paramsPresent_ = true;
    if (!f_.F64(m_.ParamsReadTime) || !f_.I32(m_.Channel1SpeedIndex) || !f_.I32(m_.Channel2SpeedIndex) ||
        !f_.U32(m_.FirmwareMajor) || !f_.U32(m_.FirmwareMinor) || (v_.Is0100() && !f_.U32(oldWord_)) ||
        !f_.FixedText(NameFieldSize, m_.PointName) || !f_.U32(m_.CommercialSliceInterval) ||
        !f_.U32(m_.TechnicalSliceInterval) || !f_.U32(m_.LastAccessLevel) || !f_.F64(m_.LastAccessTime) ||
        !f_.U32(m_.RunTimeSinceReset) || !f_.F64(m_.ProductionDate) ||
        (v_.Is0100() && !f_.FixedText(NameFieldSize, oldFactoryNumber_)) || !f_.U32(m_.TsState) ||
        !f_.U32(m_.EnergyLimit) || !f_.F64(m_.MaxPowerThreshold))
      return false;
    m_.NewCommercialSliceInterval = m_.CommercialSliceInterval;
    m_.NewTechnicalSliceInterval = m_.TechnicalSliceInterval;
    return true;
  });
}

bool TBlockReader::Identity() {
  return FixedBlock(f_, [&] {
    std::span<const std::uint8_t> bytes;
    if (!f_.Take(TDevInfo::Size, bytes)) return false;
    m_.DevInfo.Assign(QByteArray(reinterpret_cast<const char*>(bytes.data()), TDevInfo::Size));
    return true;
  });
}

// The old layout keeps the family and the type index in two blocks of their own; without either,
// or without the main parameters that hold the rest, the identity stays empty.
bool TBlockReader::OldIdentity() {
  std::uint32_t codes[2] = {};
  bool present[2] = {};
  for (int i = 0; i < 2; ++i) {
    if (!FixedBlock(f_, [&] {
          TDateTime ignored = 0;
          present[i] = true;
          return f_.F64(ignored) && f_.U32(codes[i]);
        }))
      return false;
  }
  if (present[0] && present[1] && paramsPresent_)
    m_.DevInfo.Build(oldWord_, oldFactoryNumber_, static_cast<std::uint8_t>(codes[0]),
                     static_cast<std::uint8_t>(codes[1]));
  return true;
}

// As the parameter read sets them. Without a link every probe fails at once; the user's cancel
// ends the probe under way, and the later ones are not sent.
void TBlockReader::ProbeCapabilities() {
  params_read::SetIdentityFlags(m_);
  bool cancelled = false;
  for (const params_read::TProbeFlag& p : params_read::CapabilityProbes()) {
    const int result = cancelled ? drv_result::Cancelled : p.probe(m_);
    cancelled = cancelled || result == drv_result::Cancelled;
    m_.*p.flag = result == drv_result::Ok ? 1 : 0;
  }
}

// A family-7 factory number carries the two-digit production year at characters 7 and 8; other
// characters there leave the year unknown.
void TBlockReader::ProductionYearFromNumber() {
  if (m_.DevInfo.IsEmpty() || m_.DevInfo.GetFamily() != 7) return;
  const QString number = m_.DevInfo.GetFactoryNumber();
  constexpr qsizetype YearAt = 6;
  const bool digits = number.size() >= YearAt + 2 && number[YearAt].isDigit() && number[YearAt + 1].isDigit();
  const int year = digits ? number[YearAt].digitValue() * 10 + number[YearAt + 1].digitValue() : -1;
  if (digits && year >= m_.ProductionYearLimit) {
    m_.ProductionYear = 2000 + year;
    m_.ProductionYearOnly = 1;
    m_.ProductionDate = EncodeDate(2000, 1, 1);
  } else {
    m_.ProductionYearOnly = 0;
  }
}

// Ratios and thresholds were doubles before "VerFile02.04".
bool TBlockReader::Real(float& value) {
  if (!v_.Below("VerFile02.04")) return f_.F32(value);
  double wide = 0;
  if (!f_.F64(wide)) return false;
  value = static_cast<float>(wide);
  return true;
}

bool TBlockReader::Ratio(TTimedValue& ratio) {
  return FixedBlock(f_, [&] { return f_.F64(ratio.ReadTime) && Real(ratio.Value); });
}

bool TBlockReader::Thresholds() {
  return FixedBlock(f_, [&] {
    if (!f_.F64(m_.ThresholdsReadTime)) return false;
    for (float& v : m_.Thresholds)
      if (!Real(v)) return false;
    return true;
  });
}

bool TBlockReader::Journals() {
  const int blocks = std::min(v_.JournalBlocks(), TSchZovSc::JournalCount);
  for (int j = 0; j < blocks; ++j) {
    auto& journal = m_.Journals[static_cast<std::size_t>(j)];
    const bool ok = v_.JournalRecordSize() == TEventRecExt::Size
                        ? ReadList<TEventRecExt::Size>(f_, journal, [](auto b) { return TEventRecExt::Decode(b); })
                        : ReadList<TEventRecOld::Size>(f_, journal, [](auto b) {
                            TEventRecExt record;
                            record.AssignTimes(TEventRecOld::Decode(b));
                            return record;
                          });
    if (!ok) return false;
  }
  return true;
}

// m = L − 12 as an unsigned 32-bit value: whole 144-byte slices, else whole 112-byte slices of the
// older layout, else the file is damaged. Old files may hold an empty block where m ≤ 0.
bool TBlockReader::Profile(TDateTime& stamp, std::vector<TPowerData>& slices) {
  std::uint32_t length = 0;
  if (!f_.U32(length) || !f_.F64(stamp)) return false;
  const std::uint32_t m = length - ProfileOverhead;
  if (v_.Is0100() && static_cast<std::int32_t>(m) <= 0) return true;
  const std::size_t size = m % TPowerData::Size == 0 ? TPowerData::Size
                           : m % TOldPowerData::Size == 0 ? TOldPowerData::Size
                                                          : 0;
  if (size == 0 || !f_.Fits(m / size, size)) return false;
  slices.reserve(slices.size() + m / size);
  for (std::uint32_t i = 0; i < m / size; ++i) {
    std::span<const std::uint8_t> bytes;
    f_.Take(size, bytes);
    if (size == TPowerData::Size) {
      slices.push_back(TPowerData::FromBytes(bytes.first<TPowerData::Size>()));
    } else {
      TPowerData slice;
      slice.AssignRawSlice(TOldPowerData::FromBytes(bytes.first<TOldPowerData::Size>()));
      slices.push_back(slice);
    }
  }
  return true;
}

// A schedule block is present when L is not 4. Like a read from the meter, the schedule goes into
// the displayed copy (reports list it) and the edited one.
bool TBlockReader::Schedules() {
  for (int month = 1; month <= 12; ++month) {
    for (int dayType = 0; dayType < 7; ++dayType) {
      std::int32_t length = 0;
      if (!f_.I32(length)) return false;
      if (length == 4) continue;
      const auto bytes = f_.Fixed<TariffSlotCount>();
      if (!bytes) return false;
      TTariffBytes day{};
      std::copy(bytes->begin(), bytes->end(), day.begin());
      m_.Tariffs.StoreDaySchedule(month, dayType, day, true);
    }
  }
  return true;
}

// AddHoliday refuses a date already in the list with its warning; the next entry follows.
bool TBlockReader::Holidays() {
  std::uint32_t n = 0;
  if (!ListCount(f_, HolidaySize, n)) return false;
  for (std::uint32_t i = 0; i < n; ++i) {
    TDateTime date = 0;
    if (!f_.F64(date)) return false;
    const auto bytes = f_.Fixed<TariffSlotCount>();
    if (!bytes) return false;
    TTariffBytes day{};
    std::copy(bytes->begin(), bytes->end(), day.begin());
    m_.Tariffs.AddHoliday(&day, date);
  }
  return true;
}

/// The whole file; false with GlobalError() set by the file when it cannot be opened or read.
bool ReadWholeFile(const QString& fileName, std::vector<std::uint8_t>& bytes) {
  ClsAnyFile file(fileName);
  file.dwDesiredAccess = GENERIC_READ;
  file.dwShareMode = FILE_SHARE_READ;
  file.dwCreationDisposition = OPEN_EXISTING;
  if (!file.SetOpen(true)) return false;
  constexpr std::uint32_t Chunk = 1u << 20;
  bytes.clear();
  // The size is a hint: the loop reads until the file ends.
  bytes.resize(std::size_t{file.GetSize()} + 1);
  std::size_t at = 0;
  for (;;) {
    if (at == bytes.size()) bytes.resize(at + Chunk);
    const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - at, Chunk));
    std::uint32_t read = 0;
    if (!file.Read(bytes.data() + at, want, read)) return false;
    at += read;
    if (read < want) break;
  }
  bytes.resize(at);
  return true;
}

/// The tag and the address; false, with the unsupported-version text in GlobalError() for a tag
/// that is not read, when the header is short or not accepted.
bool ReadHeader(TDataFileCursor& f, std::unique_ptr<TDataFileVersion>& version, std::uint8_t& address) {
  const auto tag = f.Fixed<TDataFileVersion::TagSize>();
  if (!tag) return false;
  version = std::make_unique<TDataFileVersion>(*tag);
  if (!version->IsAccepted()) {
    GlobalError().Set(version->UnsupportedText(), -1);
    return false;
  }
  return f.Skip(1) && f.U8(address);
}

}  // namespace

bool TSchZovSc::ReadEnergyBlock(TDataFileCursor& file, TDateTime& readTime,
                                std::array<TIntervalData, EnergyPeriodCount>& records) {
  return FixedBlock(file, [&] {
    TDateTime time = 0;
    std::span<const std::uint8_t> bytes;
    if (!file.F64(time) || !file.Take(EnergyPeriodCount * TIntervalData::Size, bytes)) return false;
    readTime = time;
    for (std::size_t i = 0; i < records.size(); ++i)
      records[i] = TIntervalData::FromBytes(bytes.subspan(i * TIntervalData::Size).first<TIntervalData::Size>());
    return true;
  });
}

bool TSchZovSc::ReadIntervalListBlock(TDataFileCursor& file, std::vector<TIntervalData>& records) {
  return ReadList<TIntervalData::Size>(file, records, [](auto b) { return TIntervalData::FromBytes(b); });
}

bool TSchZovSc::ReadDataFileAddress(const QString& fileName, std::uint8_t& address) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(fileName, bytes)) return false;
  TDataFileCursor cursor(bytes);
  std::unique_ptr<TDataFileVersion> version;
  if (ReadHeader(cursor, version, address)) return true;
  // A header cut short would otherwise leave the caller an older error's text to show.
  if (version == nullptr || version->IsAccepted())
    GlobalError().Set(QStringLiteral("Не удалось считать данные из файла"), -1);
  return false;
}

bool TSchZovSc::LoadDataFile(const QString& fileName) {
  std::vector<std::uint8_t> bytes;
  return ReadWholeFile(fileName, bytes) && LoadDataBytes(bytes);
}

bool TSchZovSc::LoadDataBytes(std::span<const std::uint8_t> bytes) {
  TDataFileCursor cursor(bytes);
  std::unique_ptr<TDataFileVersion> version;
  std::uint8_t address = 0;
  if (!ReadHeader(cursor, version, address)) return false;

  // What the reset keeps stays as it was; the probes talk through this object's channel.
  auto scratch = std::make_unique<TSchZovSc>();
  scratch->CopyStateFrom(*this);
  scratch->Driver = Driver;
  scratch->ResetReadData();
  for (TEnergMonthTarif& month : scratch->MonthEnergy) month.clear();
  scratch->Address = address;
  // A time stamp no calendar holds (a record of an old layout converted to the current one) makes
  // the file damaged like any other bad field; the meter keeps what it held.
  try {
    if (!TBlockReader(*scratch, cursor, *version).Read() || !datafile::ReadTail(*scratch, cursor, *version))
      return false;
  } catch (const EConvertError&) {
    return false;
  }
  CopyStateFrom(*scratch);
  return true;
}
