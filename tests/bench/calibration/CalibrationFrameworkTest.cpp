// What every calibration step relies on: checked arithmetic that throws where a trap would have
// fired, the variant of a family, the phase values offered to the operator, and the list write into
// every bound meter against emulated meters on the ЦУ6804М.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "GainPhaseKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"

namespace calibrationframeworktest {

namespace {

using namespace calibration;

// ---- Checked arithmetic ----------------------------------------------------------------------------

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

/// What a check gave: the number, or the text of the error it threw.
template <class F>
std::string Outcome(F&& compute) {
  try {
    return std::to_string(compute());
  } catch (const TCalibrationError& error) {
    return std::string("throws ") + error.what();
  }
}

std::string Throws(const char* text) { return std::string("throws ") + text; }

TEST(CalibrationArithmetic, ChecksThrowWhereATrapWouldHaveFired) {
  struct TCase {
    const char* what;
    std::string outcome;
    std::string expected;
  };
  const TCase cases[] = {
      {"10 / 4", Outcome([] { return CheckedDivide(10.0, 4.0); }), std::to_string(2.5)},
      {"1 / 0", Outcome([] { return CheckedDivide(1.0, 0.0); }), Throws(DivisionByZeroText)},
      {"0 / 0", Outcome([] { return CheckedDivide(0.0, 0.0); }), Throws(DivisionByZeroText)},
      {"1 / -0", Outcome([] { return CheckedDivide(1.0, -0.0); }), Throws(DivisionByZeroText)},
      {"overflowing quotient", Outcome([] { return CheckedDivide(1e300, 1e-300); }), Throws(InvalidResultText)},
      {"NaN numerator", Outcome([] { return CheckedDivide(NaN, 2.0); }), Throws(InvalidResultText)},
      {"long double 1 / 0", Outcome([] { return static_cast<double>(CheckedDivide(1.0L, 0.0L)); }),
       Throws(DivisionByZeroText)},
      {"finite", Outcome([] { return CheckedFinite(-3.0); }), std::to_string(-3.0)},
      {"infinite", Outcome([] { return CheckedFinite(-Inf); }), Throws(InvalidResultText)},
      {"asin 1", Outcome([] { return CheckedAsin(1.0); }), std::to_string(std::asin(1.0))},
      {"asin -1", Outcome([] { return CheckedAsin(-1.0); }), std::to_string(std::asin(-1.0))},
      {"asin just beyond 1", Outcome([] { return CheckedAsin(std::nextafter(1.0, 2.0)); }),
       Throws(AsinArgumentText)},
      {"asin -1.5", Outcome([] { return CheckedAsin(-1.5); }), Throws(AsinArgumentText)},
      {"asin NaN", Outcome([] { return CheckedAsin(NaN); }), Throws(InvalidResultText)},
      // Halves go to the even neighbour, both signs.
      {"round 2.5", Outcome([] { return RoundToInt32(2.5); }), "2"},
      {"round 3.5", Outcome([] { return RoundToInt32(3.5); }), "4"},
      {"round -2.5", Outcome([] { return RoundToInt32(-2.5); }), "-2"},
      {"round -3.5", Outcome([] { return RoundToInt32(-3.5); }), "-4"},
      {"round 2.51", Outcome([] { return RoundToInt32(2.51); }), "3"},
      {"round int32 max", Outcome([] { return RoundToInt32(2147483647.4); }), "2147483647"},
      {"round int32 min", Outcome([] { return RoundToInt32(-2147483648.0); }), "-2147483648"},
      {"round just past max", Outcome([] { return RoundToInt32(2147483647.5); }), Throws(OutOfInt32Text)},
      {"round far below", Outcome([] { return RoundToInt32(-3e9); }), Throws(OutOfInt32Text)},
      {"round NaN", Outcome([] { return RoundToInt32(NaN); }), Throws(InvalidResultText)},
      {"trunc 2.9", Outcome([] { return TruncToInt32(2.9); }), "2"},
      {"trunc -2.9", Outcome([] { return TruncToInt32(-2.9); }), "-2"},
      {"trunc 2147483647.9", Outcome([] { return TruncToInt32(2147483647.9); }), "2147483647"},
      {"trunc -2147483648.9", Outcome([] { return TruncToInt32(-2147483648.9); }), "-2147483648"},
      {"trunc 2147483648", Outcome([] { return TruncToInt32(2147483648.0); }), Throws(OutOfInt32Text)},
      {"trunc -2147483649", Outcome([] { return TruncToInt32(-2147483649.0); }), Throws(OutOfInt32Text)},
      {"trunc infinite", Outcome([] { return TruncToInt32(Inf); }), Throws(InvalidResultText)},
      {"single beyond float", Outcome([] { return ToSingle(1e39); }), Throws(InvalidResultText)},
      // The midpoint of extremes in 64 bits: no overflow at the ends of int32, toward zero.
      {"midpoint of int32 ends", Outcome([] { return SampleMidpoint(INT32_MIN, INT32_MAX); }), "-1"},
      {"midpoint 3..6", Outcome([] { return SampleMidpoint(3, 6); }), "4"},
      {"midpoint -6..-3", Outcome([] { return SampleMidpoint(-6, -3); }), "-5"},
      {"midpoint max..max", Outcome([] { return SampleMidpoint(INT32_MAX, INT32_MAX); }), "2147483647"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.outcome, c.expected) << c.what;
}

TEST(CalibrationArithmetic, AScaleFactorIsItsSinglePrecisionPattern) {
  EXPECT_EQ(SingleBits(1.0), 0x3F800000u);
  EXPECT_EQ(SingleBits(-2.0), 0xC0000000u);
  // A double between two floats takes the nearer float.
  const float nearest = static_cast<float>(0.1);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &nearest, sizeof bits);
  EXPECT_EQ(SingleBits(0.1), bits);
  EXPECT_EQ(SignedBits(0xC0000000u), -1073741824);
}

// ---- Variant by family ---------------------------------------------------------------------------

TEST(CalibrationVariant, FamilyChoosesTheVariantAndTheSeries) {
  struct TCase {
    int family;
    TCalibrationVariant variant;
    const char* series;
  };
  const TCase cases[] = {
      {0, TCalibrationVariant::Q48, "Q48"},    {1, TCalibrationVariant::Q56, "Q56"},
      {2, TCalibrationVariant::Q64Q92, "Q64"}, {5, TCalibrationVariant::Q48, "Q48"},
      {7, TCalibrationVariant::Q64Q92, "Q92"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(VariantOfFamily(c.family), c.variant) << c.family;
    EXPECT_EQ(SeriesName(c.family), QString::fromLatin1(c.series)) << c.family;
  }
  EXPECT_EQ(NotNeededText(1), QStringLiteral("Данная настройка для счетчиков Жув Q56 не требуется"));
}

// ---- Phase values ----------------------------------------------------------------------------------

TEST(CalibrationPhaseValues, OfferedValuesFollowTheirSetValue) {
  TPhaseValues values;
  values.Offer(250);
  EXPECT_EQ(std::vector<double>(values.Data(), values.Data() + 3), (std::vector<double>{250, 250, 250}));

  // The operator's entries are offered again at the same point; an entry left 0 takes the set value.
  values[0] = 249.6;
  values[1] = 0;
  values[2] = 249.9;
  values.Offer(250);
  EXPECT_EQ(std::vector<double>(values.Data(), values.Data() + 3), (std::vector<double>{249.6, 250, 249.9}));

  // Another point (57.7 V meters after 230 V ones) starts again from its own set value.
  values.Offer(120);
  EXPECT_EQ(std::vector<double>(values.Data(), values.Data() + 3), (std::vector<double>{120, 120, 120}));
  EXPECT_EQ(values.SetValue(), 120);
}

// ---- The list write into every bound meter --------------------------------------------------------

class WriteAdeRegistersOnCU : public gainphasetest::TMetersOnCU {};

TEST_F(WriteAdeRegistersOnCU, AnEmptyListStillVisitsEveryMeterInItsSession) {
  Bind(3, 0);
  Form.LogsMemo->clear();
  EXPECT_TRUE(Form.WriteAdeRegisters({}));
  const QStringList lines = LogLines();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Счетчик 1 на канале 48"), QStringLiteral("Счетчик 2 на канале 48"),
                                QStringLiteral("Счетчик 3 на канале 48")}));
  for (std::uint8_t address : {1, 2, 3}) EXPECT_GE(Meters.Meter(address)->sessionLevel, 0) << int(address);
}

TEST_F(WriteAdeRegistersOnCU, ValuesAreLoggedInEightHexDigitsAndWrittenInOrder) {
  Bind(2, 0);
  Form.LogsMemo->clear();
  EXPECT_TRUE(Form.WriteAdeRegisters({ADERegVal(AVRMSOS, 255), ADERegVal(AIRMSLSB, 0xBF800000u)}));
  EXPECT_EQ(LogLines(), (QStringList{QStringLiteral("Счетчик 1 на канале 48"),
                                     QStringLiteral("Запись в счетчик AVRMSOS = 0x000000FF"),
                                     QStringLiteral("Запись в счетчик AIRMSLSB = 0xBF800000"),
                                     QStringLiteral("Счетчик 2 на канале 48"),
                                     QStringLiteral("Запись в счетчик AVRMSOS = 0x000000FF"),
                                     QStringLiteral("Запись в счетчик AIRMSLSB = 0xBF800000")}));
  for (std::uint8_t address : {1, 2}) {
    EXPECT_EQ(Reg(address, AVRMSOS), 255u);
    EXPECT_EQ(Reg(address, AIRMSLSB), 0xBF800000u);
  }
  // Nothing is recorded: a step records what it wants itself.
  EXPECT_TRUE(Meter(0).AdeRegValues.empty());
}

TEST_F(WriteAdeRegistersOnCU, ASessionRefusedAtTheSecondMeterLeavesTheThirdUntouched) {
  Bind(3, 0);
  RefuseSessions(2);
  Form.LogsMemo->clear();
  ExpectBoxes(1);  // the session's warning box
  const std::uint32_t before = Reg(3, TEMPOS);
  ASSERT_NE(before, 7u);
  EXPECT_FALSE(Form.WriteAdeRegisters({ADERegVal(TEMPOS, 7)}));
  EXPECT_EQ(Reg(1, TEMPOS), 7u);
  EXPECT_EQ(Reg(2, TEMPOS), before);
  EXPECT_EQ(Reg(3, TEMPOS), before);
  EXPECT_EQ(Meters.Meter(3)->sessionLevel, -1);
  EXPECT_FALSE(LogLines().contains(QStringLiteral("Счетчик 3 на канале 48")));
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")});
}

}  // namespace

}  // namespace calibrationframeworktest
