// The script's measurement and power checks on the bench form: readings, expected values, limits and
// the test set's output set in the form as the script's lines leave them; the verdict lines in their
// colours, and the records in the meter's lists.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "bench/BenchDevices.h"
#include "model/CUManage.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronResults.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "support/TestEnvironment.h"

namespace omicroncheckstest {

namespace {

const QString NoReading = QStringLiteral("Тест не пройден: счетчик не передал значение при последнем опросе.");

/// A log line and whether it is red.
struct TLine {
  QString text;
  bool red;
  bool operator==(const TLine&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TLine& line) {
  return out << (line.red ? "red: " : "") << line.text.toStdString();
}

/// The program's bench drivers for the channel list made after it.
struct TProgramBenches {
  TProgramBenches() { InstallBenchFactory(); }
  ~TProgramBenches() { SetBenchFactory({}); }
};

class OmicronChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.SetChannels(&Channels);
    Channels.ActiveBench = Channels.Omikron.get();
  }
  void TearDown() override { Channels.ActiveBench->BoundMeters.clear(); }

  /// `count` meters bound to the test set, with empty readings (none delivered) and empty lists, as
  /// the run's set-up leaves them.
  void Bind(int count) {
    Channels.ActiveBench->BoundMeters.clear();
    channel_ = std::make_unique<TChannelZovSc>();
    for (int i = 0; i < count; ++i) {
      Channels.ActiveBench->BoundMeters.push_back(channel_->AddMeter(std::uint8_t(i + 1)));
      Form.MeterCaptions[std::size_t(i)] = QStringLiteral("Счетчик %1 на канале 5").arg(i + 1);
    }
    const auto fresh = [count](auto& list) { list.assign(std::size_t(count), {}); };
    fresh(Form.MeterPowerReadings);
    fresh(Form.MeterApparentPowerReadings);
    fresh(Form.MeterVoltageReadings);
    fresh(Form.MeterCurrentReadings);
    fresh(Form.MeterFrequencyReadings);
    fresh(Form.MeterTotalPowerReadings);
    fresh(Form.MeterReadingsValid);
    Form.ResetOmicronResults(count);
  }
  void Outputs(std::array<double, 3> voltage, std::array<double, 3> current, std::array<double, 3> voltageAngle = {},
               std::array<double, 3> currentAngle = {}) {
    Form.OutVoltage = voltage;
    Form.OutCurrent = current;
    Form.OutVoltageAngle = voltageAngle;
    Form.OutCurrentAngle = currentAngle;
  }
  void Nominal(std::size_t entry, std::initializer_list<float> values) {
    for (float v : values) Form.NominalValues[entry++] = v;
  }
  void Limit(std::size_t entry, std::initializer_list<float> values) {
    for (float v : values) Form.AccuracyValues.Limits[entry++] = v;
  }
  /// Phase readings of one meter: NaN stands for a value the meter did not deliver.
  template <std::size_t N>
  void Read(std::vector<std::array<double, N>> TVerificationRunState::*readings,
            std::array<bool, N> TVerificationRunState::TMeterReadingsValid::*valid, int meter,
            std::array<double, N> values) {
    for (std::size_t k = 0; k < N; ++k) {
      const bool delivered = values[k] == values[k];
      (Form.*readings)[std::size_t(meter)][k] = delivered ? values[k] : 0;
      (Form.MeterReadingsValid[std::size_t(meter)].*valid)[k] = delivered;
    }
  }
  void ReadFrequency(int meter, double hz) {
    const bool delivered = hz == hz;
    Form.MeterFrequencyReadings[std::size_t(meter)] = delivered ? hz : 0;
    Form.MeterReadingsValid[std::size_t(meter)].Frequency = delivered;
  }

  /// The log lines since the last call, time stamps removed, with whether each is red.
  std::vector<TLine> TakeLog() {
    std::vector<TLine> lines;
    for (QTextBlock block = Form.LogsMemo->document()->begin(); block.isValid(); block = block.next()) {
      const QString text = block.text();
      if (text.isEmpty() || block.begin() == block.end()) continue;
      const bool red = block.begin().fragment().charFormat().foreground().color() == TCntTestNSetupForm::clRed;
      const qsizetype end = text.indexOf(QStringLiteral("] "));
      lines.push_back({end >= 0 ? text.mid(end + 2) : text, red});
    }
    Form.LogsMemo->clear();
    return lines;
  }
  static TLine Plain(const QString& text) { return {text, false}; }
  static TLine Red(const QString& text) { return {text, true}; }
  static QString Caption(int meter) { return QStringLiteral("Счетчик %1 на канале 5").arg(meter + 1); }
  static QString Verdict(bool passed, const char* limit, const char* error) {
    return (passed ? QStringLiteral("Тест пройден. Допустимая ошибка: ") : QStringLiteral("Тест не пройден. Допустимая ошибка: ")) +
           QLatin1String(limit) + QStringLiteral(". Текущая ошибка: ") + QLatin1String(error);
  }

  zovtest::TFreshHome Home;
  TProgramBenches Benches;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;

 private:
  std::unique_ptr<TChannelZovSc> channel_;
};

constexpr std::size_t NomF = 42, AccF = 29, NomS = 21, AccS = 30, NomI = 9, AccI = 20, NomU = 0, AccU = 11;
constexpr std::size_t NomU1 = 36, AccU1 = 14, NormU1 = 39, NomP = 51, AccP = 4, NomPSum = 47, AccPSum = 0;

// Against 50 Hz with 0.5 Hz: the limit itself fails; a meter that did not deliver its frequency fails
// in red; a second check appends a second record after the first.
TEST_F(OmicronChecks, FrequencyAgainstTheAbsoluteLimit) {
  Bind(4);
  Outputs({0, 0, 57.7}, {0, 5, 5});
  Nominal(NomF, {50});
  Limit(AccF, {0.5});
  struct TCase {
    double reading;
    bool passed;
    double error;
    TLine verdict;
  };
  const double missing = std::numeric_limits<double>::quiet_NaN();
  const TCase cases[] = {
      {50.5, false, 0.5, Red(Verdict(false, "0.5", "0.5"))},
      {49.75, true, -0.25, Plain(Verdict(true, "0.5", "-0.25"))},
      {50.1, true, 0.1, Plain(Verdict(true, "0.5", "0.1"))},  // the error shown from the decimals
      {missing, false, 0, Red(NoReading)},
  };
  for (int i = 0; i < 4; ++i) ReadFrequency(i, cases[i].reading);

  EXPECT_TRUE(Form.CheckFrequency());

  std::vector<TLine> expected{Plain(QStringLiteral("Старт поверки частоты по напряжению"))};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    expected.push_back(Plain(Caption(i)));
    expected.push_back(cases[i].verdict);
    ASSERT_EQ(Form.FreqResults[std::size_t(i)].size(), 1u);
    const TestOmikronFreq& r = Form.FreqResults[std::size_t(i)][0];
    EXPECT_EQ(r.Passed, cases[i].passed);
    EXPECT_EQ(r.Error, cases[i].error);
    EXPECT_EQ(r.Accuracy, 0.5);
    EXPECT_EQ(r.Measured, cases[i].reading == cases[i].reading ? cases[i].reading : 0);
    // Voltage of the first phase with voltage, current of the last with current.
    EXPECT_EQ(r.U, 57.7);
    EXPECT_EQ(r.I, 5);
  }
  EXPECT_EQ(TakeLog(), expected);

  ReadFrequency(0, 50);
  Form.CheckFrequency();
  ASSERT_EQ(Form.FreqResults[0].size(), 2u);
  EXPECT_FALSE(Form.FreqResults[0][0].Passed);
  EXPECT_TRUE(Form.FreqResults[0][1].Passed);
  EXPECT_EQ(Form.FreqResults[3].size(), 2u);

  // Nominal frequency 0: the captions only, nothing appended.
  TakeLog();
  Nominal(NomF, {0});
  Form.CheckFrequency();
  EXPECT_EQ(TakeLog(), (std::vector<TLine>{Plain(QStringLiteral("Старт поверки частоты по напряжению")), Plain(Caption(0)),
                                           Plain(Caption(1)), Plain(Caption(2)), Plain(Caption(3))}));
  EXPECT_EQ(Form.FreqResults[0].size(), 2u);
}

// Each check without a bound meter logs its start text only and records nothing.
TEST_F(OmicronChecks, WithoutMetersOnlyTheStartText) {
  Bind(0);
  Nominal(NomF, {50});
  Nominal(NomS, {1150, 1150, 1150, 3450});
  Nominal(NomI, {5, 5, 5});
  Nominal(NomU, {230, 230, 230});
  Nominal(NomU1, {230, 230, 230});
  struct TCase {
    bool (TCntTestNSetupForm::*check)();
    const char* start;
  };
  const TCase cases[] = {
      {&TCntTestNSetupForm::CheckFrequency, "Старт поверки частоты по напряжению"},
      {&TCntTestNSetupForm::CheckFullPower, "Старт поверки полной мощности"},
      {&TCntTestNSetupForm::CheckCurrent, "Старт поверки тока с учетом гармоники"},
      {&TCntTestNSetupForm::CheckVoltage, "Старт поверки напряжения с учетом гармоники"},
      {&TCntTestNSetupForm::CheckFundamentalVoltage, " Старт поверки напряжения основной частоты"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_TRUE((Form.*c.check)());
    EXPECT_EQ(TakeLog(), std::vector<TLine>{Plain(QString::fromUtf8(c.start))});
  }
}

// Apparent power: a phase item is labelled with its own output and angles, the total with the phases
// that carry current and the angles of the last of them; the error is kept at double precision; the
// records go to the apparent-power list whatever the section.
TEST_F(OmicronChecks, ApparentPowerPerPhaseAndTotal) {
  Bind(2);
  Form.CurrentSection = SectionAmparageMeasurementError;
  Outputs({230, 220, 210}, {0, 5, 4}, {0, -120, 120}, {0, -120, 60});
  Nominal(NomS, {1150, 0, 0, 2000});
  Limit(AccS, {1, 0, 0, 0.5});
  const double missing = std::numeric_limits<double>::quiet_NaN();
  Read(&TVerificationRunState::MeterApparentPowerReadings, &TVerificationRunState::TMeterReadingsValid::ApparentPower, 0,
       {1150.5, 0, 0, 2020});
  Read(&TVerificationRunState::MeterApparentPowerReadings, &TVerificationRunState::TMeterReadingsValid::ApparentPower, 1,
       {missing, 0, 0, 1999});

  Form.CheckFullPower();

  const std::vector<TLine> log = TakeLog();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], Plain(QStringLiteral("Старт поверки полной мощности")));
  EXPECT_EQ(log[1], Plain(Caption(0)));
  EXPECT_EQ(log[2], Plain(Verdict(true, "1", "0.0434782608695652")));
  EXPECT_EQ(log[3], Red(Verdict(false, "0.5", "1")));
  EXPECT_EQ(log[5], Red(NoReading));
  EXPECT_EQ(log[6], Plain(Verdict(true, "0.5", "-0.05")));

  ASSERT_EQ(Form.FullPowerResults[0].size(), 2u);
  const TestOmikronEnergy& phaseA = Form.FullPowerResults[0][0];
  EXPECT_EQ(phaseA.Phase, QStringLiteral("A"));
  EXPECT_EQ(phaseA.U, 230);
  EXPECT_EQ(phaseA.I, 0);
  EXPECT_EQ(phaseA.PowerFactor, QStringLiteral("0"));  // no current angle shift, outside the power sections
  EXPECT_EQ(phaseA.Error, (1150.5 - 1150) / 1150 * 100);
  EXPECT_TRUE(phaseA.Passed);
  const TestOmikronEnergy& total = Form.FullPowerResults[0][1];
  EXPECT_EQ(total.Phase, QStringLiteral("BC"));
  EXPECT_EQ(total.U, 230);
  EXPECT_EQ(total.I, 4);
  EXPECT_EQ(total.PowerFactor, QStringLiteral("0L"));  // phase C: 120 - 60
  EXPECT_EQ(total.Accuracy, 0.5);
  EXPECT_FALSE(total.Passed);
  ASSERT_EQ(Form.FullPowerResults[1].size(), 2u);
  EXPECT_FALSE(Form.FullPowerResults[1][0].Passed);
  EXPECT_EQ(Form.FullPowerResults[1][0].Error, 0);
  EXPECT_TRUE(Form.FullPowerResults[1][1].Passed);

  // In the active-power section the total's power factor is the cosine of phase C's shift.
  Form.CurrentSection = SectionActivePower;
  Form.CheckFullPower();
  EXPECT_EQ(Form.FullPowerResults[0][3].PowerFactor, QStringLiteral("0,5L"));
  EXPECT_EQ(Form.FullPowerResults[0][2].PowerFactor, QStringLiteral("1"));
  EXPECT_TRUE(Form.AmperageResults[0].empty());
}

// Current: one record per meter; unchecked phases stay 0 and empty, the limit is the last checked
// phase's, a failure on one phase fails the meter, the phases and the output are labelled by the
// phases that carry current. Nominal values all 0 still give one empty, passed record.
TEST_F(OmicronChecks, CurrentOneRecordPerMeter) {
  Bind(3);
  Outputs({230, 231, 232}, {5, 0, 2});
  Nominal(NomI, {5, 0, 2});
  Limit(AccI, {1, 7, 0.5});
  const double missing = std::numeric_limits<double>::quiet_NaN();
  const auto read = [&](int meter, std::array<double, 3> values) {
    Read(&TVerificationRunState::MeterCurrentReadings, &TVerificationRunState::TMeterReadingsValid::Current, meter, values);
  };
  read(0, {5.1, 9, 2.002});  // A 2 % against 1 %: fails; C 0.1 %
  read(1, {5.01, 9, 2.002});
  read(2, {5.01, 9, missing});

  Form.CheckCurrent();

  struct TExpect {
    bool passed;
    std::array<double, 3> errors;
    std::vector<TLine> lines;
  };
  const TExpect expected[] = {
      {false, {2, 0, 0.1}, {Red(Verdict(false, "1", "2")), Plain(Verdict(true, "0.5", "0.1"))}},
      {true, {0.2, 0, 0.1}, {Plain(Verdict(true, "1", "0.2")), Plain(Verdict(true, "0.5", "0.1"))}},
      {false, {0.2, 0, 0}, {Plain(Verdict(true, "1", "0.2")), Red(NoReading)}},
  };
  std::vector<TLine> log{Plain(QStringLiteral("Старт поверки тока с учетом гармоники"))};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    log.push_back(Plain(Caption(i)));
    log.insert(log.end(), expected[i].lines.begin(), expected[i].lines.end());
    ASSERT_EQ(Form.AmperageResults[std::size_t(i)].size(), 1u);
    const TestOmikronVoltageAndAmperage& r = Form.AmperageResults[std::size_t(i)][0];
    EXPECT_EQ(r.Passed, expected[i].passed);
    EXPECT_EQ(r.Errors, expected[i].errors);
    EXPECT_EQ(r.Phases, (std::array<QString, 3>{QStringLiteral("AC"), QString(), QStringLiteral("AC")}));
    EXPECT_EQ(r.Accuracy, 0.5);
    EXPECT_EQ(r.U, 230);
    EXPECT_EQ(r.I, 2);
  }
  EXPECT_EQ(TakeLog(), log);
  EXPECT_TRUE(Form.VoltageResults[0].empty());

  Nominal(NomI, {0, 0, 0});
  Form.CheckCurrent();
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(Form.AmperageResults[i].size(), 2u);
    const TestOmikronVoltageAndAmperage& r = Form.AmperageResults[i][1];
    EXPECT_TRUE(r.Passed);
    EXPECT_EQ(r.Accuracy, 0);
    EXPECT_EQ(r.Errors, (std::array<double, 3>{}));
    EXPECT_EQ(r.Phases, (std::array<QString, 3>{}));
    // Before any phase: phase A's output.
    EXPECT_EQ(r.U, 230);
    EXPECT_EQ(r.I, 5);
  }
}

// Readings at the limit itself are judged with the single-precision values the meter and the script
// give: 220.44 against 220 is past 0.2 %, 50.1 against 50 is within 0.2 % and 0.2005 against 0.2
// within 0.25 %. The verdict lines still show the limits as written.
TEST_F(OmicronChecks, ReadingsAtTheLimitAreJudgedAtSinglePrecision) {
  struct TCase {
    double reading;
    float nominal;
    float limit;
    bool passed;
    const char* limitText;
  };
  const TCase cases[] = {{220.44, 220, 0.2f, false, "0.2"}, {50.1, 50, 0.2f, true, "0.2"}, {0.2005, 0.2f, 0.25f, true, "0.25"}};
  Bind(1);
  Outputs({230, 230, 230}, {5, 5, 5});
  Nominal(NomI, {cases[0].nominal, cases[1].nominal, cases[2].nominal});
  Limit(AccI, {cases[0].limit, cases[1].limit, cases[2].limit});
  Read(&TVerificationRunState::MeterCurrentReadings, &TVerificationRunState::TMeterReadingsValid::Current, 0,
       {cases[0].reading, cases[1].reading, cases[2].reading});

  Form.CheckCurrent();

  const std::vector<TLine> log = TakeLog();
  ASSERT_EQ(log.size(), 5u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].reading);
    const TLine& line = log[k + 2];
    EXPECT_TRUE(line.text.startsWith(Verdict(cases[k].passed, cases[k].limitText, ""))) << line.text.toStdString();
    EXPECT_EQ(line.red, !cases[k].passed);
  }
  ASSERT_EQ(Form.AmperageResults[0].size(), 1u);
  EXPECT_FALSE(Form.AmperageResults[0][0].Passed);
  EXPECT_EQ(Form.AmperageResults[0][0].Accuracy, 0.25);

  // Apparent power keeps its readings at double precision, but judges them against the same
  // single-precision nominal values and limits: a reading on its limit passes, one past it fails,
  // and the limit still reads as written.
  struct TApparentCase {
    double reading;
    bool passed;
    const char* limitText;
  };
  const TApparentCase apparent[2][4] = {
      {{230.46, true, "0.2"}, {229.54, true, "0.2"}, {1151.15, true, "0.1"}, {3456.9, true, "0.2"}},
      {{230.47, false, "0.2"}, {230.45, true, "0.2"}, {1150, true, "0.1"}, {3450, true, "0.2"}},
  };
  Bind(2);
  Nominal(NomS, {230, 230, 1150, 3450});
  Limit(AccS, {0.2f, 0.2f, 0.1f, 0.2f});
  for (int meter = 0; meter < 2; ++meter)
    Read(&TVerificationRunState::MeterApparentPowerReadings, &TVerificationRunState::TMeterReadingsValid::ApparentPower,
         meter, {apparent[meter][0].reading, apparent[meter][1].reading, apparent[meter][2].reading,
                 apparent[meter][3].reading});

  Form.CheckFullPower();

  const std::vector<TLine> powerLog = TakeLog();
  ASSERT_EQ(powerLog.size(), 11u);
  for (std::size_t meter = 0; meter < 2; ++meter) {
    for (std::size_t item = 0; item < 4; ++item) {
      const TApparentCase& c = apparent[meter][item];
      SCOPED_TRACE(c.reading);
      const TLine& line = powerLog[2 + meter * 5 + item];
      EXPECT_TRUE(line.text.startsWith(Verdict(c.passed, c.limitText, ""))) << line.text.toStdString();
      EXPECT_EQ(line.red, !c.passed);
      ASSERT_EQ(Form.FullPowerResults[meter].size(), 4u);
      EXPECT_EQ(Form.FullPowerResults[meter][item].Passed, c.passed);
      EXPECT_EQ(Form.FullPowerResults[meter][item].Error, (c.reading - Form.NominalValues[NomS + item]) /
                                                              Form.NominalValues[NomS + item] * 100);
    }
  }
}

// Voltage with harmonics: each checked phase logs the caption with every verdict so far on one line;
// its records go with the voltage table, before those of a later fundamental-voltage check.
TEST_F(OmicronChecks, VoltageWithHarmonicsGoesToTheVoltageList) {
  Bind(1);
  Outputs({230, 230, 230}, {0, 0, 5});
  Nominal(NomU, {200, 230, 0});
  Limit(AccU, {0.5, 0.5, 0.5});
  Read(&TVerificationRunState::MeterVoltageReadings, &TVerificationRunState::TMeterReadingsValid::Voltage, 0, {200.5, 232, 1});

  Form.CheckVoltage();

  const QString first = Verdict(true, "0.5", "0.25");
  const QString second = Verdict(false, "0.5", "0.8695652");
  EXPECT_EQ(TakeLog(), (std::vector<TLine>{Plain(QStringLiteral("Старт поверки напряжения с учетом гармоники")),
                                           Plain(Caption(0)), Plain(Caption(0) + u' ' + first),
                                           Red(Caption(0) + u' ' + first + u' ' + second)}));
  ASSERT_EQ(Form.VoltageResults[0].size(), 1u);
  EXPECT_TRUE(Form.AmperageResults[0].empty());
  const TestOmikronVoltageAndAmperage& r = Form.VoltageResults[0][0];
  EXPECT_FALSE(r.Passed);
  EXPECT_EQ(r.Phases, (std::array<QString, 3>{QStringLiteral("A"), QStringLiteral("B"), QString()}));
  EXPECT_EQ(r.U, 230);
  EXPECT_EQ(r.I, 0);  // phase A's current, not the current phases'

  Nominal(NomU1, {230, 0, 0});
  Nominal(NormU1, {400, 0, 0});
  Read(&TVerificationRunState::MeterVoltageReadings, &TVerificationRunState::TMeterReadingsValid::Voltage, 0, {231, 232, 1});
  Form.CheckFundamentalVoltage();
  ASSERT_EQ(Form.VoltageResults[0].size(), 2u);
  EXPECT_EQ(Form.VoltageResults[0][1].Errors[0], 0.25);
}

// Fundamental voltage: the reduced error against the normalising value; without a limit of its own
// 0.2 % above 40 V and 0.5 % at 40 V and below; a normalising value of 0 passes.
TEST_F(OmicronChecks, FundamentalVoltageLimitAndNormalising) {
  struct TCase {
    const char* name;
    float nominal, limit, normalising;
    double reading;
    double used;
    bool passed;
    double error;
  };
  const TCase cases[] = {
      {"230 V, no limit", 230, 0, 400, 231, 0.2, false, 0.25},
      {"57.7 V, no limit", 57.7f, 0, 100, 57.8, 0.2, true, 0.1},
      {"40 V, no limit", 40, 0, 100, 40.4, 0.5, true, 0.4},
      {"230 V, limit 0.3", 230, 0.3f, 400, 231, 0.3, true, 0.25},
      {"no normalising value", 230, 0, 0, 300, 0.2, true, 0},
  };
  Bind(1);
  Outputs({57.7, 57.7, 57.7}, {1, 1, 1});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Nominal(NomU1, {0, c.nominal, 0});
    Limit(AccU1, {0, c.limit, 0});
    Nominal(NormU1, {0, c.normalising, 0});
    Read(&TVerificationRunState::MeterVoltageReadings, &TVerificationRunState::TMeterReadingsValid::Voltage, 0,
         {0, c.reading, 0});
    Form.VoltageResults[0].clear();
    TakeLog();

    Form.CheckFundamentalVoltage();

    ASSERT_EQ(Form.VoltageResults[0].size(), 1u);
    const TestOmikronVoltageAndAmperage& r = Form.VoltageResults[0][0];
    EXPECT_EQ(r.Accuracy, c.used);
    EXPECT_EQ(r.Passed, c.passed);
    EXPECT_EQ(r.Errors[1], c.error);
    EXPECT_EQ(r.Phases[1], QStringLiteral("B"));
    const std::vector<TLine> log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].text, Verdict(c.passed, QString::number(c.used).toLatin1().constData(),
                                   QString::number(c.error).toLatin1().constData()));
    EXPECT_EQ(log[2].red, !c.passed);
  }
}

TEST(PhasePowerCheckMode, AbsBeforeMaxBeforeMin) {
  struct TCase {
    const char* line;
    int mode;
  };
  const TCase cases[] = {
      {"check(cal_power)", 0},         {"check(cal_power_min)", -1},     {"check(cal_power_max)", 1},
      {"check(cal_power_min_max)", 1}, {"check(cal_power_abs_min)", 2}, {"check(cal_power) # max abs", 2},
      {"check(cal_power_MAX)", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(TCntTestNSetupForm::PhasePowerCheckMode(QString::fromUtf8(c.line)), c.mode) << c.line;
}

// Per-phase power, active A row: each mode's verdict, line and record, the sign message of the
// accuracy mode, and a reading the meter did not deliver.
TEST_F(OmicronChecks, PhasePowerModes) {
  struct TCase {
    const char* name;
    int mode;
    float nominal, limit;
    double reading;
    bool passed;
    double accuracy, error;
    std::vector<TLine> lines;
  };
  const QString header = QStringLiteral("Активая мощность(Фаза А). ");
  const QString sign = QStringLiteral("Знак мощности не совпадает. ");
  const QString accuracy = QStringLiteral("Проверка на точность. ");
  const QString magnitude = QStringLiteral("Проверка на максимум. ");
  const double missing = std::numeric_limits<double>::quiet_NaN();
  const TCase cases[] = {
      {"accuracy", 0, 1000, 1, 1010, true, 1, 1, {Plain(accuracy + Verdict(true, "1", "1"))}},
      {"accuracy beyond", 0, 1000, 1, 1010.5, false, 1, 1.05, {Red(accuracy + Verdict(false, "1", "1.05"))}},
      {"opposite sign", 0, 1000, 1, -995, false, 1, -199.5, {Red(sign), Red(accuracy + Verdict(false, "1", "-199.5"))}},
      {"noise of the opposite sign", 0, -1000, 1, 0.005, false, 1, -100.0005,
       {Red(accuracy + Verdict(false, "1", "-100.0005"))}},
      {"minimum", -1, 500, 1, 500, true, 0, 0, {Plain(QStringLiteral("Проверка на минимум. Тест пройден!"))}},
      {"below the minimum", -1, 500, 1, 499, false, 0, 0, {Red(QStringLiteral("Проверка на минимум. Меньше чем надо, ошибка!"))}},
      {"maximum", 1, -200, 1, -150, true, 0, 0, {Plain(QStringLiteral("Проверка на максимум. Тест пройден!"))}},
      {"above the maximum", 1, -200, 1, -250, false, 0, 0, {Red(QStringLiteral("Проверка на максимум. Больше чем надо, ошибка!"))}},
      {"magnitudes", 2, -1000, 1, 1005, true, 1, 0.5, {Plain(magnitude + Verdict(true, "1", "0.5"))}},
      {"magnitudes, negative limit", 2, -1000, -1, -1005, true, -1, 0.5, {Plain(magnitude + Verdict(true, "-1", "0.5"))}},
      {"not delivered", 0, 1000, 1, missing, false, 1, 0, {Red(NoReading)}},
      {"not delivered, minimum", -1, 1000, 1, missing, false, 0, 0, {Red(NoReading)}},
  };
  Bind(1);
  Form.CurrentSection = SectionActivePower;
  Outputs({230, 0, 0}, {5, 0, 0}, {0, 0, 0}, {-60, 0, 0});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Nominal(NomP, {c.nominal, 0, 0, 0, 0, 0});
    Limit(AccP, {c.limit, 0, 0, 0, 0, 0});
    Read(&TVerificationRunState::MeterPowerReadings, &TVerificationRunState::TMeterReadingsValid::Power, 0,
         {c.reading, 0, 0, 0, 0, 0});
    Form.ActivePowerResults[0].clear();
    TakeLog();

    EXPECT_TRUE(Form.CheckPhasePower(c.mode));

    std::vector<TLine> log{Plain(Caption(0)), Plain(QStringLiteral("Проверяем мощности для счетчиков. ")), Plain(header)};
    log.insert(log.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(TakeLog(), log);
    ASSERT_EQ(Form.ActivePowerResults[0].size(), 1u);
    const TestOmikronEnergy& r = Form.ActivePowerResults[0][0];
    EXPECT_EQ(r.Passed, c.passed);
    EXPECT_EQ(r.Accuracy, c.accuracy);
    EXPECT_EQ(r.Error, c.error);
    EXPECT_EQ(r.Phase, QStringLiteral("A"));
    EXPECT_EQ(r.U, 230);
    EXPECT_EQ(r.I, 5);
    EXPECT_EQ(r.PowerFactor, QStringLiteral("0,5L"));
  }
}

// Per-phase power rows take the header, letter, output and angles of their phase; each section sends
// them to its list or nowhere (the verdicts are logged all the same).
TEST_F(OmicronChecks, PhasePowerRowsAndSections) {
  Bind(2);
  Outputs({230, 220, 210}, {5, 4, 3}, {0, -120, 120}, {180, -180, 60});
  Nominal(NomP, {0, 500, 0, 0, 1000, 0});
  Limit(AccP, {0, 1, 0, 0, 1, 0});
  for (int i = 0; i < 2; ++i)
    Read(&TVerificationRunState::MeterPowerReadings, &TVerificationRunState::TMeterReadingsValid::Power, i,
         {0, 500, 0, 0, 1000, 0});

  struct TCase {
    int section;
    TOmicronResultLists<TestOmikronEnergy> TOmicronResults::*list;  // none: nothing stored
  };
  const TCase cases[] = {
      {SectionStartAmparage, &TOmicronResults::StartAmparageResults},
      {SectionSamohod, &TOmicronResults::SamohodResults},
      {SectionAmparageMeasurementError, nullptr},
      {SectionVoltageMeasurementError, nullptr},
      {SectionActivePower, &TOmicronResults::ActivePowerResults},
      {SectionReactivePower, &TOmicronResults::ReactivePowerResults},
      {-1, nullptr},
  };
  const auto stored = [&] {
    std::size_t all = 0;
    for (auto list : {&TOmicronResults::StartAmparageResults, &TOmicronResults::SamohodResults,
                      &TOmicronResults::ActivePowerResults, &TOmicronResults::ReactivePowerResults,
                      &TOmicronResults::FullPowerResults})
      for (const auto& meter : Form.*list) all += meter.size();
    return all;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.section);
    Form.ResetOmicronResults(2);
    Form.CurrentSection = c.section;
    TakeLog();

    Form.CheckPhasePower(0);

    const std::vector<TLine> log = TakeLog();
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[2].text, QStringLiteral("Реактивая мощность(Фаза А). "));
    EXPECT_EQ(log[4].text, QStringLiteral("Активая мощность(Фаза С). "));
    EXPECT_EQ(log[11].text, QStringLiteral("Проверка на точность. ") + Verdict(true, "1", "0"));
    if (!c.list) {
      EXPECT_EQ(stored(), 0u);
      continue;
    }
    EXPECT_EQ(stored(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
      const std::vector<TestOmikronEnergy>& rows = (Form.*c.list)[i];
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0].Phase, QStringLiteral("A"));
      EXPECT_EQ(rows[0].U, 230);
      EXPECT_EQ(rows[0].I, 5);
      EXPECT_EQ(rows[1].Phase, QStringLiteral("C"));
      EXPECT_EQ(rows[1].U, 210);
      EXPECT_EQ(rows[1].I, 3);
      EXPECT_TRUE(rows[1].Passed);
    }
    const std::vector<TestOmikronEnergy>& rows = (Form.*c.list)[0];
    // Phase A shifted by 180 degrees, phase C by 60.
    if (c.section == SectionActivePower) {
      EXPECT_EQ(rows[0].PowerFactor, QStringLiteral("-1"));
      EXPECT_EQ(rows[1].PowerFactor, QStringLiteral("0,5L"));
    } else if (c.section == SectionReactivePower) {
      EXPECT_EQ(rows[0].PowerFactor, QStringLiteral("0"));
      EXPECT_EQ(rows[1].PowerFactor, QStringLiteral("0,87L"));
    } else {
      EXPECT_EQ(rows[1].PowerFactor, QStringLiteral("0L"));
    }
  }
}

// Total power: the active row shows the cosine and the reactive row 0 in the active section, both the
// sine in the reactive section, for every meter from the last phase with current; only those two
// sections keep records.
TEST_F(OmicronChecks, TotalPowerRowsAndSections) {
  Bind(2);
  Outputs({0, 0, 57.7}, {5, 5, 5}, {0, -120, 120}, {0, -120, 60});
  Nominal(NomPSum, {3000, -600});
  Limit(AccPSum, {1, 2});
  const double missing = std::numeric_limits<double>::quiet_NaN();
  Read(&TVerificationRunState::MeterTotalPowerReadings, &TVerificationRunState::TMeterReadingsValid::TotalPower, 0,
       {3015, 600});
  Read(&TVerificationRunState::MeterTotalPowerReadings, &TVerificationRunState::TMeterReadingsValid::TotalPower, 1,
       {2990, missing});

  struct TCase {
    int section;
    TOmicronResultLists<TestOmikronEnergy> TOmicronResults::*list;
    const char* active;
    const char* reactive;
  };
  const TCase cases[] = {
      {SectionActivePower, &TOmicronResults::ActivePowerResults, "0,5L", "0L"},
      {SectionReactivePower, &TOmicronResults::ReactivePowerResults, "0,87L", "0,87L"},
      {SectionStartAmparage, nullptr, "", ""},
      {SectionSamohod, nullptr, "", ""},
      {SectionVoltageMeasurementError, nullptr, "", ""},
  };
  const std::vector<TLine> expectedLog{
      Plain(QStringLiteral("Проверяем суммарные мощности для счетчиков. ")),
      Plain(Caption(0)),
      Plain(QStringLiteral("Суммарная активая мощность - ")),
      Plain(QStringLiteral("Тест пройден. Допустимая ошибка = 1. Текущая ошибка =  0.5")),
      Plain(QStringLiteral("Суммарная реактивая мощность - ")),
      Red(QStringLiteral("Знак мощности не совпадает!")),
      Red(QStringLiteral("Тест не пройден. Допустимая ошибка = 2. Текущая ошибка =  -200")),
      Plain(Caption(1)),
      Plain(QStringLiteral("Суммарная активая мощность - ")),
      Plain(QStringLiteral("Тест пройден. Допустимая ошибка = 1. Текущая ошибка =  -0.33333334")),
      Plain(QStringLiteral("Суммарная реактивая мощность - ")),
      Red(NoReading),
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.section);
    Form.ResetOmicronResults(2);
    Form.CurrentSection = c.section;
    TakeLog();

    EXPECT_TRUE(Form.CheckTotalPower(0));

    EXPECT_EQ(TakeLog(), expectedLog);
    if (!c.list) {
      EXPECT_TRUE(Form.ActivePowerResults[0].empty() && Form.ReactivePowerResults[0].empty() &&
                  Form.StartAmparageResults[0].empty() && Form.SamohodResults[0].empty());
      continue;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const std::vector<TestOmikronEnergy>& rows = (Form.*c.list)[i];
      ASSERT_EQ(rows.size(), 2u);
      for (const TestOmikronEnergy& r : rows) {
        EXPECT_EQ(r.Phase, QStringLiteral("ABC"));
        EXPECT_EQ(r.U, 57.7);
        EXPECT_EQ(r.I, 5);
      }
      EXPECT_EQ(rows[0].PowerFactor, QString::fromUtf8(c.active));
      EXPECT_EQ(rows[1].PowerFactor, QString::fromUtf8(c.reactive));
      EXPECT_EQ(rows[0].Accuracy, 1);
      EXPECT_EQ(rows[1].Accuracy, 2);
      EXPECT_TRUE(rows[0].Passed);
      EXPECT_FALSE(rows[1].Passed);
    }
    EXPECT_EQ((Form.*c.list)[0][1].Error, -200);
    EXPECT_EQ((Form.*c.list)[1][1].Error, 0);
  }
}

}  // namespace

namespace {

// A check before any reading of the meters (flags all false), or with no storage made for the meters
// at all, fails every item in red and records each failure; nothing is read beyond the storage.
TEST_F(OmicronChecks, BeforeAnyReadingEveryItemFails) {
  Nominal(NomF, {50});
  Nominal(NomS, {1150, 0, 0, 0});
  Nominal(NomI, {5, 0, 0});
  Nominal(NomU, {230, 0, 0});
  Nominal(NomU1, {230, 0, 0});
  Nominal(NomP, {1000, 0, 0, 0, 0, 0});
  Nominal(NomPSum, {1000, 0});
  Form.CurrentSection = SectionActivePower;
  for (const bool storage : {true, false}) {
    SCOPED_TRACE(storage ? "storage made" : "no storage");
    Bind(2);
    if (!storage) {
      Form.MeterReadingsValid.clear();
      Form.ResetOmicronResults(0);
    }
    TakeLog();
    Form.CheckFrequency();
    Form.CheckFullPower();
    Form.CheckCurrent();
    Form.CheckVoltage();
    Form.CheckFundamentalVoltage();
    Form.CheckPhasePower(0);
    Form.CheckTotalPower(0);

    std::size_t red = 0;
    for (const TLine& line : TakeLog()) red += line.red ? 1 : 0;
    EXPECT_EQ(red, 7u * 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      ASSERT_EQ(Form.FreqResults.at(i).size(), 1u);
      EXPECT_FALSE(Form.FreqResults[i][0].Passed);
      ASSERT_EQ(Form.FullPowerResults.at(i).size(), 1u);
      EXPECT_FALSE(Form.FullPowerResults[i][0].Passed);
      ASSERT_EQ(Form.AmperageResults.at(i).size(), 1u);
      EXPECT_FALSE(Form.AmperageResults[i][0].Passed);
      ASSERT_EQ(Form.VoltageResults.at(i).size(), 2u);
      EXPECT_FALSE(Form.VoltageResults[i][0].Passed);
      EXPECT_FALSE(Form.VoltageResults[i][1].Passed);
      ASSERT_EQ(Form.ActivePowerResults.at(i).size(), 2u);
      EXPECT_FALSE(Form.ActivePowerResults[i][0].Passed);
      EXPECT_FALSE(Form.ActivePowerResults[i][1].Passed);
    }
    Channels.ActiveBench->BoundMeters.clear();
  }
}

}  // namespace

}  // namespace omicroncheckstest
