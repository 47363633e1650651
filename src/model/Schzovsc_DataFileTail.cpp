// The unframed tail of the meter data file, written and read side by side: sections 1 to 11 from
// "VerFile02.04" on, 12 to 15 from "VerFile02.05" on. Counts come from the file and are checked
// against the bytes left before anything is kept for them.

#include <algorithm>

#include "model/DataFileBlocks.h"
#include "model/DataFileVersion.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_DataFileParts.h"

namespace datafile {
namespace {

constexpr std::size_t PkeEventSize = 32;
// The day, its run time and ten deviation times: TArhDayRecPKE without its trailing padding.
constexpr std::size_t PkeDaySize = 52;
// Source, time, summer flag, value and the count of the text: the least a telemetry event takes.
constexpr std::size_t TitEventMinSize = 1 + 8 + 1 + 8 + 4;
constexpr std::size_t EthernetInitiativeGap = 1;
constexpr std::size_t GsmInitiativeGap = 20;
constexpr std::size_t JournalInitiativeGap = 2;

// ---- Writing ----

void WritePke(const TSchZovSc& m, TDataFileWriter& f) {
  f.U32(PkeCount);
  for (const auto& journal : m.PkeJournals) {
    f.U32(static_cast<std::uint32_t>(journal.size()));
    for (const TEventRecPKE& e : journal) {
      f.F64(e.TimeBegin);
      f.F64(e.TimeMax);
      f.F64(e.TimeEnd);
      f.F64(e.MaxDeviation);
    }
  }
  f.U32(static_cast<std::uint32_t>(m.PkeDayArchive.size()));
  for (const TArhDayRecPKE& day : m.PkeDayArchive) {
    f.F64(day.DayDate);
    f.U32(day.WorkTime);
    for (const std::uint32_t t : day.DeviationTime) f.U32(t);
  }
  f.U32(PkeCount);
  for (const float v : m.PkeCurrent) f.F32(v);
  f.F64(m.PkeCurrentReadTime);
  f.F64(m.PkeSettingsReadTime);
  f.F64(m.PkeNominalVoltage);
  f.U32(m.PkeAveragingF);
  f.U32(m.PkeAveragingU);
  for (const float v : m.PkeFrequencyThresholds) f.F32(v);
  for (const float v : m.PkeVoltageThresholds) f.F32(v);
}

void WriteTit(const TSchZovSc& m, TDataFileWriter& f) {
  f.U16(m.TitConnectionScheme);
  f.U32(static_cast<std::uint32_t>(m.TitParameters.size()));
  for (const TTitParameters& p : m.TitParameters) f.Bytes(p.Encode());
  f.U32(static_cast<std::uint32_t>(m.TitEvents.size()));
  for (const TEventParTitRec& e : m.TitEvents) {
    f.U8(e.Source);
    f.F64(e.Time);
    f.U8(e.Summer);
    f.F64(e.Value);
    f.CountedText(e.Text);
  }
}

// The layout keeps the GPRS password in the clear; the file is owner-only for that reason.
void WriteGsm(const TSchZovSc& m, TDataFileWriter& f) {
  const TParamsGSM& g = m.GsmParams;
  f.F64(g.ModuleReadTime);
  f.U32(g.GsmSettings.Timeout);
  f.U8(g.GsmSettings.Flags);
  f.U8(g.ChannelType);
  f.U8(g.ConnectionType);
  f.CountedText(g.ServerAddress);
  f.U32(g.ServerPort);
  for (const QString* text : {&g.CsdPhone, &g.InternetLogin, &g.InternetPassword, &g.Apn}) f.CountedText(*text);
  f.U32(g.ResetTimeout.Packed());
  for (const QString& phone : g.PhoneBook.Phones) f.CountedText(phone);
  f.U16(m.GsmSignalLevel);
  f.U8(m.GsmSimState);
  f.U16(m.GsmModuleVersion);
}

template <class Record>
void WriteTimed(TDataFileWriter& f, const TTimedRecord<Record>& r) {
  f.Bytes(r.Value.Encode());
  f.F64(r.ReadTime);
}

void WriteSettings(const TSchZovSc& m, TDataFileWriter& f) {
  f.Bytes(m.EthernetSettings.Value.Encode(false));
  f.F64(m.EthernetSettings.ReadTime);
  WriteTimed(f, m.ZigBeeSettings);
  WriteTimed(f, m.RelayRs485);
  WriteTimed(f, m.RelayZigBee);
  f.U32(static_cast<std::uint32_t>(m.TuDescriptors1.size()));
  for (const TDescriptorTU1& d : m.TuDescriptors1) f.Bytes(d.Encode());
  f.U32(static_cast<std::uint32_t>(m.TuDescriptors2.size()));
  for (const TDescriptorTU2& d : m.TuDescriptors2) f.Bytes(d.Encode());
  for (const std::uint32_t v : m.TsDebounce) f.U32(v);
}

void WriteInitiative(const TSchZovSc& m, TDataFileWriter& f) {
  f.U8(m.HasJournalInitiative);
  f.Bytes(m.EthernetInitiative.Value.Encode());
  f.Zeros(EthernetInitiativeGap);
  f.F64(m.EthernetInitiative.ReadTime);
  f.Zeros(GsmInitiativeGap);
  f.Bytes(m.GsmInitiative.Block.Bytes);
  f.F64(m.GsmInitiative.ReadTime);
  f.Bytes(std::span(m.JournalInitiative.Value.Bits).first<TSchTransferInitiativeJournalsParam::OlderSize>());
  f.Zeros(JournalInitiativeGap);
  f.F64(m.JournalInitiative.ReadTime);
}

// ---- Reading ----

bool ReadPke(TSchZovSc& m, TDataFileCursor& f) {
  // A file may state more journals or values than the object keeps: all are read, ten are kept.
  std::uint32_t journals = 0;
  if (!f.Count(4, journals)) return false;
  for (std::uint32_t j = 0; j < journals; ++j) {
    std::uint32_t n = 0;
    if (!f.Count(PkeEventSize, n)) return false;
    std::vector<TEventRecPKE>* keep = j < PkeCount ? &m.PkeJournals[j] : nullptr;
    if (keep != nullptr) keep->reserve(keep->size() + n);
    for (std::uint32_t i = 0; i < n; ++i) {
      TEventRecPKE e;
      if (!f.F64(e.TimeBegin) || !f.F64(e.TimeMax) || !f.F64(e.TimeEnd) || !f.F64(e.MaxDeviation)) return false;
      if (keep != nullptr) keep->push_back(e);
    }
  }
  std::uint32_t days = 0;
  if (!f.Count(PkeDaySize, days)) return false;
  m.PkeDayArchive.reserve(m.PkeDayArchive.size() + days);
  for (std::uint32_t i = 0; i < days; ++i) {
    TArhDayRecPKE day;
    if (!f.F64(day.DayDate) || !f.U32(day.WorkTime)) return false;
    for (std::uint32_t& t : day.DeviationTime)
      if (!f.U32(t)) return false;
    m.PkeDayArchive.push_back(day);
  }
  std::uint32_t values = 0;
  if (!f.Count(4, values)) return false;
  for (std::uint32_t i = 0; i < values; ++i) {
    float v = 0;
    if (!f.F32(v)) return false;
    if (i < PkeCount) m.PkeCurrent[i] = v;
  }
  if (!f.F64(m.PkeCurrentReadTime) || !f.F64(m.PkeSettingsReadTime) || !f.F64(m.PkeNominalVoltage) ||
      !f.U32(m.PkeAveragingF) || !f.U32(m.PkeAveragingU))
    return false;
  for (float& v : m.PkeFrequencyThresholds)
    if (!f.F32(v)) return false;
  for (float& v : m.PkeVoltageThresholds)
    if (!f.F32(v)) return false;
  return true;
}

bool ReadTit(TSchZovSc& m, TDataFileCursor& f) {
  std::uint32_t n = 0;
  if (!f.U16(m.TitConnectionScheme) || !f.Count(TTitParameters::Size, n)) return false;
  m.TitParameters.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto bytes = f.Fixed<TTitParameters::Size>();
    if (!bytes) return false;
    m.TitParameters.push_back(TTitParameters::Decode(*bytes));
  }
  if (!f.Count(TitEventMinSize, n)) return false;
  m.TitEvents.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    TEventParTitRec e;
    if (!f.U8(e.Source) || !f.F64(e.Time) || !f.U8(e.Summer) || !f.F64(e.Value) || !f.CountedText(e.Text))
      return false;
    m.TitEvents.push_back(e);
  }
  return true;
}

bool ReadGsm(TSchZovSc& m, TDataFileCursor& f) {
  TParamsGSM& g = m.GsmParams;
  std::uint32_t resetTimeout = 0;
  if (!f.F64(g.ModuleReadTime) || !f.U32(g.GsmSettings.Timeout) || !f.U8(g.GsmSettings.Flags) ||
      !f.U8(g.ChannelType) || !f.U8(g.ConnectionType) || !f.CountedText(g.ServerAddress) || !f.U32(g.ServerPort))
    return false;
  for (QString* text : {&g.CsdPhone, &g.InternetLogin, &g.InternetPassword, &g.Apn})
    if (!f.CountedText(*text)) return false;
  if (!f.U32(resetTimeout)) return false;
  g.ResetTimeout.SetPacked(resetTimeout);
  for (QString& phone : g.PhoneBook.Phones)
    if (!f.CountedText(phone)) return false;
  // The section has one read time. The module settings are read only for a channel that is on, so
  // the whole GSM settings count as read only then.
  if (g.GsmSettings.Enabled()) g.ReadTime = g.ModuleReadTime;
  return f.U16(m.GsmSignalLevel) && f.U8(m.GsmSimState) && f.U16(m.GsmModuleVersion);
}

template <class Record>
bool ReadTimed(TDataFileCursor& f, TTimedRecord<Record>& r) {
  const auto bytes = f.template Fixed<Record::Size>();
  if (!bytes) return false;
  r.Value = Record::Decode(*bytes);
  return f.F64(r.ReadTime);
}

template <class Descriptor>
bool ReadDescriptors(TDataFileCursor& f, std::vector<Descriptor>& list) {
  std::uint32_t n = 0;
  if (!f.Count(Descriptor::Size, n)) return false;
  list.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::span<const std::uint8_t> bytes;
    if (!f.Take(Descriptor::Size, bytes)) return false;
    list.push_back(Descriptor::Decode(bytes.data()));
  }
  return true;
}

bool ReadSettings(TSchZovSc& m, TDataFileCursor& f) {
  std::span<const std::uint8_t> ethernet;
  if (!f.Take(TEthernetSettings::OlderSize, ethernet) ||
      !TEthernetSettings::Decode(ethernet, m.EthernetSettings.Value) || !f.F64(m.EthernetSettings.ReadTime) ||
      !ReadTimed(f, m.ZigBeeSettings) || !ReadTimed(f, m.RelayRs485) || !ReadTimed(f, m.RelayZigBee) ||
      !ReadDescriptors(f, m.TuDescriptors1) || !ReadDescriptors(f, m.TuDescriptors2))
    return false;
  for (std::uint32_t& v : m.TsDebounce)
    if (!f.U32(v)) return false;
  return true;
}

bool ReadInitiative(TSchZovSc& m, TDataFileCursor& f) {
  std::span<const std::uint8_t> ethernet;
  std::span<const std::uint8_t> gsm;
  std::span<const std::uint8_t> journals;
  if (!f.U8(m.HasJournalInitiative) || !f.Take(TSchTransferInitiativeEthernetChParam::Size, ethernet) ||
      !f.Skip(EthernetInitiativeGap) ||
      !f.F64(m.EthernetInitiative.ReadTime) || !f.Skip(GsmInitiativeGap) ||
      !f.Take(gsm_initiative::Size, gsm) || !f.F64(m.GsmInitiative.ReadTime) ||
      !f.Take(TSchTransferInitiativeJournalsParam::OlderSize, journals) || !f.Skip(JournalInitiativeGap) ||
      !f.F64(m.JournalInitiative.ReadTime))
    return false;
  m.EthernetInitiative.Value =
      TSchTransferInitiativeEthernetChParam::Decode(ethernet.first<TSchTransferInitiativeEthernetChParam::Size>());
  std::copy(gsm.begin(), gsm.end(), m.GsmInitiative.Block.Bytes.begin());
  // The phone texts as the meter read of these settings fills them: from the 15-byte fields.
  const TInitiativePhones phones = DecodeInitiativePhones(m.GsmInitiative.Block);
  std::copy(phones.begin(), phones.end(), std::begin(m.GsmInitiative.PhoneBook.Phones));
  m.JournalInitiative.Value.Bits = {};
  std::copy(journals.begin(), journals.end(), m.JournalInitiative.Value.Bits.begin());
  return true;
}

}  // namespace

void WriteTail(const TSchZovSc& meter, TDataFileWriter& file) {
  WritePke(meter, file);
  WriteTit(meter, file);
  WriteGsm(meter, file);
  WriteSettings(meter, file);
  WriteInitiative(meter, file);
}

bool ReadTail(TSchZovSc& meter, TDataFileCursor& file, const TDataFileVersion& version) {
  if (!version.Above("VerFile02.03")) return true;
  if (!ReadPke(meter, file) || !ReadTit(meter, file) || !ReadGsm(meter, file) || !ReadSettings(meter, file))
    return false;
  return !version.Above("VerFile02.04") || ReadInitiative(meter, file);
}

}  // namespace datafile
