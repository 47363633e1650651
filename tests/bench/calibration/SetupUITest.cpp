// The current and voltage calibration against the ЦУ6804М emulator and emulated meters whose RMS
// readings follow the bench: a small rig knows what the source puts out, each meter turns that into
// readings through its own gains and offsets (the voltage offset register acting in 64-count steps),
// and the operator's dialogs are answered with the true phase values. After the step the meters'
// scale factors must turn their readings back into the true values.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <array>
#include <map>
#include <mutex>

#include "GainPhaseKit.h"
#include "bench/Correctuiunit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "platform/NumberText.h"
#include "support/ModalHand.h"

namespace setupuitest {

namespace {

using namespace calibration;
using zovemu::TCu6804Emulator;

constexpr std::uint8_t ClassAde = 10;
// The source's phases differ a little from the set value, as a real one does; the operator enters
// the true values.
constexpr double VoltDeviation[3] = {0.0, 0.002, -0.0015};
constexpr double AmpDeviation[3] = {0.001, -0.002, 0.0};

/// What the source feeds the meters. Its calls come on the bench's thread.
class TSourceRig final : public TCu6804Emulator::TRig {
 public:
  void SourceChanged(const TCu6804Emulator::TSourceKeys& keys) override {
    std::lock_guard hold(mutex_);
    keys_ = keys;
  }
  double Power() override { return 0; }
  double PlaceError(int) override { return 0; }

  double Volts(int phase) const {
    std::lock_guard hold(mutex_);
    if ((keys_.phaseMask & (1 << phase)) == 0) return 0;
    return keys_.volts * keys_.voltPrc / 100 * (1 + VoltDeviation[phase]);
  }
  /// The "Ток" switch passes phase A's current through all three current circuits.
  double Amps(int phase) const {
    std::lock_guard hold(mutex_);
    if ((keys_.phaseMask & 8) == 0) return 0;
    return keys_.amps * keys_.currPrc / 100 * (1 + AmpDeviation[phase]);
  }

 private:
  mutable std::mutex mutex_;
  TCu6804Emulator::TSourceKeys keys_;
};

/// How a meter's chip measures one phase: counts per volt and per ampere, and a voltage offset.
struct TPhaseModel {
  double voltGain = 2000;
  double voltOffset = 1500;
  double currentGain = 30000;
};

class SetupUIOnCU : public gainphasetest::TMetersOnCU {
 protected:
  SetupUIOnCU() { Emu.AttachRig(&Rig); }
  ~SetupUIOnCU() override { Emu.AttachRig(nullptr); }

  /// Binds the meters and makes their RMS registers follow the source through their models (each
  /// meter and phase a little different), with a noise of ±3 counts.
  void BindModelled(int count, int family, int type = 0) {
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k)
        Models[{std::uint8_t(i + 1), k}] = {2000 * (1 + 0.01 * i - 0.004 * k), 1500.0 - 700 * k + 300 * i,
                                            30000 * (1 - 0.006 * i + 0.003 * k)};
    Bind(count, family, type);
    // As real meters do, the chip registers answer only inside a session: a step that wrote
    // outside one (from the service tab, after a time-out) would fail.
    for (int i = 0; i < count; ++i)
      Meters.UpdateMeter(std::uint8_t(i + 1), [](zovemu::TEmuMeterState& s) { s.setup.adeLevel = 1; });
    for (int code = AIRMS; code < AVRMS + 3; ++code) {
      const zovemu::TEmuHandler read = Meters.Handler({ClassAde, std::uint8_t(code), 1});
      Meters.SetHandler({ClassAde, std::uint8_t(code), 1},
                        [this, read, code](zovemu::TEmuMeterState& meter, const zovemu::TEmuFrame& request) {
                          meter.setup.ade[std::size_t(code)] = static_cast<std::uint32_t>(Reading(meter, code));
                          return read(meter, request);
                        });
    }
  }
  /// Runs on the meters' thread; the models are set before the step starts.
  std::int32_t Reading(const zovemu::TEmuMeterState& meter, int code) {
    const int phase = (code - AIRMS) % 3;
    const bool voltage = code >= AVRMS;
    const double exact = voltage ? Exact(meter.address, phase, Rig.Volts(phase),
                                         static_cast<std::int32_t>(meter.setup.ade[std::size_t(AVRMSOS + phase)]))
                                 : Models.at({meter.address, phase}).currentGain * Rig.Amps(phase);
    if (exact == 0) return 0;
    const int noise = (++reads_[meter.address % 4][std::size_t(code - AIRMS)] % 2 == 0) ? 3 : -3;
    return static_cast<std::int32_t>(std::lround(exact)) + noise;
  }
  /// The voltage reading without noise, with the offset register in effect.
  double Exact(std::uint8_t address, int phase, double volts, std::int32_t offsetRegister) const {
    const TPhaseModel& model = Models.at({address, phase});
    return model.voltGain * volts + model.voltOffset + 64.0 * offsetRegister;
  }
  static double AsSingle(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  /// The operator answers the next `dialogs` phase dialogs with the true values; what each
  /// offered is kept.
  void AnswerWithTrueValues(int dialogs) {
    for (int i = 0; i < dialogs; ++i)
      Hand.Then([this](QDialog& dialog) {
        auto& correct = dynamic_cast<TCorrectUIForm&>(dialog);
        const bool voltage = correct.windowTitle() == QStringLiteral("Ввод напряжения");
        QLineEdit* edits[3] = {correct.FAEdit, correct.FBEdit, correct.FCEdit};
        QStringList offered;
        std::array<double, 3> entered{};
        for (int k = 0; k < 3; ++k) {
          offered << edits[k]->text();
          const double value = voltage ? Rig.Volts(k) : Rig.Amps(k);
          entered[std::size_t(k)] = value;
          edits[k]->setText(FloatToStr(value));
        }
        Offered << offered.join(QLatin1Char('|'));
        Entered.push_back(entered);
        dialog.done(QDialog::Accepted);
      });
  }
  /// The operator closes the next dialog with Cancel, what it offered is kept.
  void CancelDialog() {
    Hand.Then([this](QDialog& dialog) {
      auto& correct = dynamic_cast<TCorrectUIForm&>(dialog);
      Offered << QStringList{correct.FAEdit->text(), correct.FBEdit->text(), correct.FCEdit->text()}.join('|');
      dialog.done(QDialog::Rejected);
    });
  }

  /// The scale factors turn each meter's readings back into the true values at both points.
  void ExpectCalibrated(int count, const std::array<double, 3>& u0, const std::array<double, 3>& u1,
                        const std::array<double, 3>& amps) {
    for (int i = 0; i < count; ++i) {
      const std::uint8_t address = std::uint8_t(i + 1);
      for (std::size_t k = 0; k < 3; ++k) {
        const int phase = static_cast<int>(k);
        const double vScale = AsSingle(Reg(address, AVRMSLSB + phase));
        const double iScale = AsSingle(Reg(address, AIRMSLSB + phase));
        const std::int32_t offset = static_cast<std::int32_t>(Reg(address, AVRMSOS + phase));
        for (double volts : {u0[k], u1[k]})
          EXPECT_NEAR(Exact(address, phase, volts, offset) * vScale / volts, 1.0, 0.001)
              << "meter " << i << " phase " << k << " at " << volts;
        EXPECT_NEAR(Models.at({address, phase}).currentGain * amps[k] * iScale / amps[k], 1.0, 0.001)
            << "meter " << i << " phase " << k;
      }
    }
  }
  std::vector<int> RecordedCodes(int index) {
    std::vector<int> codes;
    for (const ADERegVal& value : Meter(index).AdeRegValues) codes.push_back(value.Code);
    return codes;
  }
  int CountLines(const QString& line) const { return static_cast<int>(LogLines().count(line)); }

  TSourceRig Rig;
  std::map<std::pair<std::uint8_t, int>, TPhaseModel> Models;
  /// The values entered in each dialog answered, in order.
  std::vector<std::array<double, 3>> Entered;
  QStringList Offered;
  zovtest::TModalHand Hand;

 private:
  // Reads per meter and RMS register, on the meters' thread only.
  std::array<std::array<unsigned, 6>, 4> reads_{};
};

struct TSeriesCase {
  int family, type, meters;
  const char* initialPointLine;  // empty: not looked at
};

class SetupUIQ48Series : public SetupUIOnCU, public testing::WithParamInterface<TSeriesCase> {};

TEST_P(SetupUIQ48Series, EndsWithTrueReadingsAtBothPoints) {
  const TSeriesCase& c = GetParam();
  BindModelled(c.meters, c.family, c.type);
  AnswerWithTrueValues(3);
  Form.LogsMemo->clear();

  ASSERT_TRUE(Form.SetupUI());
  EXPECT_EQ(Hand.Pending(), 0u);
  ASSERT_EQ(Entered.size(), 3u);
  if (*c.initialPointLine != 0) {
    EXPECT_EQ(CountLines(QString::fromUtf8(c.initialPointLine)), 1);
  }
  ExpectCalibrated(c.meters, Entered[0], Entered[1], Entered[2]);
  for (int i = 0; i < c.meters; ++i) {
    EXPECT_EQ(Meter(i).CalibrationValues[StepUI], StateDone);
    EXPECT_EQ(RecordedCodes(i), (std::vector<int>{AVRMSOS, AIRMSLSB, AVRMSOS + 1, AIRMSLSB + 1, AVRMSOS + 2,
                                                  AIRMSLSB + 2, AVRMSLSB, AVRMSLSB + 1, AVRMSLSB + 2}));
    for (int k = 0; k < 3; ++k)
      for (int zeroed : {AIRMSOS, AIGAIN, AVRMSGAIN}) EXPECT_EQ(Reg(std::uint8_t(i + 1), zeroed + k), 0u);
    EXPECT_EQ(CountLines(QStringLiteral("Счетчик %1 на канале 48").arg(i + 1)), 6);
  }
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
  EXPECT_EQ(LogLines().last(), QStringLiteral("Настройка тока и напряжения завершена"));
}

// Type row 0 of Q48 is a 220 V meter (points 100 V and 250 V, the latter keyed as 240 V at 104 %),
// row 12 a 57.7 V one (57 V and 120 V); Q92 takes the same sequence.
INSTANTIATE_TEST_SUITE_P(
    Families, SetupUIQ48Series,
    testing::Values(TSeriesCase{0, 0, 3, "Установка напряжения в начальной точке U = 100 В"},
                    TSeriesCase{0, 12, 1, "Установка напряжения в начальной точке U = 57 В"},
                    TSeriesCase{7, 0, 1, ""}));

TEST_F(SetupUIOnCU, Q56TakesOnePointAndRecordsBothScalesPerPhase) {
  BindModelled(2, 1);
  AnswerWithTrueValues(2);
  Form.LogsMemo->clear();
  ASSERT_TRUE(Form.SetupUI());
  EXPECT_EQ(CountLines(QStringLiteral("Установка тока и напряжения U = 220В I = 10А")), 1);
  ASSERT_EQ(Entered.size(), 2u);
  // One point: the scales are exact there; the voltage offset stays as the meter had it.
  ExpectCalibrated(2, Entered[0], Entered[0], Entered[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Meter(i).CalibrationValues[StepUI], StateDone);
    EXPECT_EQ(RecordedCodes(i), (std::vector<int>{AIRMSLSB, AVRMSLSB, AIRMSLSB + 1, AVRMSLSB + 1, AIRMSLSB + 2,
                                                  AVRMSLSB + 2}));
    EXPECT_EQ(CountLines(QStringLiteral("Счетчик %1 на канале 48").arg(i + 1)), 3);
  }
  EXPECT_TRUE(RedLines().isEmpty());
}

TEST_F(SetupUIOnCU, ASessionRefusedAtTheSecondMeterStopsBeforeTheThird) {
  BindModelled(3, 0);
  RefuseSessions(2);
  const std::uint32_t gainOfThird = Reg(3, AIGAIN);
  ASSERT_NE(gainOfThird, 0u);
  ExpectBoxes(1);
  Form.LogsMemo->clear();
  EXPECT_FALSE(Form.SetupUI());
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")});
  EXPECT_EQ(Reg(1, AIGAIN), 0u);
  EXPECT_EQ(Reg(3, AIGAIN), gainOfThird);
  EXPECT_EQ(Meter(0).CalibrationValues[StepUI], StateStarted);
  EXPECT_EQ(Meter(1).CalibrationValues[StepUI], StateStarted);
  EXPECT_EQ(Meter(2).CalibrationValues[StepUI], StateNotRun);
  EXPECT_TRUE(Keys().empty()) << "the bench was driven";
}

struct TBadReadingCase {
  const char* what;
  TPhaseModel model;  // of meter 2, phase B
};

class SetupUIBadReading : public SetupUIOnCU, public testing::WithParamInterface<TBadReadingCase> {};

TEST_P(SetupUIBadReading, StopsBeforeAnyMeterIsWritten) {
  BindModelled(3, 0);
  Models[{2, 1}] = GetParam().model;
  AnswerWithTrueValues(3);
  std::vector<std::uint32_t> scalesBefore;
  for (std::uint8_t address : {1, 2, 3}) scalesBefore.push_back(Reg(address, AIRMSLSB));
  Form.LogsMemo->clear();

  EXPECT_FALSE(Form.SetupUI());
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Возникла ситуация деления на ноль! : ") +
                                    QString::fromUtf8(DivisionByZeroText)});
  for (std::uint8_t address : {1, 2, 3}) {
    EXPECT_EQ(Reg(address, AIRMSLSB), scalesBefore[address - 1u]) << int(address);
    EXPECT_EQ(Reg(address, AVRMSOS), 0u) << "zeroed and kept so: " << int(address);
    EXPECT_EQ(Meter(address - 1).CalibrationValues[StepUI], StateStarted);
    EXPECT_TRUE(Meter(address - 1).AdeRegValues.empty());
  }
  EXPECT_FALSE(LogLines().contains(QStringLiteral("Запись коэффициентов в счетчик")));
}

INSTANTIATE_TEST_SUITE_P(Readings, SetupUIBadReading,
                         testing::Values(TBadReadingCase{"current reads 0", {2000, 1500, 0}},
                                         TBadReadingCase{"voltage the same at both points", {0, 150000, 30000}}));

TEST_F(SetupUIOnCU, CancelInASamplingWaitStopsWithoutALine) {
  BindModelled(1, 0);
  AnswerWithTrueValues(1);
  bool sampling = false;
  OnLogLine(QStringLiteral("Чтение со счетчика xVRMS -> Vxnom"), [&](const QString&) { sampling = true; });
  CancelBenchWaitWhen([&] { return sampling && Bench().IsWaiting(); });
  Form.LogsMemo->clear();
  EXPECT_FALSE(Form.SetupUI());
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
  EXPECT_EQ(Meter(0).CalibrationValues[StepUI], StateStarted);
  EXPECT_FALSE(LogLines().contains(QStringLiteral("Установка тока и напряжения в конечной точке U = 250 В I = 5 А")));
}

TEST_F(SetupUIOnCU, AFourthMeterOrAnotherModeIsRefusedBeforeAnyExchange) {
  BindModelled(3, 0);
  TSchZovSc* fourth = Channels.Channels.front()->AddMeter(4);
  const std::uint32_t gain = Reg(1, AIGAIN);
  struct TCase {
    const char* what;
    std::function<void()> arrange;
    QString line;
  };
  const TCase cases[] = {
      // "Без установки" lets the list hold up to 12 meters.
      {"four meters", [&] { Bench().BoundMeters.push_back(fourth); },
       QStringLiteral("К установке ЦУ6804М привязано больше 3 счетчиков")},
      {"not technological",
       [&] {
         Bench().BoundMeters.pop_back();
         Channels.TechnologicalMode = false;
       },
       QStringLiteral("Настройка счетчиков выполняется только в технологическом режиме")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    Form.LogsMemo->clear();
    EXPECT_FALSE(Form.SetupUI());
    EXPECT_EQ(RedLines(), QStringList{c.line});
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(Reg(1, AIGAIN), gain);
    EXPECT_EQ(Meters.Meter(1)->sessionLevel, -1);
    EXPECT_EQ(Meter(0).CalibrationValues[StepUI], StateNotRun);
  }
}

TEST_F(SetupUIOnCU, TheDialogsOfferTheLastEntriesAtTheSamePointAndTheSetValueAtAnother) {
  BindModelled(1, 0);
  // First run: whatever was left from before, the operator enters the true values.
  AnswerWithTrueValues(3);
  ASSERT_TRUE(Form.SetupUI());
  ASSERT_EQ(Entered.size(), 3u);
  const QString initialEntries = QStringList{FloatToStr(Entered[0][0]), FloatToStr(Entered[0][1]),
                                             FloatToStr(Entered[0][2])}.join('|');
  // Second run: the same points offer those entries; Cancel keeps them.
  Offered.clear();
  CancelDialog();
  AnswerWithTrueValues(2);
  ASSERT_TRUE(Form.SetupUI());
  ASSERT_EQ(Offered.size(), 3);
  EXPECT_EQ(Offered[0], initialEntries);
  // A 57.7 V meter: its points offer their own set values, not the 220 V meter's entries.
  Meter(0).DevInfo.Build(0, QStringLiteral("0123456789"), 0, 12);
  Offered.clear();
  AnswerWithTrueValues(3);
  ASSERT_TRUE(Form.SetupUI());
  ASSERT_EQ(Offered.size(), 3);
  EXPECT_EQ(Offered.mid(0, 2), (QStringList{QStringLiteral("57|57|57"), QStringLiteral("120|120|120")}));
}

}  // namespace

}  // namespace setupuitest
