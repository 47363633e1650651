#include "model/PowerData.h"

#include <algorithm>

#include "driver/WireLe.h"

namespace {

// The first 96 bytes are the same in both layouts; R is TPowerData or TOldPowerData.
template <class R>
void PutHead(std::uint8_t* out, const R& r) {
  wirele::PutF64(out + offsetof(R, Time), r.Time);
  wirele::PutU32(out + offsetof(R, IntervalMinutes), r.IntervalMinutes);
  out[offsetof(R, SummerTime)] = r.SummerTime;
  out[offsetof(R, Invalid)] = r.Invalid;
  std::copy(std::begin(r.Padding1), std::end(r.Padding1), out + offsetof(R, Padding1));
  for (int k = 0; k < 4; ++k) {
    wirele::PutU32(out + offsetof(R, Counts) + 4 * k, r.Counts[k]);
    wirele::PutF64(out + offsetof(R, Energies) + 8 * k, r.Energies[k]);
    wirele::PutF64(out + offsetof(R, Readings) + 8 * k, r.Readings[k]);
  }
}

template <class R>
void GetHead(const std::uint8_t* in, R& r) {
  r.Time = wirele::F64(in + offsetof(R, Time));
  r.IntervalMinutes = wirele::U32(in + offsetof(R, IntervalMinutes));
  r.SummerTime = in[offsetof(R, SummerTime)];
  r.Invalid = in[offsetof(R, Invalid)];
  std::copy_n(in + offsetof(R, Padding1), std::size(r.Padding1), r.Padding1);
  for (int k = 0; k < 4; ++k) {
    r.Counts[k] = wirele::U32(in + offsetof(R, Counts) + 4 * k);
    r.Energies[k] = wirele::F64(in + offsetof(R, Energies) + 8 * k);
    r.Readings[k] = wirele::F64(in + offsetof(R, Readings) + 8 * k);
  }
}

}  // namespace

TOldPowerData TOldPowerData::FromBytes(std::span<const std::uint8_t, Size> bytes) {
  TOldPowerData r;
  GetHead(bytes.data(), r);
  for (int k = 0; k < 4; ++k)
    r.OldCounters[k] = wirele::U32(&bytes[offsetof(TOldPowerData, OldCounters) + 4 * k]);
  return r;
}

std::array<std::uint8_t, TOldPowerData::Size> TOldPowerData::ToBytes() const {
  std::array<std::uint8_t, Size> out{};
  PutHead(out.data(), *this);
  for (int k = 0; k < 4; ++k)
    wirele::PutU32(&out[offsetof(TOldPowerData, OldCounters) + 4 * k], OldCounters[k]);
  return out;
}

void TPowerData::AssignRawSlice(const TOldPowerData& old) {
  Time = old.Time;
  IntervalMinutes = old.IntervalMinutes;
  SummerTime = old.SummerTime;
  Invalid = old.Invalid;
  std::copy(std::begin(old.Padding1), std::end(old.Padding1), Padding1);
  std::copy(std::begin(old.Counts), std::end(old.Counts), Counts);
  std::copy(std::begin(old.Energies), std::end(old.Energies), Energies);
  std::copy(std::begin(old.Readings), std::end(old.Readings), Readings);
  for (int k = 0; k < 4; ++k) OldCounters[k] = double(old.OldCounters[k]);
}

std::array<std::uint8_t, TPowerData::Size> TPowerData::ToBytes() const {
  std::array<std::uint8_t, Size> out{};
  PutHead(out.data(), *this);
  for (int k = 0; k < 4; ++k)
    wirele::PutF64(&out[offsetof(TPowerData, OldCounters) + 8 * k], OldCounters[k]);
  wirele::PutF32(&out[offsetof(TPowerData, LossValue)], LossValue);
  std::copy(std::begin(Padding2), std::end(Padding2), &out[offsetof(TPowerData, Padding2)]);
  wirele::PutU32(&out[offsetof(TPowerData, SliceIndex)], std::uint32_t(SliceIndex));
  std::copy(std::begin(Padding3), std::end(Padding3), &out[offsetof(TPowerData, Padding3)]);
  return out;
}

TPowerData TPowerData::FromBytes(std::span<const std::uint8_t, Size> bytes) {
  TPowerData r;
  GetHead(bytes.data(), r);
  for (int k = 0; k < 4; ++k)
    r.OldCounters[k] = wirele::F64(&bytes[offsetof(TPowerData, OldCounters) + 8 * k]);
  r.LossValue = wirele::F32(&bytes[offsetof(TPowerData, LossValue)]);
  std::copy_n(&bytes[offsetof(TPowerData, Padding2)], 4, r.Padding2);
  r.SliceIndex = wirele::I32(&bytes[offsetof(TPowerData, SliceIndex)]);
  std::copy_n(&bytes[offsetof(TPowerData, Padding3)], 4, r.Padding3);
  return r;
}
