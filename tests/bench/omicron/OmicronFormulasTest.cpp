// Rounded number texts, the three error formulas of the script checks and the power-factor text of a
// result row.
#include <gtest/gtest.h>

#include <QString>
#include <limits>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronResults.h"
#include "platform/NumberText.h"

namespace omicronformulastest {

namespace {

using Form = TCntTestNSetupForm;

TEST(FormatNumberRounded, RoundsHalvesToEvenAndDropsTrailingZeros) {
  struct TCase {
    double value;
    int decimals;
    bool point;
    const char* text;
  };
  const TCase cases[] = {
      {0.5, 2, false, "0,5"},
      {0.866, 2, false, "0,87"},
      {1, 2, false, "1"},
      {57.749, 1, true, "57.7"},
      {230.4, 0, true, "230"},
      // Halves go to the even neighbour, on either side of zero.
      {2.5, 0, true, "2"},
      {3.5, 0, true, "4"},
      {-2.5, 0, true, "-2"},
      {0.125, 2, true, "0.12"},
      {0.375, 2, true, "0.38"},
      // A value rounding to zero from below is written 0, not -0.
      {-0.001, 2, true, "0"},
      {1e-20, 2, false, "0"},
      // Negative decimals round to tens, hundreds...
      {1234, -2, true, "1200"},
      // A value too large for its quotient to have a fraction stays as it is.
      {1e300, 2, true, "1E300"},
      {-123456789.987, 400, false, "-123456789,987"},
  };
  const QChar kept = DecimalSeparator();
  for (const QChar separator : {u',', u'.'}) {
    SetDecimalSeparator(separator);
    for (const TCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.value << " to " << c.decimals);
      EXPECT_EQ(Form::FormatNumberRounded(c.value, c.decimals, c.point), QString::fromUtf8(c.text));
    }
  }
  SetDecimalSeparator(kept);
}

TEST(ErrorFormulas, AbsoluteRelativeAndReducedWithTheirBoundaries) {
  enum TKind { Absolute, Relative, Reduced };
  struct TCase {
    const char* name;
    TKind kind;
    double measured, nominal, normalising, limit;
    bool within;
    double error;
  };
  const TCase cases[] = {
      // The absolute deviation passes only strictly below the limit.
      {"frequency at the limit", Absolute, 50.5, 50, 0, 0.5, false, 0.5},
      {"frequency below", Absolute, 49.75, 50, 0, 0.5, true, -0.25},
      {"absolute with nominal 0", Absolute, 0.25, 0, 0, 0.5, true, 0.25},
      // The relative error passes at the limit itself.
      {"relative at the limit", Relative, 1010, 1000, 0, 1, true, 1},
      {"relative at the limit below", Relative, 990, 1000, 0, 1, true, -1},
      {"relative beyond", Relative, 1010.5, 1000, 0, 1, false, 1.05},
      {"relative of the opposite sign", Relative, -995, 1000, 0, 1, false, -199.5},
      {"relative to a negative nominal", Relative, -1010, -1000, 0, 1, true, 1},
      {"relative with nominal 0", Relative, 12, 0, 0, 1, true, 0},
      {"relative with a negative limit", Relative, 1000, 1000, 0, -1, false, 0},
      // The reduced error is in percent of the normalising value.
      {"reduced", Reduced, 231, 230, 400, 0.25, true, 0.25},
      {"reduced beyond", Reduced, 231, 230, 400, 0.2, false, 0.25},
      {"reduced with normalising 0", Reduced, 300, 230, 0, 0.2, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    switch (c.kind) {
      case Absolute:
        EXPECT_EQ(Form::IsWithinAbsolute(c.measured, c.nominal, c.limit), c.within);
        EXPECT_DOUBLE_EQ(Form::AbsoluteDeviation(c.measured, c.nominal, c.limit), c.error);
        break;
      case Relative:
        EXPECT_EQ(Form::IsWithinRelative(c.measured, c.nominal, c.limit), c.within);
        EXPECT_DOUBLE_EQ(Form::RelativeError(c.measured, c.nominal, c.limit), c.error);
        break;
      case Reduced:
        EXPECT_EQ(Form::IsWithinReduced(c.measured, c.nominal, c.normalising, c.limit), c.within);
        EXPECT_DOUBLE_EQ(Form::ReducedError(c.measured, c.nominal, c.normalising, c.limit), c.error);
        break;
    }
  }
}

TEST(PowerFactorText, CosineOrSineOfTheShiftWithItsQuadrant) {
  struct TCase {
    int section;
    double currentAngle, voltageAngle;
    int rowKind;
    const char* text;
  };
  const TCase cases[] = {
      {SectionActivePower, -60, 0, 0, "0,5L"},
      {SectionActivePower, 60, 0, 0, "0,5C"},
      {SectionReactivePower, -60, 0, 0, "0,87L"},
      {SectionReactivePower, -90, 0, 0, "1"},  // on an axis: no suffix
      {SectionActivePower, 0, 0, 0, "1"},
      {SectionReactivePower, 0, 0, 0, "0"},
      // Whole degrees, truncated toward zero: 10 - 0.
      {SectionActivePower, 0.2, 10.9, 0, "0,98L"},
      {SectionActivePower, -0.9, 0, 0, "1"},
      // The other quadrants and axes.
      {SectionActivePower, -135, 0, 0, "-0,71C"},
      {SectionActivePower, 180, 0, 0, "-1"},
      {SectionActivePower, -200, 0, 0, "-0,94L"},
      {SectionActivePower, 90, 0, 0, "0"},  // 270 degrees: a cosine of -1.8E-16 is no "-0"
      {SectionReactivePower, 60, 0, 0, "-0,87C"},
      // 360 degrees and beyond carry no suffix.
      {SectionActivePower, 0, 400, 0, "0,77"},
      // Row kinds: the total active row shows the sine outside the active section, the total
      // reactive row never the cosine.
      {SectionActivePower, -60, 0, 1, "0,5L"},
      {SectionActivePower, -60, 0, 2, "0L"},
      {SectionReactivePower, -60, 0, 1, "0,87L"},
      {SectionReactivePower, -60, 0, 2, "0,87L"},
      {SectionAmparageMeasurementError, -60, 0, 1, "0,87L"},
      // Sections without a power table: 0 with the quadrant suffix.
      {SectionStartAmparage, -60, 0, 0, "0L"},
      {SectionSamohod, 60, 0, 0, "0C"},
      {SectionAmparageMeasurementError, 0, 0, 0, "0"},
      {SectionVoltageMeasurementError, -100, 0, 2, "0C"},
      {-1, -60, 0, 0, "0L"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "section " << c.section << ", angles " << c.currentAngle << "/"
                                      << c.voltageAngle << ", kind " << c.rowKind);
    EXPECT_EQ(Form::PowerFactorText(c.section, c.currentAngle, c.voltageAngle, c.rowKind), QString::fromUtf8(c.text));
  }
}

TEST(OmicronOutputLabel, VoltageCurrentAndPhasesOfARecordForSeveralPhases) {
  struct TCase {
    std::array<double, 3> voltage, current;
    double u, i;
    int phase;
    const char* phases;
  };
  const TCase cases[] = {
      {{230, 230, 230}, {5, 5, 5}, 230, 5, 2, "ABC"},
      {{0, 0, 57.7}, {0, 5, 5}, 57.7, 5, 2, "BC"},
      {{0, 100, 57.7}, {1, 2, 0}, 100, 2, 1, "AB"},
      {{0, 0, 0}, {0, 0, 0}, 0, 0, 0, ""},
      {{-5, 0, 3}, {-1, 0, 0}, 3, 0, 0, ""},
      {{220, 0, 0}, {0, 0, 0.25}, 220, 0.25, 2, "C"},
  };
  for (const TCase& c : cases) {
    const TOmicronOutputLabel label = OmicronOutputLabel(c.voltage, c.current);
    SCOPED_TRACE(c.phases);
    EXPECT_EQ(label.U, c.u);
    EXPECT_EQ(label.I, c.i);
    EXPECT_EQ(label.CurrentPhase, c.phase);
    EXPECT_EQ(label.Phases, QString::fromUtf8(c.phases));
  }
}

}  // namespace

}  // namespace omicronformulastest
