// The pulse tests on the simulated CMC test set: meters whose pulse outputs run true, fast, dead or
// creeping, one or two groups of meters behind the relay board, a buffer that stops answering, an
// overload the operator cancels and a Cancel during the polling.
#include <QRegularExpression>
#include <cmath>

#include "OmicronPulseKit.h"
#include "bench/omicron/OmicronResults.h"
#include "support/DuringWait.h"
#include "support/SoundDouble.h"

namespace omicronpulsestest {

namespace {

using omicronpulsetest::TOmicronForm;

class OmicronPulses : public TOmicronForm {
 protected:
  int BufferQueries() { return int(Commands().count(QStringLiteral("inp:buf:get?"))); }
  std::size_t Records(const TOmicronResultLists<TestOmikronEnergy>& lists) const {
    std::size_t n = 0;
    for (const auto& list : lists) n += list.size();
    return n;
  }
};

// The expected pulse period from the output state: the worked example (230 V, 5 A, constant 1000),
// a lagging current in the active section, and the reactive section, where angles 0 give no power.
TEST_F(OmicronPulses, PulsePeriodFromTheOutputs) {
  struct TCase {
    const char* name;
    int section;
    double lagDeg;
    double period;
    const char* factorLine;
  };
  const TCase cases[] = {
      {"active, angles 0", SectionActivePower, 0, 1 / (3 * 1150.0 * 1000 / 3600000), "cos[0] = 1; cos[1] = 1; cos[2] = 1"},
      {"active, 60 degrees", SectionActivePower, 60, 2 / (3 * 1150.0 * 1000 / 3600000), nullptr},
      {"reactive, angles 0", SectionReactivePower, 0, 0, "sin[0] = 0; sin[1] = 0; sin[2] = 0"},
      {"reactive, 90 degrees", SectionReactivePower, 90, 1 / (3 * 1150.0 * 1000 / 3600000), nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    Form.CurrentSection = c.section;
    for (std::size_t k = 0; k < 3; ++k) {
      Form.OutVoltage[k] = 230;
      Form.OutCurrent[k] = 5;
      Form.OutVoltageAngle[k] = 0;
      Form.OutCurrentAngle[k] = -c.lagDeg;
    }
    EXPECT_NEAR(Form.CalcPulsePeriod(1000), c.period, 1e-9);
    const QStringList lines = LogLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("currAngle[0] = %1; currAngle[1] = %1; currAngle[2] = %1").arg(c.lagDeg)));
    if (c.factorLine) {
      EXPECT_TRUE(lines.contains(QString::fromUtf8(c.factorLine))) << lines.join(u'\n').toStdString();
    }
  }
  Form.CurrentSection = SectionActivePower;
  Form.OutCurrentAngle = {};
  Form.LogsMemo->clear();
  Form.CalcPulsePeriod(1000);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("P[0] = 1150; P[1] = 1150; P[2] = 1150")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("F = 0.958333333333333")));
}

// Three meters against a limit of 1 %: one true, one 2 % fast, one with a dead pulse output. Each
// section files the records in its own list; other sections file none.
TEST_F(OmicronPulses, EnergyTestJudgesEachMeterByTheTimeOfItsPulses) {
  struct TMeterCase {
    double error;  // % of the meter's pulse output; NAN: no pulses at all
    bool passed;
    double recordedError;
    double tolerance;
  };
  const TMeterCase meters[] = {{0, true, 0, 0.01}, {2, false, 2, 0.01}, {NAN, false, -100, 0.01}};
  struct TSectionCase {
    const char* name;
    int section;
    double lagDeg;
    bool reactive;
    TOmicronResultLists<TestOmikronEnergy> TVerificationRunState::*list;
  };
  const TSectionCase sections[] = {
      {"active", SectionActivePower, 0, false, &TVerificationRunState::ActivePowerResults},
      {"reactive", SectionReactivePower, 90, true, &TVerificationRunState::ReactivePowerResults},
      {"voltage section", SectionVoltageMeasurementError, 0, false, nullptr},
  };
  constexpr double Constant = 10000;
  for (const TSectionCase& s : sections) {
    SCOPED_TRACE(s.name);
    Form.ActiveBench()->BoundMeters.clear();
    Bind(3);
    Form.MeterConstants.assign(3, Constant);
    for (int k = 0; k < 3; ++k)
      if (!std::isnan(meters[k].error)) Coupling.Place(std::uint8_t(k + 1), k + 1, Constant, meters[k].error, s.reactive);
    Outputs(230, 5, s.lagDeg);
    Form.CurrentSection = s.section;
    PulseTest(10, 1, 0);
    Form.LogsMemo->clear();
    Sim("record-clear");
    zovtest::Sounds().Clear();

    EXPECT_TRUE(Form.CheckEnergyByPulses(0));

    const QStringList commands = Commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("inp:count:set(bcount(1), 16777205, +)")));
    EXPECT_TRUE(commands.contains(QStringLiteral("inp:count:on")));
    // Outside the two power sections the sine counts: at these angles no power, no time.
    const double expected = s.list ? double(float(10 / (3 * 1150.0 * Constant / 3600000))) : 0.0;
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Расчетное время: ") + TCntTestNSetupForm::FormatNumber(expected, true)));
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      if (s.list == nullptr) {
        EXPECT_TRUE((Form.*(&TVerificationRunState::ActivePowerResults))[std::size_t(k)].empty());
        EXPECT_TRUE((Form.*(&TVerificationRunState::ReactivePowerResults))[std::size_t(k)].empty());
        continue;
      }
      const auto& list = (Form.*s.list)[std::size_t(k)];
      ASSERT_EQ(list.size(), 1u);
      const TestOmikronEnergy& record = list[0];
      EXPECT_EQ(record.Passed, meters[k].passed);
      EXPECT_NEAR(record.Error, meters[k].recordedError, meters[k].tolerance + (std::isnan(meters[k].error) ? 0.01 : 0));
      EXPECT_DOUBLE_EQ(record.Accuracy, 1);
      EXPECT_DOUBLE_EQ(record.U, 230);
      EXPECT_DOUBLE_EQ(record.I, 5);
      EXPECT_EQ(record.Phase, QStringLiteral("ABC"));
      EXPECT_EQ(record.PowerFactor, Form.PowerFactorText(Form.OutCurrentAngle[0], Form.OutVoltageAngle[0], 0));
    }
    if (s.list != nullptr) {
      EXPECT_EQ(RedLines().count(QStringLiteral("Тест не пройден.")), 2);
      // A failed verdict is a red line like any other: no empty line before it, no sound.
      const QStringList lines = Form.LogsMemo->toPlainText().split(u'\n');
      for (qsizetype n = 1; n < lines.size(); ++n) {
        if (lines[n].endsWith(QStringLiteral("] Тест не пройден."))) {
          EXPECT_FALSE(lines[n - 1].isEmpty()) << n;
        }
      }
      EXPECT_TRUE(zovtest::Sounds().Played().isEmpty()) << zovtest::Sounds().Played().join(u' ').toStdString();
    }
  }
}

// The start-current test (the meters must complete their count at a small current) and the no-creep
// test (with voltage alone they must not): a true, a dead and a creeping meter; a section that is
// neither runs nothing; a missing waiting time means a minute.
TEST_F(OmicronPulses, StartCurrentAndNoCreepVerdicts) {
  struct TCase {
    const char* name;
    int section;
    double amps;
    std::int32_t timeMs;
    std::array<bool, 3> passed;  // true meter, dead output, creeping meter
    std::int64_t waitedMs;
  };
  const TCase cases[] = {
      {"start current", SectionStartAmparage, 0.05, 10000, {true, false, true}, 10000},
      {"no creep", SectionSamohod, 0, 5000, {true, true, false}, 5000},
      {"start current without a waiting time", SectionStartAmparage, 0.05, 0, {true, false, true}, 60000},
  };
  constexpr double Constant = 100000;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.ActiveBench()->BoundMeters.clear();
    Bind(3);
    Coupling.Place(1, 1, Constant, 0);
    Sim("meter 2 0 0 active");
    Coupling.Place(3, 3, Constant, 0, false, true);
    Outputs(230, c.amps, 0);
    Form.CurrentSection = c.section;
    PulseTest(2, 1, c.timeMs);
    Form.LogsMemo->clear();
    Sim("record-clear");
    const std::int64_t t0 = Clock.SteadyMs();

    EXPECT_TRUE(Form.CheckStartOrCreep());

    // Passes of one pause each until the deadline; the clock moves only to the pauses' ends.
    EXPECT_EQ(Clock.SteadyMs() - t0, c.waitedMs) << "the dead meter is waited for to the end, and no longer";
    EXPECT_EQ(LogLines().contains(QStringLiteral("Не указано время для ожидания импульсов. Будет установлено 60000!!!!!")),
              c.timeMs == 0);
    EXPECT_TRUE(Commands().contains(QStringLiteral("inp:count:set(bcount(3), 16777214, +)")));
    const bool start = c.section == SectionStartAmparage;
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const auto& list = (start ? Form.StartAmparageResults : Form.SamohodResults)[k];
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0].Passed, c.passed[k]);
      EXPECT_EQ(list[0].U, 0);
      EXPECT_EQ(list[0].Accuracy, 0);
      EXPECT_TRUE(list[0].Phase.isEmpty());
      EXPECT_TRUE(list[0].PowerFactor.isEmpty());
      EXPECT_TRUE((start ? Form.SamohodResults : Form.StartAmparageResults)[k].empty());
    }
    EXPECT_TRUE(LogLines().contains(start ? QStringLiteral("Стартовый ток:") : QStringLiteral("Самоход")));
    EXPECT_EQ(RedLines().count(QStringLiteral("Тест не пройден.")), 1);
  }

  // Elsewhere a pulse means nothing: no command, no wait, no record.
  Form.ActiveBench()->BoundMeters.clear();
  Bind(3);
  Form.CurrentSection = SectionAmparageMeasurementError;
  Form.LogsMemo->clear();
  Sim("record-clear");
  const std::int64_t t0 = Clock.SteadyMs();
  EXPECT_TRUE(Form.CheckStartOrCreep());
  EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Проверка импульсов в этом разделе не выполняется")});
  EXPECT_TRUE(Commands().isEmpty());
  EXPECT_EQ(Clock.SteadyMs(), t0);
  EXPECT_EQ(Records(Form.StartAmparageResults) + Records(Form.SamohodResults), 0u);
  EXPECT_TRUE(Form.FirstMeterHalf);
}

// Nine meters: behind the relay board one test counts meters 1..6 on inputs 1..6 and the next meters
// 7..9 on inputs 1..3 (set-up lines count them from 1, summary lines from 0); without the board every
// test counts all nine. The half flips after each test either way.
TEST_F(OmicronPulses, NineMetersWithAndWithoutTheRelayBoard) {
  constexpr double Constant = 10000;
  for (const bool relay : {true, false}) {
    SCOPED_TRACE(relay ? "relay board" : "no relay board");
    Form.ActiveBench()->BoundMeters.clear();
    Bind(9);
    Form.RelaySwitched = relay;
    for (int k = 1; k <= 9; ++k) Coupling.Place(std::uint8_t(k), k, Constant, 0);
    Outputs(230, 5, 0);
    Form.CurrentSection = SectionStartAmparage;
    PulseTest(1, 1, 10000);
    for (int test = 0; test < 2; ++test) {
      SCOPED_TRACE(test);
      Form.LogsMemo->clear();
      Sim("record-clear");
      EXPECT_TRUE(Form.CheckStartOrCreep());
      EXPECT_EQ(Form.FirstMeterHalf, test == 1);
      const QStringList commands = Commands();
      const QStringList lines = LogLines();
      const int served = !relay ? 9 : test == 0 ? 6 : 3;
      const int offset = relay && test == 1 ? 6 : 0;
      for (int input = 1; input <= 10; ++input) {
        EXPECT_EQ(commands.contains(QStringLiteral("inp:bin(1:%1):def(pf)").arg(input)), input <= served) << input;
        EXPECT_EQ(commands.contains(QStringLiteral("inp:bin(1:%1:1):name('Не исп.')").arg(input)), input > served) << input;
        EXPECT_EQ(commands.contains(QStringLiteral("inp:count:set(bcount(%1), 16777215, +)").arg(input)), input <= served);
      }
      for (int k = 0; k < served; ++k) {
        const QString setUp = QStringLiteral("Счетчик %1: Записываем значения счетчика").arg(offset + k + 1);
        const QString summary = QStringLiteral("Счетчик %1: Записываем значения счетчика").arg(offset + k);
        const qsizetype summaryAt = lines.indexOf(QStringLiteral("Подведение итогов"));
        EXPECT_GE(lines.indexOf(setUp), 0) << setUp.toStdString();
        EXPECT_LT(lines.indexOf(setUp), summaryAt);
        EXPECT_GT(lines.indexOf(summary, summaryAt), summaryAt) << summary.toStdString();
      }
    }
    for (std::size_t meter = 0; meter < 9; ++meter) {
      const auto& list = Form.StartAmparageResults[meter];
      EXPECT_EQ(list.size(), relay ? 1u : 2u) << meter;
      for (const TestOmikronEnergy& record : list) EXPECT_TRUE(record.Passed) << meter;
    }
  }
}

// A buffer that stops answering midway ends the test at once, says so in red and files nothing; so
// does a Cancel in a pause, which also stops the script. Either ends within the pass it came in.
TEST_F(OmicronPulses, ABufferFailureOrACancelEndsThePollingAtOnce) {
  struct TCase {
    const char* name;
    bool energy;
    bool cancel;
    bool result;
    const char* red;
  };
  const TCase cases[] = {
      {"start current, buffer fails", false, false, true, "Не удалось прочитать буфер событий установки: тест прерван"},
      {"energy, buffer fails", true, false, true, "Не удалось прочитать буфер событий установки: тест прерван"},
      {"start current, Cancel", false, true, false, "Операция отменена пользователем!"},
      {"energy, Cancel", true, true, false, "Операция отменена пользователем!"},
  };
  constexpr int AtQuery = 5;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.ActiveBench()->BoundMeters.clear();
    Bind(2);
    Form.MeterConstants.assign(2, 1000);
    Coupling.Place(1, 1, 1000, 0);
    Coupling.Place(2, 2, 1000, 0);
    Outputs(230, 5, 0);
    Form.CurrentSection = c.energy ? SectionActivePower : SectionStartAmparage;
    PulseTest(10, 1, 30000);
    Form.LogsMemo->clear();
    Channels.BeginProgress(QStringLiteral("Процесс поверки"), QStringLiteral("Идет процесс поверки"), 100);
    Sim("record-clear");
    int queriesAtAct = -1;
    AfterEachMove([&] {
      const int queries = BufferQueries();
      if (queries < AtQuery) return false;
      queriesAtAct = queries;
      if (c.cancel)
        Progress.PressCancel();
      else
        Sim("exec-result 0");
      return true;
    });

    EXPECT_EQ(c.energy ? Form.CheckEnergyByPulses(0) : Form.CheckStartOrCreep(), c.result);

    EXPECT_EQ(queriesAtAct, AtQuery);
    EXPECT_EQ(BufferQueries(), c.cancel ? AtQuery : AtQuery + 1) << "the pass ends the polling";
    EXPECT_EQ(Commands().constLast(), QStringLiteral("inp:buf:get?"));
    EXPECT_TRUE(RedLines().contains(QString::fromUtf8(c.red))) << RedLines().join(u'\n').toStdString();
    EXPECT_EQ(Form.RunCancelled, c.cancel);
    EXPECT_EQ(Records(Form.StartAmparageResults) + Records(Form.ActivePowerResults), 0u);
    EXPECT_FALSE(LogLines().contains(QStringLiteral("Подведение итогов")));
    AfterEachMove({});
    Channels.EndProgress();
  }
}

// An overload that lasts, seen at the status checks between the events: the operator's Cancel in the
// box ends the test with false (the script stops) and nothing is filed.
TEST_F(OmicronPulses, AnOverloadTheOperatorCancelsStopsTheTest) {
  // Constants 20000 / k spread the meters' crossings a second apart, so that the status is asked every
  // two seconds while the overload lasts; the small constant of the first meter gives the test time.
  constexpr int Count = 8;
  Bind(Count);
  for (int k = 1; k <= Count; ++k) Coupling.Place(std::uint8_t(k), k, 20000.0 / k, 0);
  Form.MeterConstants.assign(Count, 2000);
  Outputs(230, 5, 0);
  Form.CurrentSection = SectionActivePower;
  PulseTest(20, 1, 0);
  Sim("status 2 2");
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Cancel);

  EXPECT_FALSE(Form.CheckEnergyByPulses(0));

  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Ошибка!!!"));
  EXPECT_EQ(Records(Form.ActivePowerResults), 0u);
  EXPECT_FALSE(LogLines().contains(QStringLiteral("Подведение итогов")));
}

}  // namespace

}  // namespace omicronpulsestest
