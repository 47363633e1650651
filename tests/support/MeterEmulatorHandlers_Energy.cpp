// Energy registers (class 2 INTRVL) and loss energy (class 14 INTRVL_LOSS) as a meter keeps them.

#include <cstring>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

std::array<std::uint32_t, 4> Quad(const TEmuEnergyState& e, int classId, int period, int tariff) {
  const auto found = e.periods.find({classId, period, tariff});
  if (found != e.periods.end()) return found->second;
  // A register the test did not set: distinct, plausible counts derived from the key.
  const std::uint32_t base = static_cast<std::uint32_t>(classId * 100000 + period * 1000 + tariff * 10);
  return {base + 1, base + 2, base + 3, base + 4};
}

TEmuBytes QuadBytes(const std::array<std::uint32_t, 4>& q) {
  TEmuBytes out;
  for (std::uint32_t v : q) EmuPutU32(out, v);
  return out;
}

TEmuResult readPeriod(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 2) return {CodeBadFormat, {}};
  if (request.classId == ClassIntrvlLoss && !meter.reading.energy.lossFunction) return {CodeUnknown, {}};
  if (request.data[0] > 12 || request.data[1] > 8) return {CodeNoData, {}};
  return {0, QuadBytes(Quad(meter.reading.energy, request.classId, request.data[0], request.data[1]))};
}

TEmuResult readMonthEnergy(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 3) return {CodeBadFormat, {}};
  if (request.classId == ClassIntrvlLoss && !meter.reading.energy.lossFunction) return {CodeUnknown, {}};
  const int month = request.data[0], tariff = request.data[1], kind = request.data[2];
  if (month < 1 || month > 12 || tariff > 8 || kind > 1) return {CodeNoData, {}};
  // Months are kept under the period keys 100 + month (energy of the month) and 200 + month (at its start).
  return {0, QuadBytes(Quad(meter.reading.energy, request.classId, (kind == 0 ? 100 : 200) + month, tariff))};
}

TEmuResult clearList(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuEnergyState& e = meter.reading.energy;
  if (request.classId == ClassIntrvlLoss) {
    if (!e.lossFunction) return {CodeUnknown, {}};
    e.lossDays.clear();
    e.tariffLossDays.clear();
  } else {
    e.days.clear();
    e.months.clear();
    e.tariffDays.clear();
    e.tariffMonths.clear();
  }
  return {};
}

using TRecords = std::vector<TEmuEnergyState::TRecord>;

// The tariff's own records when the meter keeps them per tariff, else the shared list.
const TRecords& RecordsOf(const TRecords& shared, const std::map<int, TRecords>& byTariff,
                          const TEmuFrame& request) {
  const auto found = byTariff.find(request.data[2]);
  return found != byTariff.end() ? found->second : shared;
}

// Indexes from the first to the last; a range that starts beyond the stored records holds no data.
TEmuResult readRecords(const TRecords& records, const TEmuFrame& request) {
  if (request.data.size() != 3) return {CodeBadFormat, {}};
  if (request.data[0] >= records.size()) return {CodeNoData, {}};
  TEmuResult r;
  for (std::size_t i = request.data[0]; i <= request.data[1] && i < records.size(); ++i) {
    const auto& rec = records[i];
    r.data.push_back(rec.day);
    r.data.push_back(rec.month);
    r.data.push_back(rec.year);
    for (std::uint32_t v : rec.energy) EmuPutU32(r.data, v);
  }
  return r;
}

TEmuResult readDays(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 3) return {CodeBadFormat, {}};
  const TEmuEnergyState& e = meter.reading.energy;
  return readRecords(RecordsOf(e.days, e.tariffDays, request), request);
}
TEmuResult readMonths(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 3) return {CodeBadFormat, {}};
  const TEmuEnergyState& e = meter.reading.energy;
  return readRecords(RecordsOf(e.months, e.tariffMonths, request), request);
}
TEmuResult readLossDays(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuEnergyState& e = meter.reading.energy;
  if (!e.lossFunction) return {CodeUnknown, {}};
  if (request.data.size() != 3) return {CodeBadFormat, {}};
  return readRecords(RecordsOf(e.lossDays, e.tariffLossDays, request), request);
}

TEmuResult readLossModel(TEmuMeterState& meter, const TEmuFrame&) {
  const TEmuEnergyState& e = meter.reading.energy;
  if (!e.lossFunction) return {CodeUnknown, {}};
  return {0, TEmuBytes(e.lossModel.begin(), e.lossModel.end())};
}

TEmuResult writeLossModel(TEmuMeterState& meter, const TEmuFrame& request) {
  TEmuEnergyState& e = meter.reading.energy;
  if (!e.lossFunction) return {CodeUnknown, {}};
  if (request.data.size() != e.lossModel.size()) return {CodeBadFormat, {}};
  std::copy(request.data.begin(), request.data.end(), e.lossModel.begin());
  return {};
}

TEmuResult readLossPower(TEmuMeterState& meter, const TEmuFrame&) {
  const TEmuEnergyState& e = meter.reading.energy;
  if (!e.lossFunction) return {CodeUnknown, {}};
  TEmuResult r{0, EmuCp56(e.lossPowerTime, false, false)};
  EmuPutF32(r.data, e.lossActive);
  EmuPutF32(r.data, e.lossReactive);
  return r;
}

}  // namespace

void EmuRegisterEnergyHandlers(TMeterEmulator& emulator) {
  for (std::uint8_t c : {ClassIntrvl, ClassIntrvlLoss}) {
    emulator.SetHandler({c, 1, 6}, readPeriod);
    emulator.SetHandler({c, 1, 7}, readMonthEnergy);
    emulator.SetHandler({c, 1, 8}, clearList);
  }
  emulator.SetHandler({ClassIntrvl, 1, 9}, readDays);
  emulator.SetHandler({ClassIntrvl, 1, 10}, readMonths);
  emulator.SetHandler({ClassIntrvlLoss, 1, 9}, readLossModel);
  emulator.SetHandler({ClassIntrvlLoss, 1, 10}, writeLossModel);
  emulator.SetHandler({ClassIntrvlLoss, 1, 11}, readLossPower);
  emulator.SetHandler({ClassIntrvlLoss, 1, 12}, readLossDays);
}

std::array<std::uint8_t, 80> EmuDefaultLossModel() {
  std::array<std::uint8_t, 80> model{};
  const auto put = [&model](int at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) model[std::size_t(at + i)] = std::uint8_t(bits >> (8 * i));
  };
  const float losses[2][6] = {{125, 15, 300, 50, 33.75f, 3.4641016f}, {110, 12, 280, 44, 27, 3.2f}};
  for (int season = 0; season < 2; ++season) {
    const int base = season * 40;
    for (int i = 0; i < 6; ++i) {
      put(base + 5 * i, losses[season][i]);
      model[std::size_t(base + 5 * i + 4)] = 1;
    }
    put(base + 30, 57.7f);
    put(base + 34, 5.0f);
  }
  model[38] = 1;
  model[39] = 1;
  return model;
}

}  // namespace zovemu
