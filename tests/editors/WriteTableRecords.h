#pragma once
// Every setting an emulated meter keeps that some window of the program writes, as named byte
// records: what a write changed is the difference of two such views. A record the meter never got
// reads as zeros, as one written with zeros does, so all-zero records count as absent. Fields the
// program sets on every write are masked out of both views by a TSetOnWrite, which names its reason.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/MeterEmulator.h"

namespace writetable {

using TBytes = std::vector<std::uint8_t>;
using TRecords = std::map<std::string, TBytes>;

/// A field the program sets on every write, whatever was read: bits `mask` of byte `offset` of a
/// record (every byte when `offset` is negative).
struct TSetOnWrite {
  std::string record;
  int offset = -1;
  std::uint8_t mask = 0xFF;
  const char* reason = "";
};

template <class T>
void Put(TBytes& out, const T& value) {
  const auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

template <class TKey, class TValue>
void PutMap(TRecords& records, const std::string& prefix, const std::map<TKey, TValue>& store) {
  for (const auto& [key, value] : store) {
    std::string name = prefix;
    if constexpr (std::is_integral_v<TKey>) {
      name += ' ' + std::to_string(int(key));
    } else {
      name += ' ' + std::to_string(int(key.first)) + '/' + std::to_string(int(key.second));
    }
    records[name] = TBytes(value.begin(), value.end());
  }
}

inline TRecords WithoutZeros(TRecords records) {
  std::erase_if(records, [](const auto& entry) {
    return std::all_of(entry.second.begin(), entry.second.end(), [](std::uint8_t b) { return b == 0; });
  });
  return records;
}

/// The settings the meter keeps, by record.
inline TRecords Records(const zovemu::TEmuMeterState& s) {
  TRecords r;
  PutMap(r, "conn", s.comm.conn);
  PutMap(r, "prm", s.comm.prm);
  PutMap(r, "gsm", s.comm.gsm);
  PutMap(r, "param", s.setup.params);
  PutMap(r, "month", s.setup.months);
  for (std::size_t i = 0; i < s.setup.holidays.size(); ++i) {
    TBytes& h = r["holiday " + std::to_string(i)];
    h = {s.setup.holidays[i].month, s.setup.holidays[i].day};
    h.insert(h.end(), s.setup.holidays[i].packed.begin(), s.setup.holidays[i].packed.end());
  }
  r["tu descriptors"] = s.setup.tuDescriptors;
  r["tu register"] = {s.setup.tuRegister};
  r["timer mode"] = {s.setup.timerMode};
  for (std::size_t i = 1; i < s.setup.ade.size(); ++i) Put(r["ade " + std::to_string(i)], s.setup.ade[i]);
  const zovemu::TEmuClockState& clock = s.reading.clock;
  Put(r["time zone"], clock.timeZone);
  r["winter switch"] = TBytes(clock.winterSwitch.begin(), clock.winterSwitch.end());
  r["summer switch"] = TBytes(clock.summerSwitch.begin(), clock.summerSwitch.end());
  Put(r["daylight deviation"], clock.daylightDev);
  r["season switch flag"] = {clock.seasonSwitchFlag};
  r["session timeout"] = {s.reading.session.sessionTimeout};
  r["address"] = {s.address};
  for (std::size_t level = 0; level < s.passwords.size(); ++level)
    r["password " + std::to_string(level)] = s.passwords[level];
  const auto& energy = s.reading.energy;
  r["loss model"] = TBytes(energy.lossModel.begin(), energy.lossModel.end());
  const auto& loss = s.reading.lossProfile;
  r["loss interval"] = {loss.interval};
  Put(r["loss coefficient"], loss.coefficient);
  for (const auto& group : loss.thresholds)
    for (std::uint32_t word : group) Put(r["loss thresholds"], word);
  r["loss seasons"] = TBytes(loss.seasons.begin(), loss.seasons.end());
  const auto& pke = s.archives.pke;
  Put(r["pke nominal voltage"], pke.nominalVoltage);
  r["pke averaging"] = {pke.averagingF, pke.averagingU};
  for (float f : pke.frequencyThresholds) Put(r["pke frequency thresholds"], f);
  for (float f : pke.voltageThresholds) Put(r["pke voltage thresholds"], f);
  const auto& tit = s.archives.tit;
  for (const auto& q : tit.quantities) r["tit quantities"].insert(r["tit quantities"].end(), q.begin(), q.end());
  Put(r["tit scheme"], tit.scheme);
  Put(r["tit queue depth"], tit.queueDepth);
  for (const auto& m : s.modbus.tsModules) {
    TBytes& b = r["modbus ts"];
    Put(b, m.reg), Put(b, m.number), Put(b, m.count), Put(b, m.address);
  }
  for (const auto& o : s.modbus.tuOutputs) {
    TBytes& b = r["modbus tu"];
    Put(b, o.reg), Put(b, o.number), Put(b, o.address);
  }
  return WithoutZeros(std::move(r));
}

/// The records with the fields the program sets on every write cleared.
inline TRecords Masked(TRecords records, const std::vector<TSetOnWrite>& setOnWrite) {
  for (const TSetOnWrite& field : setOnWrite) {
    const auto found = records.find(field.record);
    if (found == records.end()) continue;
    for (std::size_t i = 0; i < found->second.size(); ++i)
      if (field.offset < 0 || i == std::size_t(field.offset)) found->second[i] &= std::uint8_t(~field.mask);
  }
  return WithoutZeros(std::move(records));
}

/// The records that differ between the two views, each as "name: before -> after" in hex.
inline std::vector<std::string> Differences(const TRecords& before, const TRecords& after) {
  const auto hex = [](const TRecords& r, const std::string& name) {
    const auto found = r.find(name);
    if (found == r.end()) return std::string("(zeros)");
    std::string text;
    static const char digits[] = "0123456789ABCDEF";
    for (std::uint8_t b : found->second) text += {digits[b >> 4], digits[b & 15], ' '};
    return text;
  };
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) names.push_back(name);
  for (const auto& [name, bytes] : after) names.push_back(name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::string> differ;
  for (const std::string& name : names) {
    const auto b = before.find(name);
    const auto a = after.find(name);
    const bool same = (b == before.end()) == (a == after.end()) && (b == before.end() || b->second == a->second);
    if (!same) differ.push_back(name + ": " + hex(before, name) + "-> " + hex(after, name));
  }
  return differ;
}

}  // namespace writetable
