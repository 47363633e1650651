#pragma once
// Meter objects for the tests of the reports and the load-profile XML exports: identified, with
// ratios read, so that counts convert; a profile builder; and the fixture of the report tests.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

#include "model/Schzovsc.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/ProcessLaunch.h"
#include "support/PromptDouble.h"

namespace zovtest {

/// An identified meter (family 0 unless given) with factory number "TST00112345678" (serial
/// "12345678"), address 17, KI 2 and KU 1.5 read.
inline void IdentifyDocumentMeter(TSchZovSc& meter, std::uint8_t family = 0, std::uint8_t type = 0) {
  meter.Address = 17;
  meter.DevInfo.Build(0, QStringLiteral("TST0011234567"), family, type);
  meter.DevInfo.SetByte(19, '8');  // the fourteenth character, which Build leaves out
  meter.CurrentRatio = {2, 1};
  meter.VoltageRatio = {1.5f, 1};
}

inline TIntervalData EnergyRecord(TDateTime time, std::uint32_t aPlus, std::uint32_t aMinus = 0,
                                  std::uint32_t rPlus = 0, std::uint32_t rMinus = 0) {
  TIntervalData data;
  data.Time = time;
  data.APlus = aPlus;
  data.AMinus = aMinus;
  data.RPlus = rPlus;
  data.RMinus = rMinus;
  return data;
}

/// `count` slices of `minutes` each from `first`, counts rising with the slice number, values and
/// indications derived from them, every fourth slice in summer time and every fifth incomplete.
inline std::vector<TPowerData> ProfileSlices(TDateTime first, int count, std::uint32_t minutes) {
  std::vector<TPowerData> slices(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TPowerData& s = slices[std::size_t(i)];
    s.Time = first + i * minutes / 1440.0;
    s.IntervalMinutes = minutes;
    s.SummerTime = i % 4 == 3;
    s.Invalid = i % 5 == 4;
    for (std::size_t n = 0; n < 4; ++n) {
      s.Counts[n] = std::uint32_t(100 * (n + 1) + i);
      s.Energies[n] = s.Counts[n] * 0.25;
      s.Readings[n] = 1000.5 * double(n + 1) + i;
    }
  }
  return slices;
}

/// A report test: an output folder, the documents the report opens caught instead of shown, no box
/// left unanswered, and the computer's clock at 07.04.2011 14:03:09.
class TDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(out_.isValid());
    SetDocumentOpener([this](const QUrl& url) {
      opened_ << url.toLocalFile();
      return true;
    });
    Prompts().Clear();
  }
  void TearDown() override {
    SetDocumentOpener({});
    Prompts().CheckAllUsed();
  }

  QString Folder() const { return out_.path() + QLatin1Char('/'); }

  TSchZovSc meter_;
  QTemporaryDir out_;
  QStringList opened_;
  TFakeClock clock_{EncodeDateTime(2011, 4, 7, 14, 3, 9, 0)};
  TClockScope clockScope_{clock_};
};

}  // namespace zovtest
