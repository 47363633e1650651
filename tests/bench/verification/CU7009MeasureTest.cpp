// The current and voltage error tests on the emulated ЦУ7009 with chip-model meters: the wattmeter
// gives the true phase values, the meters answer with their own errors, each keeps its largest error
// per phase and point, and family-2 meters compare their mains frequency with the counter. Every
// point, meter and phase without a value keeps its row with the missing value, so that no later row
// moves.
#include <cmath>

#include "CU7009MetersKit.h"
#include "bench/verification/PovRecord.h"
#include "driver/DevInfo.h"
#include "model/Schzovsc.h"
#include "support/DuringWait.h"

namespace cu7009measuretest {

namespace {

using namespace cu7009meterstest;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using TWattmeterFaults = zovemu::TCu7009Emulator::TWattmeterFaults;

constexpr double Missing = MissingProtocolValue;

TpovRecord Row(double u, double i, int readings) {
  TpovRecord row;
  row.U = u;
  row.I = i;
  row.PowerFactor = 0.5;  // ignored: every point runs at angle 0 on all phases
  row.PhaseMask = 9;      // ignored as well
  row.PointsPerCycle = readings;
  return row;
}

class CU7009Measure : public TCU7009Meters {
 protected:
  /// What each bound meter should keep at each point: the chip's error against the truth, as the
  /// tests see it when the point's last line is logged.
  void RecordExpected(const QString& endOfPoint, bool voltage) {
    OnLogLine(endOfPoint, [this, voltage](const QString&) {
      std::vector<std::array<double, 3>> point;
      const zovemu::TEmuChipInputs in = Inputs();
      for (std::size_t m = 0; m < Cu7009().BoundMeters.size(); ++m) {
        const zovemu::TEmuChipResiduals r = Residuals(std::uint8_t(m + 1));
        std::array<double, 3> e{};
        for (std::size_t k = 0; k < 3; ++k)
          e[k] = voltage ? r.volts[k] * 100 / VoltageReference(Bound(int(m))) : r.amps[k] * 100 / in.amps[k];
        point.push_back(e);
      }
      Expected.push_back(point);
      Frequencies.push_back({MeterFrequency(1), MeterFrequency(2), MeterFrequency(3)});
    });
  }
  /// The voltage a voltage error is taken against: 230 or 57.7 V in work mode 1, else 500 or 120 V.
  static double VoltageReference(const TSchZovSc& meter) {
    const bool high = meter.DevInfo.GetNominalVoltage() > 200;
    return meter.WorkMode >= 1 ? (high ? 230 : 57.7) : (high ? 500 : 120);
  }
  std::vector<std::vector<std::array<double, 3>>> Expected;
  std::vector<std::array<double, 3>> Frequencies;
};

// Three readings per point on every phase of three meters; each meter keeps per point the error of
// largest magnitude, which is its chip's own, in the order of the points.
TEST_F(CU7009Measure, EachMeterKeepsItsChipsCurrentErrorPerPhaseAndPoint) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(3, 1));
  RecordExpected(QStringLiteral("Завершена процедура поверки тока в точке "), false);
  ASSERT_TRUE(Form.RunCU7009CurrentErrorTest({Row(230, 5, 3), Row(230, 1, 3)}));

  EXPECT_EQ(LogCount(QStringLiteral("Ток на счетчике фазы ")), 3 * 3 * 3 * 2);
  EXPECT_EQ(Emu7009.Outputs().mask, 63);
  EXPECT_EQ(Emu7009.Outputs().angle, 0.0);
  ASSERT_EQ(Expected.size(), 2u);
  for (int m = 0; m < 3; ++m)
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::to_string(m) + " " + std::to_string(k));
      const std::vector<double>& stored = Bound(m).CurrentErrors()[k];
      ASSERT_EQ(stored.size(), 2u);
      for (std::size_t p = 0; p < 2; ++p) EXPECT_NEAR(stored[p], Expected[p][std::size_t(m)][k], 0.005);
      EXPECT_NE(stored[0], 0.0);
    }
}

// The voltage error is taken against the work mode's voltage; family-2 meters also keep the
// difference of their mains frequency from the counter's, once per point.
TEST_F(CU7009Measure, VoltageErrorsByWorkModeAndTheFrequencyCheckOfFamilyTwo) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  Bound(1).WorkMode = 1;
  ASSERT_NO_FATAL_FAILURE(ConnectCounter());
  RecordExpected(QStringLiteral("Завершена процедура поверки в точке "), true);

  ASSERT_TRUE(Form.RunCU7009VoltageErrorTest({Row(230, 5, 2), Row(100, 5, 2)}));

  EXPECT_EQ(LogCount(QStringLiteral("Ждем 2000")), 2 * 2);
  EXPECT_TRUE(LogHas(QStringLiteral("Определение погрешности измерения напряжения завершено")));
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
  ASSERT_EQ(Expected.size(), 2u);
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::vector<double>& stored = Bound(m).VoltageErrors()[k];
      ASSERT_EQ(stored.size(), 2u);
      for (std::size_t p = 0; p < 2; ++p) EXPECT_NEAR(stored[p], Expected[p][std::size_t(m)][k], 0.005);
    }
    const std::vector<double>& frequency = Bound(m).FrequencyErrors();
    ASSERT_EQ(frequency.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p)
      // The meter delivers its frequency with three decimals.
      EXPECT_NEAR(frequency[p], double(float(std::round(Frequencies[p][std::size_t(m)] * 1000) / 1000)) - MainsHz, 1e-5);
  }
}

// The wattmeter fails at point 2 of 3, in its set-up (a wrong echo) or in the read (an answer too
// short): that point keeps its row with the missing value for every meter, phase and frequency, and
// point 3, after the soft reset, is measured as usual and lands in row 3.
struct TFailedReferenceCase {
  const char* name;
  TWattmeterFaults faults;  // from point 2's first line
  const char* healedBy;     // the log line that ends the faults
  const char* redLine;
};

void PrintTo(const TFailedReferenceCase& c, std::ostream* out) { *out << c.name; }

class CU7009MeasureFailedReference : public CU7009Measure,
                                     public ::testing::WithParamInterface<TFailedReferenceCase> {};

TEST_P(CU7009MeasureFailedReference, KeepsItsRowAndTheNextPointStaysInPlace) {
  const TFailedReferenceCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  ASSERT_NO_FATAL_FAILURE(ConnectCounter());
  OnLogLine(QStringLiteral("Контролируемая точка №2"),
            [this, &c](const QString&) { Emu7009.SetWattmeterFaults(c.faults); });
  OnLogLine(QString::fromUtf8(c.healedBy), [this](const QString&) { Emu7009.SetWattmeterFaults({}); });

  ASSERT_TRUE(Form.RunCU7009VoltageErrorTest({Row(230, 5, 1), Row(230, 5, 1), Row(230, 5, 1)}));

  EXPECT_TRUE(RedHas(QString::fromUtf8(c.redLine)));
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::vector<double>& stored = Bound(m).VoltageErrors()[k];
      ASSERT_EQ(stored.size(), 3u);
      EXPECT_EQ(stored[1], Missing);
      EXPECT_NE(stored[0], Missing);
      EXPECT_NEAR(stored[2], stored[0], 1e-9);
    }
    ASSERT_EQ(Bound(m).FrequencyErrors().size(), 3u);
    EXPECT_EQ(Bound(m).FrequencyErrors()[1], Missing);
    EXPECT_NE(Bound(m).FrequencyErrors()[2], Missing);
  }
}

/// Wattmeter faults with the one flag set.
TWattmeterFaults Only(bool TWattmeterFaults::*flag) {
  TWattmeterFaults faults;
  faults.*flag = true;
  return faults;
}

INSTANTIATE_TEST_SUITE_P(
    CU7009Measure, CU7009MeasureFailedReference,
    ::testing::Values(
        TFailedReferenceCase{"ShortReadAnswer", Only(&TWattmeterFaults::shortAnswer),
                             "Контролируемая точка №3", "Не удалось считать значение напряжения с ваттметра"},
        // The set-up fails once; the soft reset after it is answered again.
        TFailedReferenceCase{"WrongSetUpEcho", Only(&TWattmeterFaults::wrongEcho),
                             "Не удалось установить параметры ваттметра",
                             "Не удалось установить параметры ваттметра Принято поврежденное сообщение"}),
    [](const ::testing::TestParamInfo<TFailedReferenceCase>& info) { return std::string(info.param.name); });

// No reading at all for a phase (no readings asked for, or a point of 0 A, which no reference
// current can confirm): the phase keeps its row with the missing value and says why in red instead
// of a maximum of 0.
TEST_F(CU7009Measure, APhaseWithoutAReadingKeepsItsRowWithTheMissingValue) {
  struct TCase {
    const char* name;
    bool voltage;
    TpovRecord row;
    const char* redPerPhase;  // followed by the phase's letter
  };
  const TCase cases[] = {
      {"no readings, voltage", true, Row(230, 5, 0), "Нет показаний счетчика по фазе "},
      {"a point of 0 A", false, Row(230, 0, 2),
       "Точка №1 не установлена источником: задано ток 0 А на фазе "},
  };
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  ASSERT_NO_FATAL_FAILURE(ConnectCounter());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    ASSERT_TRUE(c.voltage ? Form.RunCU7009VoltageErrorTest({c.row}) : Form.RunCU7009CurrentErrorTest({c.row}));
    const auto& lists = c.voltage ? Bound(0).VoltageErrors() : Bound(0).CurrentErrors();
    for (const std::vector<double>& list : lists) EXPECT_EQ(list, std::vector<double>{Missing});
    for (const char* letter : {"A", "B", "C"}) {
      EXPECT_TRUE(RedHas(QString::fromUtf8(c.redPerPhase) + QLatin1String(letter)))
          << RedLines().join(u'\n').toStdString();
    }
    EXPECT_FALSE(LogHas(QStringLiteral("Максимальная")));
    if (c.voltage) {
      EXPECT_EQ(Bound(0).FrequencyErrors(), std::vector<double>{Missing});
    }
  }
}

// A meter whose session cannot be opened, or whose frequency cannot be read, keeps its rows with the
// missing value; the other meters are measured as usual.
TEST_F(CU7009Measure, AMeterThatFailsKeepsItsRowsWithTheMissingValue) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(3, 2));
  ASSERT_NO_FATAL_FAILURE(ConnectCounter());
  RigMeters->Emulator().AddRule(TEmuMatch::Op(gainphasetest::SessionClass, 1, 6).At(2), {TEmuReply::Answer(2)}, true);
  RigMeters->Emulator().AddRule(TEmuMatch::Op(1, 27, 1).At(3), {TEmuReply::Answer(2)}, true);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);  // the session's box

  ASSERT_TRUE(Form.RunCU7009VoltageErrorTest({Row(230, 5, 1)}));

  EXPECT_TRUE(RedHas(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")));
  EXPECT_TRUE(RedHas(QStringLiteral("Не удалось считать частоту сети со счетчика")));
  for (const std::vector<double>& list : Bound(1).VoltageErrors()) EXPECT_EQ(list, std::vector<double>{Missing});
  EXPECT_EQ(Bound(1).FrequencyErrors(), std::vector<double>{Missing});
  EXPECT_EQ(Bound(2).FrequencyErrors(), std::vector<double>{Missing});
  for (int m : {0, 2})
    for (const std::vector<double>& list : Bound(m).VoltageErrors()) {
      ASSERT_EQ(list.size(), 1u);
      EXPECT_NE(list[0], Missing);
    }
  ASSERT_EQ(Bound(0).FrequencyErrors().size(), 1u);
  EXPECT_NE(Bound(0).FrequencyErrors()[0], Missing);
  // No fake error of about -51 Hz from a frequency of -1.
  EXPECT_FALSE(LogHas(QStringLiteral("Freq = -51")));
}

// The operator cancels the reading of a meter's mains frequency: the voltage test ends with false,
// as every other cancel ends it, instead of storing a difference from -2 Hz.
TEST_F(CU7009Measure, ACancelledFrequencyReadEndsTheVoltageTest) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  ASSERT_NO_FATAL_FAILURE(ConnectCounter());
  const TEmuMatch frequencyRead = TEmuMatch::Op(1, 27, 1).At(1);
  RigMeters->Emulator().AddRule(frequencyRead, {TEmuReply::Silence()});
  zovtest::TProgressViewDouble* progress = &Progress;
  RigMeters->Emulator().SetObserver([progress, frequencyRead](const zovemu::TEmuRecord& record) {
    if (frequencyRead.Matches(record.frame)) zovtest::DuringWait([progress] { progress->PressCancel(); });
  });

  EXPECT_FALSE(Form.RunCU7009VoltageErrorTest({Row(230, 5, 1), Row(230, 5, 1)}));

  RigMeters->Emulator().SetObserver({});
  EXPECT_FALSE(LogHas(QStringLiteral("Freq = ")));
  EXPECT_TRUE(Bound(0).FrequencyErrors().empty());
  // The second meter was never reached.
  for (const std::vector<double>& list : Bound(1).VoltageErrors()) EXPECT_TRUE(list.empty());
}

// A counter that does not answer ends the voltage test and switches the counter off.
TEST_F(CU7009Measure, ACounterThatDoesNotAnswerEndsTheVoltageTest) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  ASSERT_NO_FATAL_FAILURE(ConnectCounter());
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.silent = true;
  Counter.SetFaults(faults);
  EXPECT_FALSE(Form.RunCU7009VoltageErrorTest({Row(230, 5, 1)}));
  EXPECT_TRUE(LogHas(QStringLiteral("Запрос неудачный!")));
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
}

}  // namespace

}  // namespace cu7009measuretest
