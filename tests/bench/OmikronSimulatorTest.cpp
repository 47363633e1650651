// The simulated test set behind the real seam: the commands of the OMICRON scripts set its outputs,
// its meters give pulses at the power those outputs deliver, its counters report the first pulse
// and the zero crossing in the event buffer, and its status words read back as set.

#include <QFile>
#include <QList>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "OmikronKit.h"

namespace omikrontest {
namespace omikronsimulatortest {

namespace {

class OmikronSimulator : public OmikronFixture {
 protected:
  void SetUp() override {
    OmikronFixture::SetUp();
    Connect();
  }

  std::string Send(const std::string& command, bool expected = true) {
    TOmikronReply reply{};
    EXPECT_EQ(driver_.Execute(QByteArray::fromStdString(command), 0, reply), expected) << command;
    return std::string(reply.data());
  }

  /// The commands of a three-phase output of `volts` and `amperes` at 0°, switched on.
  void SetOutputs(double volts, double amperes) {
    for (int k = 1; k <= 3; ++k) {
      Send("out:v(1:" + std::to_string(k) + "):a(" + std::to_string(volts) + ");f(50);p(0);wav(sin)");
      Send("out:i(1:" + std::to_string(k) + "):a(" + std::to_string(amperes) + ");f(50);p(0);wav(sin)");
    }
    Send("out:on");
  }

  /// Counter 1 from `start`, counting on.
  void StartCounter(long start) {
    Send("inp:count:clr");
    Send("inp:buf:clr");
    Send("inp:count:set(bcount(1), " + std::to_string(start) + ", +)");
    Send("inp:count:on");
  }

  struct TEvent {
    double time;
    bool zeroCrossing;
    int counter;
  };

  /// Polls the event buffer while the manual clock advances `step` seconds at a time, `steps` times.
  std::vector<TEvent> Collect(double step, int steps) {
    std::vector<TEvent> events;
    for (int i = 0; i <= steps; ++i) {
      for (std::string line = Send("inp:buf:get?"); line.find("empty") == std::string::npos;
           line = Send("inp:buf:get?")) {
        const QList<QByteArray> fields = QByteArray::fromStdString(line).split(',');
        EXPECT_EQ(fields.size(), 5) << line;
        EXPECT_NE(line.find("bcount"), std::string::npos) << line;
        if (fields.size() != 5) return events;
        events.push_back(
            {fields[2].toDouble(), line.find("zcross") != std::string::npos, fields[4].chopped(1).toInt()});
      }
      sim_("advance " + std::to_string(step));
    }
    return events;
  }
};

TEST_F(OmikronSimulator, ThePlainSetUpLineSetsAllSixOutputsAndSwitchesThemOn) {
  // The eight commands of "set(100, 1, 0, 3)".
  Send("inp:buf:clr");
  const int angles[] = {0, -120, 120};
  for (int k = 1; k <= 3; ++k) {
    const std::string phase = std::to_string(k);
    const std::string angle = std::to_string(angles[k - 1]);
    Send("out:v(1:" + phase + "):a(100);f(50);p(" + angle + ");wav(sin)");
    Send("out:i(1:" + phase + "):a(1);f(50);p(" + angle + ");wav(sin)");
  }
  Send("out:on");
  EXPECT_EQ(sim_("outputs?"),
            "on v1=100/0/50 v2=100/-120/50 v3=100/120/50 i1=1/0/50 i2=1/-120/50 i3=1/120/50");
}

TEST_F(OmikronSimulator, TheCommandsOfTheScriptsAreKnownAndAnythingElseFails) {
  const char* known[] = {
      "out:v(1:2):wav(sumcorr,50, 1,3,10,0);a(57.7);f(50);p(-120)",
      "out:i(1:1):wav(sumcorr,50,1,5,20,0);a(5);f(50);p(0)",
      "out:aux:def(220)",
      "amp:cfg?(1)",
      "amp:route(i(1),clr)",
      "amp:def(2,clr)",
      "amp:route(i(2),9)",
      "cb:lock",
      "inp:bin(1:10:1):name('Не исп.')",
      "inp:bin(1:3):def(pf)",
      "inp:bin(1:1):debounce(0.003000)",
      "inp:bin(1:1):deglitch(0.000000)",
      "out:bin(2:4):name('Не исп.')",
      "cb:free",
      "inp:count:clr",
      "inp:count:set(bcount(10), 16777206, +)",
      "inp:count:on",
      "inp:buf:clr",
  };
  for (const char* command : known) Send(command);
  const char* unknown[] = {"out:v(1:4):a(1)",       "out:i(1:1):a(x)",
                           "inp:bin(1:11):def(pf)", "inp:count:set(bcount(11), 1, +)",
                           "sys:status?(6)",        "reboot"};
  for (const char* command : unknown) EXPECT_EQ(Send(command, false).rfind("error", 0), 0u) << command;
}

TEST_F(OmikronSimulator, StatusWordsReadBackAsSet) {
  sim_("status 2 5");
  sim_("status 3 1073741824");
  EXPECT_EQ(Send("sys:status?(2)"), "1,5;");
  EXPECT_EQ(Send("sys:status?(3)"), "1,1073741824;");
  EXPECT_EQ(Send("sys:status?(7)"), "1,0;");
}

TEST_F(OmikronSimulator, TheEnergyTestsZeroCrossingComesTenPulsePeriodsAfterTheFirstPulse) {
  sim_("clock manual");
  sim_("meter 1 1000 0 active");
  SetOutputs(230, 5);
  StartCounter(16777205);  // N = 10
  const std::vector<TEvent> events = Collect(0.25, 60);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].zeroCrossing);
  EXPECT_TRUE(events[1].zeroCrossing);
  EXPECT_EQ(events[0].counter, 1);
  EXPECT_EQ(events[1].counter, 1);
  // 3 × 230 V × 5 A = 3450 W; 1000 imp/kWh gives 0.958333 Hz, a period of 1.043478 s.
  EXPECT_NEAR(events[1].time - events[0].time, 10.43478, 0.001);
  EXPECT_NEAR(events[0].time, 1.043478, 0.001);
}

TEST_F(OmikronSimulator, MetersGivePulsesOnlyWithPowerUnlessTheyCreep) {
  struct TCase {
    const char* meter;
    double amperes;
    double currentAngle;
    bool pulses;
  };
  const TCase cases[] = {
      {"meter 1 1000 0 active", 0, 0, false},    {"meter 1 1000 0 active creep", 0, 0, true},
      {"meter 1 1000 0 reactive", 5, 0, false},  // sin 0°: no reactive power
      {"meter 1 1000 0 reactive", 5, -90, true}, {"meter 1 1000 0 active", 5, 90, false},  // cos 90°
  };
  sim_("clock manual");
  for (const TCase& c : cases) {
    sim_(c.meter);
    SetOutputs(230, c.amperes);
    for (int k = 1; k <= 3; ++k)
      Send("out:i(1:" + std::to_string(k) + "):a(" + std::to_string(c.amperes) + ");f(50);p(" +
           std::to_string(c.currentAngle) + ");wav(sin)");
    StartCounter(16777206);
    EXPECT_EQ(!Collect(1, 30).empty(), c.pulses) << c.meter << " " << c.amperes << " A " << c.currentAngle;
  }
}

TEST_F(OmikronSimulator, AMeterErrorChangesThePulseRate) {
  sim_("clock manual");
  sim_("meter 2 1000 10 active");
  SetOutputs(230, 5);
  Send("inp:count:clr");
  Send("inp:count:set(bcount(2), 16777205, +)");
  Send("inp:count:on");
  const std::vector<TEvent> events = Collect(0.25, 60);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].counter, 2);
  EXPECT_NEAR(events[1].time - events[0].time, 10.43478 / 1.1, 0.001);
}

TEST(OmikronScenario, AScenarioFileNamedInTheEnvironmentIsReadWhenTheLibraryLoads) {
  const zovtest::TFreshHome home;
  const QString scenario = home.File("scenario.txt");
  QFile file(scenario);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# a test set of the user's\r\nversion 9.9 scenario\r\n\r\nstatus 2 3\r\n");
  file.close();
  ASSERT_FALSE(IsLoaded(NoDebugSimulatorPath)) << "it must be read by this load";
  qputenv("ZOV_CMC_SCENARIO", QFile::encodeName(scenario));
  TSimulatorControl control(NoDebugSimulatorPath);
  qunsetenv("ZOV_CMC_SCENARIO");
  ASSERT_TRUE(control.Usable());
  EXPECT_EQ(control("version?"), "9.9 scenario");
}

}  // namespace

}  // namespace omikronsimulatortest
}  // namespace omikrontest
