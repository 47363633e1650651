#pragma once
// The load-profile read against an emulated meter whose profiles and registers come from one
// consumption history (zovemu::TEmuProfileModel): every slice the meter object ends with can be
// checked against the meter's own slices and registers.

#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "MeterLineKit.h"
#include "driver/ExecutionCodeTable.h"
#include "driver/MeterTypes.h"
#include "model/PowerData.h"
#include "model/Schzovsc_Readings.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/MeterEmulatorProfileModel.h"

namespace profiletest {

using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuProfileModel;
using zovemu::TEmuProfileModelSetup;
using zovemu::TEmuReply;
using zovemu::TEmuTime;

inline const TEmuKey MonthRegisterKey{2, 1, 7};
inline const TEmuKey PeriodRegisterKey{2, 1, 6};
inline const TEmuKey DaysKey{2, 1, 9};
inline const TEmuKey ByTimeKey{4, 1, 8};
inline const TEmuKey ByTimeV1Key{4, 1, 11};
inline const TEmuKey ByNumberKey{4, 1, 6};
inline const TEmuKey ByNumberV1Key{4, 1, 10};
inline const TEmuKey ClockKey{5, 1, 8};
inline const QString RatiosUnknown = QStringLiteral("Нет информации о коэффициентах или типе счетчика!");

/// The meter's transformation ratios in these tests: every pulse is 10 x 2 / 5000 units.
inline constexpr float CurrentRatioValue = 10;
inline constexpr float VoltageRatioValue = 2;

inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return EncodeDateTime(y, mo, d, h, mi, s, 0);
}
inline TEmuTime EmuTimeOf(TDateTime time) {
  TEmuTime t;
  DecodeDateTime(time, t.year, t.month, t.day, t.hour, t.minute, t.second, t.ms);
  return t;
}
inline TDateTime DateTimeOf(const TEmuTime& t) {
  return EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.ms);
}
inline TDateTime Minutes(int n) {
  return n / 1440.0;
}
inline bool SameTime(TDateTime a, TDateTime b) {
  return std::fabs(a - b) < 1.0 / 86400000.0;
}
inline QString Text(TDateTime t) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t);
}

using meterline::Q92FactoryNumber;

/// The counts and the mark a slice of the meter shows.
struct TExpectedSlice {
  std::uint32_t counts[4] = {};
  bool invalid = false;
  bool missing = false;
  bool flagged = false;
  bool noValue = false;
};

/// What one check met: the kinds of slices a read went through.
struct TSeen {
  int slices = 0, missing = 0, flagged = 0, noValue = 0;
  void Add(const TExpectedSlice& s) {
    ++slices;
    missing += s.missing;
    flagged += s.flagged;
    noValue += s.noValue;
  }
};

class TProfileLine : public meterline::TMeterLineTest {
 protected:
  TProfileLine() { Load({}); }

  /// The emulated meter from now on holds this history.
  void Load(const TEmuProfileModelSetup& setup) {
    model_.emplace(setup);
    line_.Meter([this](zovemu::TEmuMeterState& state) { model_->Apply(state); });
  }
  /// The meter object knows the meter as this family, with its ratios, parameters counted as read.
  void BeMeter(std::uint8_t family, const QString& factoryNumber = QStringLiteral("0123456789")) {
    meter_.DevInfo.Build(0, factoryNumber, family, 0);
    meter_.CurrentRatio = {CurrentRatioValue, 1};
    meter_.VoltageRatio = {VoltageRatioValue, 1};
    meter_.ParamsReadTime = 1;
  }
  TDateTime MeterNow() const { return DateTimeOf(model_->Setup().now); }

  /// Pulses in the test's unit.
  double Value(std::uint64_t pulses) const {
    return static_cast<double>(static_cast<long double>(pulses) * CurrentRatioValue * VoltageRatioValue /
                               meter_.DevInfo.GetPulseConstant());
  }
  /// The slice of the array beginning at `begin` as the meter holds it.
  TExpectedSlice SliceAt(int array, TDateTime begin) const {
    TExpectedSlice s;
    const auto words = model_->SliceWords(array, EmuTimeOf(begin));
    if (!words) {
      s.missing = s.invalid = true;
      return s;
    }
    for (int k = 0; k < 4; ++k) {
      const std::uint16_t w = (*words)[static_cast<std::size_t>(k)];
      if ((w & 0x8000) != 0) s.flagged = s.invalid = true;
      if ((w & 0x7FFF) == 0x7FFF)
        s.noValue = s.invalid = true;
      else
        s.counts[k] = w & 0x7FFFu;
    }
    return s;
  }
  /// The record shows the meter's registers at `readingsTime` and the slice beginning at `sliceBegin`.
  void ExpectRecord(const TPowerData& record, int array, TDateTime readingsTime, TDateTime sliceBegin,
                    TSeen& seen) const {
    SCOPED_TRACE(("record " + Text(record.Time) + ", readings at " + Text(readingsTime)).toStdString());
    const zovemu::TEmuQuad registers = model_->RegistersAt(EmuTimeOf(readingsTime));
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(record.Readings[k], Value(registers[static_cast<std::size_t>(k)]), 0.00001)
          << "channel " << k;
    const TExpectedSlice slice = SliceAt(array, sliceBegin);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(record.Counts[k], slice.counts[k]) << "channel " << k;
      EXPECT_NEAR(record.Energies[k], Value(slice.counts[k]), 1e-9) << "channel " << k;
    }
    EXPECT_EQ(record.Invalid, slice.invalid ? 1 : 0);
    seen.Add(slice);
  }

  /// The requests with this key, their data oldest first.
  std::vector<zovemu::TEmuBytes> DataOf(const TEmuKey& key) const {
    std::vector<zovemu::TEmuBytes> data;
    for (const auto& record : line_.Emu().Requests())
      if (TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == key)
        data.push_back(record.frame.data);
    return data;
  }
  /// The next request matching gets no answer and the user cancels while the driver waits.
  void CancelAt(const TEmuMatch& match) {
    line_.Emu().AddRule(match, {TEmuReply::Silence()});
    line_.Emu().SetObserver([this, match](const zovemu::TEmuRecord& record) {
      if (match.Matches(record.frame)) meterline::DuringWait([this] { line_.Drv().Cancel(); });
    });
  }

  std::optional<TEmuProfileModel> model_;
  meterline::TRecordingSteps steps_;
};

/// Two profiles hold the same records, byte for byte.
inline void ExpectSameProfile(const std::vector<TPowerData>& a, const std::vector<TPowerData>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].ToBytes(), b[i].ToBytes()) << "record " << i;
}

}  // namespace profiletest
