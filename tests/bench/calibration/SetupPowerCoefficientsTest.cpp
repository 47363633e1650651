// The energy scale-factor step against the ЦУ6804М emulator and emulated meters with known energy
// counts: the six factors of every meter written as single-precision patterns and recorded in
// order, the pass and final accumulation modes of each family, and the failures that write nothing
// (a zero count, no bench power, a cancelled reactive-mode box). Every line of this step is black.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <vector>

#include "GainPhaseKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupPowerCoefficients.h"
#include "platform/NumberText.h"

namespace setuppowercoefficientstest {

namespace {

using gainphasetest::TFixedPower;
using gainphasetest::TMetersOnCU;
using zovtest::Prompts;
namespace cal = calibration;

const QString PowerModeCaption = QStringLiteral("Внимание! Переключение режима установки");
const QString ReactiveText = QStringLiteral("Переведите установку в режим измерения РЕАКТИВНОЙ мощности!");

class SetupPowerCoefficientsStep : public TMetersOnCU {
 protected:
  ~SetupPowerCoefficientsStep() override { Emu.AttachRig(nullptr); }

  /// Distinct counts per meter, phase and energy; every factor register starts at 77.
  void SeedCounts(int meters) {
    for (int i = 0; i < meters; ++i) {
      for (int k = 0; k < 3; ++k) {
        SetReg(Address(i), cal::AWATTHR + k, ActiveCount(i, k));
        SetReg(Address(i), cal::AVARHR + k, ReactiveCount(i, k));
        SetReg(Address(i), cal::AWATTLSB + k, 77);
        SetReg(Address(i), cal::AVARLSB + k, 77);
      }
    }
  }
  static std::int32_t ActiveCount(int i, int k) { return 300000 + 1000 * i + 10 * k; }
  static std::int32_t ReactiveCount(int i, int k) { return -(200000 + 1000 * i + 10 * k); }
  static std::uint8_t Address(int i) { return static_cast<std::uint8_t>(i + 1); }
  /// The bench measures active power; the reactive box is answered by switching it over.
  void AnswerReactiveBox() {
    Emu.SetPowerMode(0);
    Prompts().QueueAnswer(TPromptAnswer::Ok, [this] { Emu.SetPowerMode(2); });
  }
  QStringList Lines(const QString& start) const {
    return LogLines().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
  }
  void ExpectNothingWritten(int meters) {
    for (int i = 0; i < meters; ++i) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Reg(Address(i), cal::AWATTLSB + k), 77u) << i << k;
        EXPECT_EQ(Reg(Address(i), cal::AVARLSB + k), 77u) << i << k;
      }
      EXPECT_TRUE(Meter(i).AdeRegValues.empty()) << i;
      EXPECT_NE(Reg(Address(i), cal::SAVECFG), 1u) << i;
    }
  }
};

TEST_F(SetupPowerCoefficientsStep, ThreeMetersGetTheirSixFactorsInOrder) {
  Bind(3, 0);
  SeedCounts(3);
  AnswerReactiveBox();
  const double power = Meter(0).DevInfo.GetNominalVoltage() * Meter(0).DevInfo.GetNominalCurrent();

  ASSERT_TRUE(Form.SetupPowerCoefficients());

  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption + boxes[0].text, PowerModeCaption + ReactiveText);
  EXPECT_EQ(Lines(QStringLiteral("Значение мощности: ")), QStringList(6, QStringLiteral("Значение мощности: ") + FloatToStr(power)));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::vector<ADERegVal> expected;
    for (int k = 0; k < 3; ++k) {
      const double active = power * 2.0 / (ActiveCount(i, k) * 3600.0);
      const double reactive = power * 2.0 / (ReactiveCount(i, k) * 3600.0);
      EXPECT_EQ(Reg(Address(i), cal::AWATTLSB + k), cal::SingleBits(active)) << k;
      EXPECT_EQ(Reg(Address(i), cal::AVARLSB + k), cal::SingleBits(reactive)) << k;
      EXPECT_LT(reactive, 0) << "a negative count gives a negative factor";
      expected.emplace_back(cal::AWATTLSB + k, cal::SingleBits(active));
      expected.emplace_back(cal::AVARLSB + k, cal::SingleBits(reactive));
    }
    EXPECT_EQ(Meter(i).AdeRegValues, expected) << "AWATTLSB, AVARLSB, BWATTLSB, ... and no LCYCMODE";
    EXPECT_EQ(Meter(i).CalibrationValues[cal::StepPowerCoefficients], cal::StateDone);
    EXPECT_EQ(Reg(Address(i), cal::LCYCMODE), 0x78u);
    EXPECT_EQ(Reg(Address(i), cal::LINCYC), 600u);
    EXPECT_EQ(Reg(Address(i), cal::SAVECFG), 1u);
  }
  EXPECT_EQ(Lines(QStringLiteral("Регистр AWATTLSB : ")).first(),
            QStringLiteral("Регистр AWATTLSB : ") + FloatToStr(power * 2.0 / (ActiveCount(0, 0) * 3600.0)));
  EXPECT_EQ(Lines(QStringLiteral("Регистр CVARTLSB : ")).size(), 3);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Настройка завершена "));
}

struct TModeCase {
  int family;
  std::uint32_t passMode;   // LCYCMODE of the list written before each pass
  const char* finalLine;    // the final write's line
  std::uint32_t finalMode;
  const char* pointLine;    // empty: the nominal point of meter 0
};

class SetupPowerCoefficientsModes : public SetupPowerCoefficientsStep, public ::testing::WithParamInterface<TModeCase> {};

TEST_P(SetupPowerCoefficientsModes, EachFamilysPointAndAccumulationModes) {
  const TModeCase c = GetParam();
  Bind(1, c.family);
  SeedCounts(1);
  AnswerReactiveBox();

  ASSERT_TRUE(Form.SetupPowerCoefficients());

  EXPECT_TRUE(RedLines().isEmpty());
  const QString passLine = QStringLiteral("Запись в счетчик LCYCMODE = 0x") +
                           QStringLiteral("%1").arg(c.passMode, 8, 16, QLatin1Char('0')).toUpper();
  EXPECT_EQ(LogLines().filter(QStringLiteral("LCYCMODE")),
            (QStringList{passLine, passLine, QString::fromUtf8(c.finalLine)}));
  EXPECT_EQ(Reg(1, cal::LCYCMODE), c.finalMode);
  const QString point = *c.pointLine == 0
                            ? QStringLiteral("ЦУ6804м - Установка тока = ") + FloatToStr(Meter(0).DevInfo.GetNominalCurrent()) +
                                  QStringLiteral("А и напряжения = ") + FloatToStr(Meter(0).DevInfo.GetNominalVoltage()) +
                                  QStringLiteral("В")
                            : QString::fromUtf8(c.pointLine);
  EXPECT_EQ(Lines(QStringLiteral("ЦУ6804м")), QStringList(2, point));
  EXPECT_EQ(Meter(0).AdeRegValues.size(), 6u);
  EXPECT_EQ(Meter(0).CalibrationValues[cal::StepPowerCoefficients], cal::StateDone);
}

// Family 7 and 2 run the first series' sequence with the other modes; family 1 its own point.
INSTANTIATE_TEST_SUITE_P(Families, SetupPowerCoefficientsModes,
                         ::testing::Values(TModeCase{0, 0x3F, "Запись в счетчик LCYCMODE = 0x78", 0x78, ""},
                                           TModeCase{7, 0xBF, "Запись в счетчик LCYCMODE = 0xF8", 0xF8, ""},
                                           TModeCase{2, 0xBF, "Запись в счетчик LCYCMODE = 0xF8", 0xF8, ""},
                                           TModeCase{1, 0x3F, "Запись в счетчик LCYCMODE = 120", 120,
                                                     "ЦУ6804м - Установка тока 10А и напряжения 220В"}),
                         [](const ::testing::TestParamInfo<TModeCase>& info) {
                           return "Family" + std::to_string(info.param.family);
                         });

TEST_F(SetupPowerCoefficientsStep, AFactorThatCannotBeWrittenStopsTheStepBeforeAnyWrite) {
  struct TCase {
    const char* what;
    int zeroCountMeter;  // -1: none
    double benchPower;   // < 0: the source's own
    const char* message;
    int failingAddress;
  } const cases[] = {
      {"a zero count at meter 2", 1, -1, cal::DivisionByZeroText, 2},
      {"no power on the bench: a factor of 0", -1, 0, cal::InvalidResultText, 1},
  };
  Bind(3, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Form.LogsMemo->clear();
    SeedCounts(3);
    if (c.zeroCountMeter >= 0) SetReg(Address(c.zeroCountMeter), cal::AWATTHR, 0);
    TFixedPower rig(c.benchPower);
    if (c.benchPower >= 0) Emu.AttachRig(&rig);
    Emu.SetPowerMode(0);

    EXPECT_FALSE(Form.SetupPowerCoefficients());

    Emu.AttachRig(nullptr);
    EXPECT_TRUE(RedLines().isEmpty()) << "black, without sound";
    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.last(), QStringLiteral("Возникла ситуация деления на ноль! : ") + QString::fromUtf8(c.message));
    EXPECT_EQ(lines[lines.size() - 4],
              QStringLiteral("Счетчик %1 на канале %2").arg(c.failingAddress).arg(gainphasetest::MeterCom));
    ExpectNothingWritten(3);
    EXPECT_TRUE(Prompts().Boxes().empty()) << "it stopped in the active pass";
  }
}

TEST_F(SetupPowerCoefficientsStep, CancelOfTheReactiveModeBoxWritesNothingAndLogsNoLine) {
  Bind(2, 0);
  SeedCounts(2);
  Emu.SetPowerMode(0);
  Prompts().QueueAnswer(TPromptAnswer::Cancel);

  EXPECT_FALSE(Form.SetupPowerCoefficients());

  EXPECT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_TRUE(RedLines().isEmpty());
  EXPECT_EQ(LogLines().last(), QStringLiteral("Регистр CWATTLSB : ") +
                                   FloatToStr(Meter(0).DevInfo.GetNominalVoltage() * Meter(0).DevInfo.GetNominalCurrent() *
                                              2.0 / (ActiveCount(1, 2) * 3600.0)));
  ExpectNothingWritten(2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Meter(i).CalibrationValues[cal::StepPowerCoefficients], cal::StateStarted);
}

TEST_F(SetupPowerCoefficientsStep, ASessionRefusedAtMeter2OfTheWritingLoopLeavesMeter3AsItWas) {
  Bind(3, 0);
  SeedCounts(3);
  AnswerReactiveBox();
  // The passes go through; the writing loop's visit of meter 2 is refused.
  OnLogLine(QStringLiteral("Запись разультатов расчетов в счетчик :"), [this](const QString&) { RefuseSessions(2); });
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // the session's own warning

  EXPECT_FALSE(Form.SetupPowerCoefficients());

  EXPECT_TRUE(RedLines().isEmpty()) << "black, without sound";
  EXPECT_EQ(LogLines().last(), QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"));
  EXPECT_EQ(Meter(0).AdeRegValues.size(), 6u);
  EXPECT_EQ(Meter(0).CalibrationValues[cal::StepPowerCoefficients], cal::StateDone);
  EXPECT_EQ(Meter(1).CalibrationValues[cal::StepPowerCoefficients], cal::StateStarted);
  EXPECT_EQ(Meter(2).CalibrationValues[cal::StepPowerCoefficients], cal::StateStarted);
  EXPECT_NE(Reg(1, cal::AWATTLSB), 77u);
  for (std::uint8_t address : {2, 3}) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Reg(address, cal::AWATTLSB + k), 77u) << int(address);
    EXPECT_TRUE(Meter(address - 1).AdeRegValues.empty()) << int(address);
  }
}

}  // namespace

}  // namespace setuppowercoefficientstest
