// The energy gain step against the ЦУ6804М emulator and emulated meters whose energy counts are
// set up with known errors: the gains written and recorded, the variant each family runs, and how
// the step stops (a zero count, a refused session, a cancelled wait, a cancelled power-mode box).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <string>

#include "GainPhaseKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupEnergy.h"
#include "platform/NumberText.h"
#include "support/DuringWait.h"

namespace setupenergytest {

namespace {

using gainphasetest::TMetersOnCU;
using zovtest::Prompts;

const QString CurrentSwitchCaption = QStringLiteral("Внимание! Переключение режима пульта");
const QString CurrentSwitchText = QStringLiteral("Переключите тумблер \"Ток\" в положение \"трехфазный\" и нажмите Ок!");
const QString PowerModeCaption = QStringLiteral("Внимание! Переключение режима установки");
const QString ReactiveText = QStringLiteral("Переведите установку в режим измерения РЕАКТИВНОЙ мощности!");

// Hidden errors of each meter (rows) and phase (columns), active then reactive.
constexpr double ActiveErrors[3][3] = {{0.02, -0.015, 0.01}, {-0.03, 0.005, 0.0}, {0.012, -0.008, 0.025}};
constexpr double ReactiveErrors[3][3] = {{-0.01, 0.02, 0.03}, {0.015, -0.025, 0.004}, {0.0, 0.011, -0.02}};

class SetupEnergyStep : public TMetersOnCU {
 protected:
  /// The bench measures active power; the reactive box is answered by switching it over.
  void AnswerBoxes() {
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Prompts().QueueAnswer(TPromptAnswer::Ok, [this] { Emu.SetPowerMode(2); });
  }
  /// Counts the meter would take for `power` with its error, in the scale `expectedPerPower`, and a
  /// non-zero gain in every gain register so that zeroing shows.
  void SeedCounts(int meters, double expectedPerPower, double power) {
    for (int i = 0; i < meters; ++i) {
      const auto address = static_cast<std::uint8_t>(i + 1);
      for (int k = 0; k < 3; ++k) {
        SetReg(address, calibration::AWATTHR + k, Count(expectedPerPower * power, ActiveErrors[i][k]));
        SetReg(address, calibration::AVARHR + k, Count(expectedPerPower * power, ReactiveErrors[i][k]));
        SetReg(address, calibration::AWG + k, 77);
        SetReg(address, calibration::AVARG + k, 77);
      }
    }
  }
  static std::uint32_t Count(double expected, double error) {
    return static_cast<std::uint32_t>(std::lround(expected / (1 + error)));
  }
  static std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }
  static std::size_t Count(const std::vector<std::uint8_t>& keys, std::uint8_t key) {
    return static_cast<std::size_t>(std::count(keys.begin(), keys.end(), key));
  }
  /// The bench power the step logged for every phase of both stages.
  QStringList PowerLines() const { return LogLines().filter(QStringLiteral("Значение Мощности: ")); }
  /// The meter lines of the log, in order.
  QStringList MeterLines() const { return LogLines().filter(QRegularExpression(QStringLiteral("^Счетчик \\d"))); }
  std::vector<int> RecordedCodes(int meter) {
    std::vector<int> codes;
    for (const ADERegVal& value : Meter(meter).AdeRegValues) codes.push_back(value.Code);
    return codes;
  }
};

TEST_F(SetupEnergyStep, Q48GivesEveryMeterAndPhaseItsGainsInOrder) {
  Bind(3, 0, 0);
  ASSERT_EQ(Meter(0).DevInfo.GetNominalVoltage(), 220);
  ASSERT_EQ(Meter(0).DevInfo.GetNominalCurrent(), 5);
  const std::int32_t apcfden[3] = {2731, 3100, 2048};
  for (int i = 0; i < 3; ++i) SetReg(std::uint8_t(i + 1), calibration::APCFDEN, std::uint32_t(apcfden[i]));
  // Meter 0's denominator sets the scale of all three; 220 V and 5 A on one phase give 1100.
  const double factor = 4.0 * 2731 * 10000 / (2 * 1000 * 3600);
  const double power = 1100;
  SeedCounts(3, factor, power);
  Emu.SetPowerMode(0);
  AnswerBoxes();

  ASSERT_TRUE(Form.SetupEnergy());

  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
  EXPECT_EQ(boxes[0].caption + boxes[0].text, CurrentSwitchCaption + CurrentSwitchText);
  EXPECT_EQ(boxes[1].caption + boxes[1].text, PowerModeCaption + ReactiveText);
  EXPECT_EQ(PowerLines(), QStringList(6, QStringLiteral("Значение Мощности: ") + FloatToStr(power)));
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto address = std::uint8_t(i + 1);
    std::vector<ADERegVal> expected;
    for (int stage = 0; stage < 2; ++stage) {
      for (int k = 0; k < 3; ++k) {
        const int energy = (stage == 0 ? calibration::AWATTHR : calibration::AVARHR) + k;
        const int gainCode = (stage == 0 ? calibration::AWG : calibration::AVARG) + k;
        const std::int32_t gain = energygain::GainQ48(factor, power, Signed(Reg(address, energy)));
        // The gain undoes the known error to within its rounding.
        const double error = (stage == 0 ? ActiveErrors : ReactiveErrors)[i][k];
        EXPECT_NEAR(gain, error * 4096, 1.0) << gainCode;
        EXPECT_EQ(Signed(Reg(address, gainCode)), gain) << gainCode;
        expected.emplace_back(gainCode, static_cast<std::uint32_t>(gain));
      }
    }
    EXPECT_EQ(Meter(i).AdeRegValues, expected);
    EXPECT_EQ(Meter(i).CalibrationValues[calibration::StepEnergy], calibration::StateDone);
    EXPECT_EQ(Reg(address, calibration::LINCYC), 600u);
    EXPECT_EQ(Reg(address, calibration::LCYCMODE), 120u);
    EXPECT_EQ(Reg(address, calibration::SAVECFG), 1u);
  }
  // Zeroing, then per stage the list write and three phases, then the final pass: meters 1, 2, 3
  // each time.
  const QStringList meters = MeterLines();
  ASSERT_EQ(meters.size(), 3 * (1 + 2 * 4));
  for (int visit = 0; visit < meters.size(); ++visit)
    EXPECT_EQ(meters[visit], QStringLiteral("Счетчик %1 на канале %2").arg(visit % 3 + 1).arg(gainphasetest::MeterCom));
  EXPECT_EQ(LogLines().last(), QStringLiteral("Настройка завершена "));
}

TEST_F(SetupEnergyStep, AZeroCountStopsTheStepAtThatMeterWithoutAGain) {
  Bind(3, 0, 0);
  for (int i = 0; i < 3; ++i) SetReg(std::uint8_t(i + 1), calibration::APCFDEN, 2731);
  SeedCounts(3, 4.0 * 2731 * 10000 / (2 * 1000 * 3600), 1100);
  SetReg(2, calibration::AWATTHR + 1, 0);
  Emu.SetPowerMode(0);
  Prompts().QueueAnswer(TPromptAnswer::Ok);

  EXPECT_FALSE(Form.SetupEnergy());

  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Возникла ситуация деления на ноль! : Деление на ноль")});
  // Phase A went through for all three; phase B only for the meter before the zero.
  EXPECT_EQ(RecordedCodes(0), (std::vector<int>{calibration::AWG, calibration::AWG + 1}));
  EXPECT_EQ(RecordedCodes(1), std::vector<int>{calibration::AWG});
  EXPECT_EQ(RecordedCodes(2), std::vector<int>{calibration::AWG});
  EXPECT_NE(Reg(1, calibration::AWG + 1), 0u);
  EXPECT_EQ(Reg(2, calibration::AWG + 1), 0u) << "zeroed, and nothing written after";
  EXPECT_EQ(Reg(3, calibration::AWG + 1), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Meter(i).CalibrationValues[calibration::StepEnergy], calibration::StateStarted);
}

TEST_F(SetupEnergyStep, ASessionRefusedAtTheSecondMeterLeavesTheThirdUntouched) {
  Bind(3, 0, 0);
  for (int i = 0; i < 3; ++i) SetReg(std::uint8_t(i + 1), calibration::AWG, 77);
  RefuseSessions(2);
  Meters.ClearRequests();
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // the session's own warning

  EXPECT_FALSE(Form.SetupEnergy());

  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Открытие сеанса обмена"));
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")});
  for (const zovemu::TEmuRecord& request : Meters.Requests()) EXPECT_NE(request.frame.address, 3);
  EXPECT_EQ(Reg(1, calibration::AWG), 0u);
  EXPECT_EQ(Reg(1, calibration::SAVECFG), 1u);
  EXPECT_EQ(Reg(3, calibration::AWG), 77u);
  EXPECT_EQ(Meter(0).CalibrationValues[calibration::StepEnergy], calibration::StateStarted);
  EXPECT_EQ(Meter(1).CalibrationValues[calibration::StepEnergy], calibration::StateStarted);
  EXPECT_EQ(Meter(2).CalibrationValues[calibration::StepEnergy], calibration::StateNotRun);
  EXPECT_TRUE(Emu.KeyBytes().empty()) << "the bench was not touched";
}

TEST_F(SetupEnergyStep, CancelInTheWaitAtThePowerEndsTheStepWithoutALine) {
  Bind(3, 2, 0);
  SeedCounts(3, 100, 57);
  for (std::uint8_t address : {1, 2, 3}) {
    SetReg(address, calibration::APCFDEN, 2731);
    SetReg(address, calibration::WDIV, 1);
  }
  Emu.SetPowerMode(0);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  // The operator cancels in the progress window while the bench waits 10 s after phase A's power.
  OnLogLine(QStringLiteral("Значение Мощности: "), [this](const QString&) {
    zovtest::DuringWait([this] { Bench().CancelWait(); });
  });

  EXPECT_FALSE(Form.SetupEnergy());

  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(LogLines().last().startsWith(QStringLiteral("Значение Мощности: ")));
  for (int i = 0; i < 3; ++i) {
    const auto address = std::uint8_t(i + 1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Reg(address, calibration::AWG + k), 0u) << "zeroed gains stay";
      EXPECT_EQ(Reg(address, calibration::AVARG + k), 0u);
    }
    EXPECT_EQ(Reg(address, calibration::LCYCMODE), 0xBFu) << "still in the measuring mode";
    EXPECT_TRUE(Meter(i).AdeRegValues.empty());
    EXPECT_EQ(Meter(i).CalibrationValues[calibration::StepEnergy], calibration::StateStarted);
  }
}

TEST_F(SetupEnergyStep, CancelOfTheReactiveModeBoxKeepsTheActiveGains) {
  Bind(2, 0, 0);
  for (int i = 0; i < 2; ++i) SetReg(std::uint8_t(i + 1), calibration::APCFDEN, 2731);
  SeedCounts(2, 4.0 * 2731 * 10000 / (2 * 1000 * 3600), 1100);
  Emu.SetPowerMode(0);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  // OK without switching the bench over: the bench is reset and the box comes again.
  std::size_t resets = 0;
  Prompts().QueueAnswer(TPromptAnswer::Ok, [&] { resets = Count(Emu.KeyBytes(), TCUState::KeyReset); });
  Prompts().QueueAnswer(TPromptAnswer::Cancel);

  EXPECT_FALSE(Form.SetupEnergy());

  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  for (std::size_t n : {1u, 2u}) {
    EXPECT_EQ(boxes[n].caption + boxes[n].text, PowerModeCaption + ReactiveText);
    EXPECT_EQ(boxes[n].buttons, TPromptButtons::OkCancel);
  }
  EXPECT_EQ(Count(Emu.KeyBytes(), TCUState::KeyReset), resets + 1);
  EXPECT_TRUE(RedLines().isEmpty());
  for (int i = 0; i < 2; ++i) {
    const auto address = std::uint8_t(i + 1);
    EXPECT_EQ(RecordedCodes(i), (std::vector<int>{calibration::AWG, calibration::AWG + 1, calibration::AWG + 2}));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Reg(address, calibration::AWG + k), Meter(i).AdeRegValues.at(std::size_t(k)).Value);
      EXPECT_EQ(Reg(address, calibration::AVARG + k), 0u);
    }
    EXPECT_EQ(Reg(address, calibration::LCYCMODE), 63u) << "still in the measuring mode";
    EXPECT_EQ(Meter(i).CalibrationValues[calibration::StepEnergy], calibration::StateStarted);
  }
}

TEST_F(SetupEnergyStep, AFourthMeterIsRefusedBeforeAnyBoxOrExchange) {
  Bind(3, 0, 0);
  TSchZovSc fourth;
  Bench().BoundMeters.push_back(&fourth);
  Meters.ClearRequests();
  // From the service tab, each in its progress window.
  const std::pair<QPushButton*, QString> buttons[] = {
      {Form.SetupEnergyBitBtn, QStringLiteral("Настройка усиления энергии")},
      {Form.SetupPhaseOffsetBitBtn, QStringLiteral("Настройка фазового сдвига")}};
  for (const auto& [button, caption] : buttons) {
    button->click();
    EXPECT_EQ(Progress.Caption(), caption);
    EXPECT_FALSE(Progress.Visible());
  }
  EXPECT_EQ(RedLines(), QStringList(2, QStringLiteral("К установке ЦУ6804М привязано больше 3 счетчиков")));
  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_TRUE(Meters.Requests().empty());
  EXPECT_TRUE(Emu.KeyBytes().empty());
  Bench().BoundMeters.pop_back();
}

/// Which variant a family runs, told by what only that variant does.
struct TFamilyCase {
  int family;
  bool fixedPoint;          // Q56's 10 A, 220 V instead of the meter's nominal values
  bool readsDenominator;    // "Чтение со счетчика APCFDEN": Q48 and Q64Q92
  bool readsDivider;        // "Чтение со счетчика WDIV": Q64Q92 alone
  std::uint32_t finalMode;  // LCYCMODE after the step
  const char* finalLine;
};

class SetupEnergyFamily : public SetupEnergyStep, public ::testing::WithParamInterface<TFamilyCase> {};

TEST_P(SetupEnergyFamily, RunsItsSeriesVariantAfterTheCurrentSwitchBox) {
  const TFamilyCase& c = GetParam();
  Bind(1, c.family, 0);
  for (int k = 0; k < 3; ++k) {
    SetReg(1, calibration::AWATTHR + k, 30000);
    SetReg(1, calibration::AVARHR + k, 30000);
  }
  for (int code : {calibration::APCFDEN, calibration::VARCFDEN}) SetReg(1, code, 2731);
  for (int code : {calibration::WDIV, calibration::VARDIV}) SetReg(1, code, 1);
  Emu.SetPowerMode(0);
  AnswerBoxes();

  EXPECT_TRUE(Form.SetupEnergy());

  EXPECT_EQ(Prompts().Boxes().front().text, CurrentSwitchText);
  const QStringList lines = LogLines();
  const TDevInfo& info = Meter(0).DevInfo;
  const QString point = c.fixedPoint ? QStringLiteral("ЦУ6804м - Установка тока = 10А и напряжения = 220В")
                                     : QStringLiteral("ЦУ6804м - Установка тока = ") + FloatToStr(info.GetNominalCurrent()) +
                                           QStringLiteral("А и напряжения = ") + FloatToStr(info.GetNominalVoltage()) +
                                           QStringLiteral("В");
  EXPECT_EQ(lines.count(point), 2) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(lines.contains(QStringLiteral("Чтение со счетчика APCFDEN")), c.readsDenominator);
  EXPECT_EQ(lines.contains(QStringLiteral("Чтение со счетчика WDIV")), c.readsDivider);
  EXPECT_TRUE(lines.contains(QString::fromUtf8(c.finalLine)));
  EXPECT_EQ(Reg(1, calibration::LCYCMODE), c.finalMode);
  EXPECT_EQ(RecordedCodes(0), (std::vector<int>{calibration::AWG, calibration::AWG + 1, calibration::AWG + 2,
                                                calibration::AVARG, calibration::AVARG + 1, calibration::AVARG + 2}));
  for (const ADERegVal& value : Meter(0).AdeRegValues) EXPECT_EQ(Reg(1, value.Code), value.Value) << value.Code;
  EXPECT_EQ(Meter(0).CalibrationValues[calibration::StepEnergy], calibration::StateDone);
}

INSTANTIATE_TEST_SUITE_P(
    Families, SetupEnergyFamily,
    ::testing::Values(TFamilyCase{0, false, true, false, 120, "Запись в счетчик LCYCMODE = 0x78"},
                      TFamilyCase{5, false, true, false, 120, "Запись в счетчик LCYCMODE = 0x78"},
                      TFamilyCase{1, true, false, false, 120, "Запись в счетчик LCYCMODE = 120"},
                      TFamilyCase{2, false, true, true, 248, "Запись в счетчик LCYCMODE = 0xF8"},
                      TFamilyCase{7, false, true, true, 248, "Запись в счетчик LCYCMODE = 0xF8"}),
    [](const ::testing::TestParamInfo<TFamilyCase>& info) { return "Family" + std::to_string(info.param.family); });

}  // namespace

}  // namespace setupenergytest
