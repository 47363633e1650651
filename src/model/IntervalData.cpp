#include "model/IntervalData.h"

#include "driver/EnergyRecords.h"
#include "driver/WireLe.h"
#include "platform/DateTime.h"

namespace {
constexpr int FirstYear = 2000;  // the record's year byte counts from here
}

TIntervalData::TIntervalData(const TIntervalZOVSCDay* day) {
  if (day == nullptr) {
    APlus = AMinus = RPlus = RMinus = Missing;
    return;
  }
  Time = EncodeDate(FirstYear + day->YearByte(), day->Month(), day->Day());
  APlus = day->APlus();
  AMinus = day->AMinus();
  RPlus = day->RPlus();
  RMinus = day->RMinus();
}

bool TIntervalData::IsValueMissing(int direction) const {
  switch (direction) {
    case 0:
      return IsAPlusMissing();
    case 1:
      return IsAMinusMissing();
    case 2:
      return IsRPlusMissing();
    default:
      return IsRMinusMissing();
  }
}

std::array<std::uint8_t, TIntervalData::Size> TIntervalData::ToBytes() const {
  std::array<std::uint8_t, Size> out{};
  wirele::PutF64(&out[offsetof(TIntervalData, Time)], Time);
  wirele::PutU32(&out[offsetof(TIntervalData, APlus)], APlus);
  wirele::PutU32(&out[offsetof(TIntervalData, AMinus)], AMinus);
  wirele::PutU32(&out[offsetof(TIntervalData, RPlus)], RPlus);
  wirele::PutU32(&out[offsetof(TIntervalData, RMinus)], RMinus);
  return out;
}

TIntervalData TIntervalData::FromBytes(std::span<const std::uint8_t, Size> bytes) {
  TIntervalData record;
  record.Time = wirele::F64(&bytes[offsetof(TIntervalData, Time)]);
  record.APlus = wirele::U32(&bytes[offsetof(TIntervalData, APlus)]);
  record.AMinus = wirele::U32(&bytes[offsetof(TIntervalData, AMinus)]);
  record.RPlus = wirele::U32(&bytes[offsetof(TIntervalData, RPlus)]);
  record.RMinus = wirele::U32(&bytes[offsetof(TIntervalData, RMinus)]);
  return record;
}
