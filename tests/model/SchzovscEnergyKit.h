#pragma once
// The energy reads against an emulated meter whose registers, stored records and load profile all
// come from one consumption history (zovemu::TEmuEnergyModel), so that every value the meter object
// ends with can be compared with the meter's own.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "MeterLineKit.h"
#include "driver/ExecutionCodeTable.h"
#include "driver/MeterTypes.h"
#include "model/IntervalData.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/MeterEmulatorEnergyModel.h"

namespace energytest {

using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuQuad;
using zovemu::TEmuReply;

inline const QString NoData = QStringLiteral("Нет данных");
inline const QString Unsupported = QStringLiteral("Функция не поддерживается счетчиком");
inline const QString CannotReadDays = QStringLiteral("\r\nНевозможно считать энергию по суткам.");

// (class, object, operation) of the requests the energy reads send.
inline const TEmuKey PeriodKey{2, 1, 6};
inline const TEmuKey MonthKey{2, 1, 7};
inline const TEmuKey DaysKey{2, 1, 9};
inline const TEmuKey MonthsKey{2, 1, 10};
inline const TEmuKey LossPeriodKey{14, 1, 6};
inline const TEmuKey LossDaysKey{14, 1, 12};
inline const TEmuKey SliceCountKey{4, 1, 7};
inline const TEmuKey ByTimeKey{4, 1, 8};
inline const TEmuKey ByTimeV1Key{4, 1, 11};
inline const TEmuKey HourByNumberKey{4, 1, 10};

/// The expected text, or with none expected the driver's own text (not the "unsupported" one).
inline void ExpectErrorText(const QString& error, const QString& expected) {
  if (expected.isEmpty()) {
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, Unsupported);
  } else {
    EXPECT_EQ(error, expected);
  }
}

/// An answer code that ends a list of energy records, and what the read then gives: "no data" ends
/// the list as read with its text; a request the meter does not know or does not support fails with
/// the "unsupported" text; any other code fails with the driver's own text.
struct TEndingAnswer {
  const char* name;
  std::uint8_t code;
  bool result;
  QString error;
};
/// The cases above, `otherCode` standing for any other code.
inline std::vector<TEndingAnswer> EndingAnswers(std::uint8_t otherCode) {
  return {{"no data", 6, true, NoData},
          {"unknown request", 1, false, Unsupported},
          {"not supported", 9, false, Unsupported},
          {"fatal", otherCode, false, QString()}};
}

inline TEmuQuad QuadOf(const TIntervalData& d) {
  return {d.APlus, d.AMinus, d.RPlus, d.RMinus};
}
inline TEmuQuad MissingQuad() {
  return {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
}

using meterline::Q92FactoryNumber;

class TEnergyLine : public meterline::TMeterLineTest {
 protected:
  explicit TEnergyLine(const zovemu::TEmuEnergyModelSetup& setup = {}) : model_(setup) {
    line_.Meter([this](zovemu::TEmuMeterState& state) { model_.Apply(state); });
    // The meter's parameters are not the point here: they count as read.
    meter_.ParamsReadTime = 1;
  }

  /// The meter object identifies the meter as this family (and type 0) without asking it.
  void BeFamily(std::uint8_t family, const QString& factoryNumber = QStringLiteral("0123456789")) {
    meter_.DevInfo.Build(0, factoryNumber, family, 0);
  }
  /// The requests received, oldest first.
  std::vector<zovemu::TEmuFrame> Frames() const {
    std::vector<zovemu::TEmuFrame> frames;
    for (const auto& record : line_.Emu().Requests()) frames.push_back(record.frame);
    return frames;
  }
  static TEmuKey KeyOf(const zovemu::TEmuFrame& f) { return {f.classId, f.object, f.operation}; }
  /// The data of every request with the key, oldest first.
  std::vector<TEmuBytes> DataOf(const TEmuKey& key) const {
    std::vector<TEmuBytes> data;
    for (const auto& f : Frames())
      if (KeyOf(f) == key) data.push_back(f.data);
    return data;
  }
  /// The date `daysBack` days before the meter's today.
  TDateTime DayDate(int daysBack) const {
    const zovemu::TEmuTime& now = model_.Setup().now;
    return EncodeDate(now.year, now.month, now.day) - daysBack;
  }
  /// Checks list[k] against the meter's day start k days back, for every k from `from` on.
  void ExpectDayStarts(const std::vector<TIntervalData>& list, int tariff, int from = 0) const {
    for (int k = from; k < static_cast<int>(list.size()); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(list[static_cast<std::size_t>(k)].Time, DayDate(k));
      EXPECT_EQ(QuadOf(list[static_cast<std::size_t>(k)]), model_.DayStart(tariff, k));
    }
  }

  zovemu::TEmuEnergyModel model_;
  meterline::TRecordingSteps steps_;
};

}  // namespace energytest
