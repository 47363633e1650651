// Saving the meter data file: the header, the framed blocks and the tail of the current layout,
// assembled in memory and written whole.

#include <QFile>

#include "comm/ByteTextUtils.h"
#include "comm/ClsAnyFile.h"
#include "model/DataFileBlocks.h"
#include "model/DataFileVersion.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_DataFileParts.h"
#include "model/ValueTexts.h"
#include "platform/OwnerOnlyTarget.h"

namespace {

/// A fixed-layout block: the payload when the object holds its data, else L = 4.
template <class Payload>
void FixedBlock(TDataFileWriter& file, bool present, Payload&& payload) {
  if (!present) {
    file.EmptyBlock();
    return;
  }
  const std::size_t start = file.BeginBlock();
  payload();
  file.EndBlock(start);
}

template <class Record>
void RecordList(TDataFileWriter& file, const std::vector<Record>& records) {
  const std::size_t start = file.BeginBlock();
  for (const Record& r : records) file.Bytes(r.Encode());
  file.EndBlock(start);
}

void ProfileBlock(TDataFileWriter& file, TDateTime stamp, const std::vector<TPowerData>& slices) {
  const std::size_t start = file.BeginBlock();
  file.F64(stamp);
  for (const TPowerData& slice : slices) file.Bytes(slice.ToBytes());
  file.EndBlock(start);
}

void TimedRatio(TDataFileWriter& file, const TTimedValue& ratio) {
  FixedBlock(file, !ratio.IsEmpty(), [&] {
    file.F64(ratio.ReadTime);
    file.F32(ratio.Value);
  });
}

void WriteBlocks(const TSchZovSc& m, TDataFileWriter& file) {
  FixedBlock(file, m.InstantReadTime != 0, [&] {
    file.F64(m.InstantReadTime);
    for (const double v : m.InstantValues) file.F64(v);
  });
  for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
    TSchZovSc::WriteEnergyBlock(file, m.EnergyReadTime[t], m.Energy[t]);
    TSchZovSc::WriteIntervalListBlock(file, m.DayEnergy[t]);
    TSchZovSc::WriteEnergyBlock(file, m.LossEnergyReadTime[t], m.LossEnergy[t]);
    TSchZovSc::WriteIntervalListBlock(file, m.DayLossEnergy[t]);
    TSchZovSc::WriteIntervalListBlock(file, m.MonthEnergy[t]);
  }
  FixedBlock(file, m.TimeSettingsReadTime != 0, [&] {
    file.F64(m.TimeSettingsReadTime);
    file.F64(m.WinterSwitchTime);
    file.F64(m.SummerSwitchTime);
    file.I32(m.TimeZone);
    file.U8(m.SeasonSwitchEnabled);
    file.I32(m.SeasonSwitchKind);
    file.U8(m.SummerTimeNow);
  });
  FixedBlock(file, m.ParamsReadTime != 0, [&] {
    file.F64(m.ParamsReadTime);
    file.I32(m.Channel1SpeedIndex);
    file.I32(m.Channel2SpeedIndex);
    file.U32(m.FirmwareMajor);
    file.U32(m.FirmwareMinor);
    file.FixedText(m.PointName, datafile::NameFieldSize);
    file.U32(m.CommercialSliceInterval);
    file.U32(m.TechnicalSliceInterval);
    file.U32(m.LastAccessLevel);
    file.F64(m.LastAccessTime);
    file.U32(m.RunTimeSinceReset);
    file.F64(m.ProductionDate);
    file.U32(m.TsState);
    file.U32(m.EnergyLimit);
    file.F64(m.MaxPowerThreshold);
  });
  FixedBlock(file, !m.DevInfo.IsEmpty(), [&] { file.Bytes(m.DevInfo.Bytes()); });
  TimedRatio(file, m.CurrentRatio);
  TimedRatio(file, m.VoltageRatio);
  for (const auto& journal : m.Journals) RecordList(file, journal);
  FixedBlock(file, m.ConnectionSchemeReadTime != 0, [&] {
    file.F64(m.ConnectionSchemeReadTime);
    file.U32(m.ConnectionScheme);
  });
  FixedBlock(file, m.ThresholdsReadTime != 0, [&] {
    file.F64(m.ThresholdsReadTime);
    for (const float v : m.Thresholds) file.F32(v);
  });
  FixedBlock(file, m.DisplayReadTime != 0, [&] {
    file.F64(m.DisplayReadTime);
    file.Bytes(m.DisplayMask);
    file.U8(m.DisplayScrollPeriod);
    file.U32(m.DisplayReturnTime);
  });
  ProfileBlock(file, m.ProfileReadTime[0], m.CommercialProfile);
  ProfileBlock(file, m.ProfileReadTime[1], m.TechnicalProfile);
  // The object keeps one stamp for the technical and the loss profile.
  ProfileBlock(file, m.ProfileReadTime[1], m.LossProfile);
  for (int month = 1; month <= 12; ++month) {
    for (int dayType = 0; dayType < 7; ++dayType) {
      const TTariffBytes* day = m.Tariffs.GetEditedDaySchedule(month, dayType);
      FixedBlock(file, day != nullptr, [&] { file.Bytes(*day); });
    }
  }
  const std::size_t holidays = file.BeginBlock();
  for (int i = 0; const TTariffBytes* day = m.Tariffs.GetHolidaySchedule(i); ++i) {
    file.F64(m.Tariffs.EditedHolidays[static_cast<std::size_t>(i)].Date);
    file.Bytes(*day);
  }
  file.EndBlock(holidays);
}

}  // namespace

void TSchZovSc::WriteEnergyBlock(TDataFileWriter& file, TDateTime readTime,
                                 const std::array<TIntervalData, EnergyPeriodCount>& records) {
  FixedBlock(file, readTime != 0, [&] {
    file.F64(readTime);
    for (const TIntervalData& r : records) file.Bytes(r.ToBytes());
  });
}

void TSchZovSc::WriteIntervalListBlock(TDataFileWriter& file, const std::vector<TIntervalData>& records) {
  const std::size_t start = file.BeginBlock();
  for (const TIntervalData& r : records) file.Bytes(r.ToBytes());
  file.EndBlock(start);
}

std::vector<std::uint8_t> TSchZovSc::DataFileBytes() const {
  // The lists make up nearly all of a large file.
  std::size_t records = 0;
  for (const auto& journal : Journals) records += journal.size() * TEventRecExt::Size;
  for (const auto* profile : {&CommercialProfile, &TechnicalProfile, &LossProfile})
    records += profile->size() * TPowerData::Size;
  for (int t = 0; t < TariffCount; ++t)
    records += (DayEnergy[t].size() + DayLossEnergy[t].size() + MonthEnergy[t].size()) * TIntervalData::Size;
  constexpr std::size_t EmptyFileSize = 1402;
  TDataFileWriter file;
  file.Reserve(EmptyFileSize + records);
  const QByteArray tag = TDataFileVersion::CurrentTag();
  file.Bytes({reinterpret_cast<const std::uint8_t*>(tag.constData()), TDataFileVersion::TagSize});
  file.U8(0);
  file.U8(Address);
  WriteBlocks(*this, file);
  datafile::WriteTail(*this, file);
  return file.Release();
}

bool TSchZovSc::SaveDataFile(const QString& fileName) const {
  if (!CheckSaveFolder(fileName)) return false;
  const std::vector<std::uint8_t> bytes = DataFileBytes();
  if (bytes.size() > 0xFFFFFFFFu) return false;

  // The target is made private first: the replacement takes over its permissions.
  const TOwnerOnlyTarget target = PrepareOwnerOnlyTarget(fileName);
  const bool created = target == TOwnerOnlyTarget::Created;
  if (!created && target != TOwnerOnlyTarget::Ready) {
    GlobalError().Set(QStringLiteral("Не удалось открыть файл"), -1);
    return false;
  }
  // The target exists now, so the file is written beside it and renamed over it only when whole.
  ClsAnyFile file(fileName);
  file.dwDesiredAccess = GENERIC_WRITE;
  file.dwShareMode = FILE_SHARE_WRITE;
  file.dwCreationDisposition = CREATE_ALWAYS;
  bool ok = file.SetOpen(true);
  ok = ok && file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  ok = file.SetOpen(false) && ok;
  if (!ok && created) QFile::remove(fileName);
  return ok;
}
