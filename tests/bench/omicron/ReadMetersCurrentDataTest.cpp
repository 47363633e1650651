// The readings of the script checks, read from emulated meters on a pseudo-terminal: where each value
// lands, the transformer meter's primary powers, the sign of a zero power, a value the meter does not
// deliver, and meters a failed reading did not reach, whose old values stay but count no more.
#include <cmath>

#include "OmikronKit.h"
#include "support/CmcMeterCoupling.h"
#include "verification/VerificationMetersKit.h"

namespace readmeterscurrentdatatest {

namespace {

using namespace verificationtest;

/// Instantaneous values 1..19 of a meter (index parameter - 1).
using TValues = std::array<double, 19>;

TValues Values(double scale) {
  TValues v{};
  for (std::size_t i = 0; i < 19; ++i) v[i] = scale * double(i + 1);
  v[12] = 50.012;  // frequency
  return v;
}

class ReadMetersCurrentData : public TVerificationMeters {
 protected:
  void SetValues(std::uint8_t address, const TValues& values, std::initializer_list<int> absent = {}) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        s.reading.current.values[i] = values[i];
        s.reading.current.absent[i] = false;
      }
      for (int parameter : absent) s.reading.current.absent[std::size_t(parameter - 1)] = true;
    });
  }
  void BindFamily(int count, int family) {
    Bind(count, family);
    MarkParamsRead();
    BeginRun();
    for (int i = 0; i < count; ++i) Form.MeterCaptions[std::size_t(i)] = QStringLiteral("Счетчик %1").arg(i + 1);
  }
  using TValid = TVerificationRunState::TMeterReadingsValid;
  static bool AllValid(const TValid& v) {
    const auto all = [](const auto& flags) { return std::all_of(flags.begin(), flags.end(), [](bool f) { return f; }); };
    return all(v.Power) && all(v.ApparentPower) && all(v.Voltage) && all(v.Current) && v.Frequency && all(v.TotalPower);
  }
  static bool NoneValid(const TValid& v) {
    const auto none = [](const auto& flags) { return std::none_of(flags.begin(), flags.end(), [](bool f) { return f; }); };
    return none(v.Power) && none(v.ApparentPower) && none(v.Voltage) && none(v.Current) && !v.Frequency &&
           none(v.TotalPower);
  }
};

// One meter: where each value lands, the powers of a transformer meter on the primary side (current
// ratio 2 times voltage ratio 3), a power of -0.000 stored as +0, and values the meter did not deliver
// ("----") stored as 0 with their flags down while the rest count.
TEST_F(ReadMetersCurrentData, EachValueLandsInItsPlaceWithItsFlag) {
  struct TCase {
    const char* name;
    int family;
    TValues values;
    std::initializer_list<int> absent;
    double powerFactor;  // what the stored powers are of the read ones
    std::array<bool, 6> powerValid;
  };
  TValues zeroPowers = Values(1);
  zeroPowers[0] = -0.0001;  // P of phase A
  zeroPowers[5] = -0.0002;  // Q of phase B
  const std::array<bool, 6> all{true, true, true, true, true, true};
  const TCase cases[] = {
      {"family 1: P1 P2 P3 Q1 Q2 Q3 become P1 Q1 P2 Q2 P3 Q3", 1, Values(1), {}, 1, all},
      {"family 7 with ratios 2 and 3: powers six times", 7, Values(1), {}, 6, all},
      {"family 1, -0.000 powers", 1, zeroPowers, {}, 1, all},
      // P2 (parameter 2) and Q3 (7) land at entries 2 and 5 after the reordering.
      {"family 1, P2, Q3, U3 and the frequency not delivered", 1, Values(1), {2, 7, 16, 13}, 1,
       {true, true, false, true, true, false}},
  };
  BindFamily(1, 1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter(0).DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(c.family), 0);
    Meter(0).CurrentRatio.Value = 2;
    Meter(0).VoltageRatio.Value = 3;
    SetValues(1, c.values, c.absent);
    const auto absent = [&](int parameter) {
      return std::find(c.absent.begin(), c.absent.end(), parameter) != c.absent.end();
    };
    const auto read = [&](int parameter) {
      // What the meter's text gives: 3 decimals (4 for the currents), 0 for a value not delivered.
      const double scale = parameter >= 17 ? 1e4 : 1e3;
      return absent(parameter) ? 0.0 : std::round(double(float(c.values[std::size_t(parameter - 1)])) * scale) / scale;
    };
    Form.LogsMemo->clear();

    EXPECT_EQ(Form.ReadMetersCurrentData(0), 0);

    const std::array<int, 6> powerParameter{1, 5, 2, 6, 3, 7};
    for (std::size_t e = 0; e < 6; ++e) {
      const double stored = Form.MeterPowerReadings[0][e];
      EXPECT_DOUBLE_EQ(stored, read(powerParameter[e]) * c.powerFactor) << "power entry " << e;
      EXPECT_FALSE(std::signbit(stored)) << "power entry " << e;
      EXPECT_EQ(Form.MeterReadingsValid[0].Power[e], c.powerValid[e]) << "power entry " << e;
    }
    for (std::size_t e = 0; e < 2; ++e) EXPECT_DOUBLE_EQ(Form.MeterTotalPowerReadings[0][e], read(4 + 4 * int(e)) * c.powerFactor);
    for (std::size_t e = 0; e < 4; ++e) EXPECT_DOUBLE_EQ(Form.MeterApparentPowerReadings[0][e], read(9 + int(e)) * c.powerFactor);
    for (std::size_t e = 0; e < 3; ++e) {
      EXPECT_DOUBLE_EQ(Form.MeterVoltageReadings[0][e], read(14 + int(e)));
      EXPECT_DOUBLE_EQ(Form.MeterCurrentReadings[0][e], read(17 + int(e)));
      EXPECT_EQ(Form.MeterReadingsValid[0].Voltage[e], !absent(14 + int(e)));
      EXPECT_TRUE(Form.MeterReadingsValid[0].Current[e]);
    }
    EXPECT_DOUBLE_EQ(Form.MeterFrequencyReadings[0], read(13));
    EXPECT_EQ(Form.MeterReadingsValid[0].Frequency, !absent(13));
    EXPECT_TRUE(LogHas(QStringLiteral("Запрос данных со счетчиков.")));
    EXPECT_TRUE(LogHas(QStringLiteral("Суммарная мгновенная реактивная мощность: ")));
    EXPECT_TRUE(LogHas(QStringLiteral("Полная суммарная мощность: ")));
  }
}

// Three meters, the reading fails at the second: the first has this reading's values; the second and
// third keep the previous reading's values, which no longer count; the result tells why.
TEST_F(ReadMetersCurrentData, MetersAFailedReadingDidNotReachKeepOldValuesFlaggedInvalid) {
  struct TCase {
    const char* name;
    int kind;  // 0 the second meter refuses its session, 1 cancel at its values, 2 its values refused
    int result;
    bool cancelled;
  };
  const TCase cases[] = {
      {"second meter refuses its session", 0, -1, false},
      {"cancelled at the second meter", 1, -2, true},
      {"second meter refuses its values", 2, -1, false},
  };
  BindFamily(3, 1);
  AcknowledgeWarnings();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    Meters.SetObserver({});
    Form.RunCancelled = false;
    for (std::uint8_t a = 1; a <= 3; ++a) SetValues(a, Values(1));
    ASSERT_EQ(Form.ReadMetersCurrentData(0), 0);
    for (std::size_t q = 0; q < 3; ++q) ASSERT_TRUE(AllValid(Form.MeterReadingsValid[q]));

    for (std::uint8_t a = 1; a <= 3; ++a) SetValues(a, Values(2));
    if (c.kind == 0) RefuseSessions(2);
    if (c.kind == 1) {
      // Cancel reaches the meters' line as the tree's current channel.
      Channels.CurrentChannel = Channels.Channels.back().get();
      CancelAt(TEmuMatch::Op(ClassData, ObjectAllValues, 1).At(2));
    }
    if (c.kind == 2) Meters.AddRule(TEmuMatch::Op(ClassData, ObjectAllValues, 1).At(2), {TEmuReply::Answer(2)}, true);

    EXPECT_EQ(Form.ReadMetersCurrentData(0), c.result);

    EXPECT_EQ(Form.RunCancelled, c.cancelled);
    EXPECT_DOUBLE_EQ(Form.MeterVoltageReadings[0][0], 28.0) << "the first meter has this reading's values";
    EXPECT_TRUE(AllValid(Form.MeterReadingsValid[0]));
    for (std::size_t q = 1; q < 3; ++q) {
      EXPECT_DOUBLE_EQ(Form.MeterVoltageReadings[q][0], 14.0) << "meter " << q << " keeps the old values";
      EXPECT_DOUBLE_EQ(Form.MeterPowerReadings[q][1], 5.0) << "meter " << q;
      EXPECT_TRUE(NoneValid(Form.MeterReadingsValid[q])) << "meter " << q;
    }
  }
  Meters.ClearRules();
  Meters.SetObserver({});
  Channels.CurrentChannel = nullptr;
  Form.RunCancelled = false;
}

// The operator's Cancel during the reading reaches the meter being read even when the run started
// from the bench's tree node, where no meter is the current one: -2, the run is cancelled, and the
// meters after it are not asked.
TEST_F(ReadMetersCurrentData, ACancelReachesTheMeterBeingReadWhenNoneIsCurrent) {
  BindFamily(3, 1);
  for (std::uint8_t a = 1; a <= 3; ++a) SetValues(a, Values(1));
  Channels.CurrentChannel = nullptr;
  Channels.CurrentMeter = nullptr;
  Form.RunCancelled = false;
  CancelAt(TEmuMatch::Op(ClassData, ObjectAllValues, 1).At(2));
  Meters.ClearRequests();

  EXPECT_EQ(Form.ReadMetersCurrentData(0), -2);

  EXPECT_TRUE(Form.RunCancelled);
  EXPECT_TRUE(RequestsTo(3).empty());
  Channels.EndProgress();
  Meters.ClearRules();
  Meters.SetObserver({});
  Form.RunCancelled = false;
}

// Meters standing on the test set's outputs read what it puts out, each off by its own error; the
// frequency is the set one.
TEST_F(ReadMetersCurrentData, MetersOnTheTestSetReadItsOutputsWithTheirErrors) {
  omikrontest::TSimulatorControl sim(omikrontest::SimulatorPath);
  ASSERT_TRUE(sim.Usable());
  sim("reset");
  const QString previousLibrary = cmengine::LibraryPath();
  cmengine::SetLibraryPath(omikrontest::SimulatorPath);
  TOmikron testSet;
  QString error;
  ASSERT_TRUE(testSet.Prepare(error) && testSet.Activate(error)) << error.toStdString();
  zovemu::TCmcMeterCoupling coupling(Meters, [&sim](const std::string& line) { return sim(line); });
  const double errors[] = {0, 3, -1};
  BindFamily(3, 1);
  for (std::uint8_t a = 1; a <= 3; ++a) coupling.Place(a, a, 1000, errors[a - 1]);
  TOmikronReply reply{};
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(testSet.Execute(QStringLiteral("out:v(1:%1):a(230);p(0);f(49.5)").arg(k).toLatin1(), 0, reply));
    ASSERT_TRUE(testSet.Execute(QStringLiteral("out:i(1:%1):a(5);p(-60);f(49.5)").arg(k).toLatin1(), 0, reply));
  }
  ASSERT_TRUE(testSet.Execute("out:on", 0, reply));

  EXPECT_EQ(Form.ReadMetersCurrentData(0), 0);

  for (std::size_t q = 0; q < 3; ++q) {
    SCOPED_TRACE(q);
    const double gain = 1 + errors[q] / 100;
    for (std::size_t phase = 0; phase < 3; ++phase) {
      EXPECT_NEAR(Form.MeterPowerReadings[q][2 * phase], 575 * gain, 2e-3);
      EXPECT_NEAR(Form.MeterPowerReadings[q][2 * phase + 1], 1150 * std::sqrt(3.0) / 2 * gain, 2e-3);
      EXPECT_NEAR(Form.MeterVoltageReadings[q][phase], 230 * gain, 2e-3);
      EXPECT_NEAR(Form.MeterCurrentReadings[q][phase], 5 * gain, 2e-4);
      EXPECT_NEAR(Form.MeterApparentPowerReadings[q][phase], 1150 * gain, 2e-3);
    }
    EXPECT_NEAR(Form.MeterTotalPowerReadings[q][0], 3 * 575 * gain, 2e-3);
    EXPECT_NEAR(Form.MeterFrequencyReadings[q], 49.5, 1e-6);
    EXPECT_TRUE(AllValid(Form.MeterReadingsValid[q]));
  }
  testSet.Release();
  cmengine::SetLibraryPath(previousLibrary);
}

}  // namespace

}  // namespace readmeterscurrentdatatest
