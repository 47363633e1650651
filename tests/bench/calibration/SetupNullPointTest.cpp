// The energy offset step against the ЦУ6804М emulator and emulated meters whose energy counts lie
// on a line over the bench power with a known zero-power count: the offsets written and recorded,
// the variant each family runs, and how the step stops (no load at either point, a refused session,
// a cancelled 140 s wait, a fourth meter). Every line of this step is black.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <vector>

#include "GainPhaseKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupNullPoint.h"
#include "platform/NumberText.h"

namespace setupnullpointtest {

namespace {

using gainphasetest::TFixedPower;
using gainphasetest::TMetersOnCU;
using zovtest::Prompts;
namespace cal = calibration;

// Zero-power counts per 600 half cycles of each meter (rows) and phase (columns).
constexpr std::int32_t ZeroCounts[3][3] = {{-3, 5, 0}, {12, -7, 2}, {1, -1, 9}};

class SetupNullPointStep : public TMetersOnCU {
 protected:
  ~SetupNullPointStep() override { Emu.AttachRig(nullptr); }

  /// Each meter counts 50 × (i + 1) × P + b per 600 half cycles, 60 times that over 36000: the counts
  /// at the nominal point now, those at the low-current point once the step announces it. Every
  /// offset register starts at 55 so that zeroing shows.
  void SeedLines(int meters, double lowCurrent) {
    const double volts = Meter(0).DevInfo.GetNominalVoltage();
    P1 = volts * Meter(0).DevInfo.GetNominalCurrent();
    P2 = volts * lowCurrent / 10;
    for (int i = 0; i < meters; ++i) {
      for (int k = 0; k < 3; ++k) {
        E1[i][k] = static_cast<std::int32_t>(std::lround(50 * (i + 1) * P1 + ZeroCounts[i][k]));
        E2[i][k] = static_cast<std::int32_t>(std::lround(60 * (50 * (i + 1) * P2 + ZeroCounts[i][k])));
        SetReg(Address(i), cal::AWATTHR + k, static_cast<std::uint32_t>(E1[i][k]));
        SetReg(Address(i), cal::AWATTOS + k, 55);
        SetReg(Address(i), cal::AVAROS + k, 55);
      }
    }
    const QString lowLine = lowCurrent == 0.4 ? QStringLiteral("0.4") : QStringLiteral("0.01");
    OnLogLine(QStringLiteral("ЦУ6804м - Установка тока = ") + lowLine, [this, meters](const QString&) {
      for (int i = 0; i < meters; ++i)
        for (int k = 0; k < 3; ++k) SetReg(Address(i), cal::AWATTHR + k, static_cast<std::uint32_t>(E2[i][k]));
    });
  }
  static std::uint8_t Address(int i) { return static_cast<std::uint8_t>(i + 1); }
  static std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }
  QStringList Lines(const QString& start) const {
    return LogLines().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
  }
  std::vector<int> RecordedCodes(int meter) {
    std::vector<int> codes;
    for (const ADERegVal& value : Meter(meter).AdeRegValues) codes.push_back(value.Code);
    return codes;
  }
  /// The phase powers the step logged, in order.
  std::vector<double> LoggedPowers() const {
    std::vector<double> powers;
    for (const QString& line : Lines(QStringLiteral("Значение мощности: ")))
      powers.push_back(StrToFloatAnySeparator(line.mid(QStringLiteral("Значение мощности: ").size())));
    return powers;
  }
  static double StrToFloatAnySeparator(QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

  double P1 = 0, P2 = 0;
  std::int32_t E1[3][3]{}, E2[3][3]{};
};

struct TVariantCase {
  int family;
  int meters;
  double lowCurrent;    // the current keyed for the low-current point
  std::uint32_t finalMode;
  std::int32_t wdiv;    // 0: not read
};

class SetupNullPointVariant : public SetupNullPointStep, public ::testing::WithParamInterface<TVariantCase> {};

TEST_P(SetupNullPointVariant, WritesEachMetersZeroPowerCountAsItsOffsets) {
  const TVariantCase c = GetParam();
  Bind(c.meters, c.family);
  SeedLines(c.meters, c.lowCurrent);
  for (int i = 0; i < c.meters; ++i) SetReg(Address(i), cal::WDIV, static_cast<std::uint32_t>(c.wdiv));
  Emu.SetPowerMode(0);

  ASSERT_TRUE(Form.SetupNullPoint());

  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Prompts().Boxes().empty()) << "the bench already measures active power";
  const std::vector<double> powers = LoggedPowers();
  ASSERT_EQ(powers.size(), 6u);
  EXPECT_EQ(Lines(QStringLiteral("ЦУ6804м - Установка тока = ")).last(),
            QStringLiteral("ЦУ6804м - Установка тока = ") + (c.lowCurrent == 0.4 ? QStringLiteral("0.4") : QStringLiteral("0.01")) +
                QStringLiteral("А и напряжения = ") + FloatToStr(Meter(0).DevInfo.GetNominalVoltage()) + QStringLiteral("В"));
  for (int i = 0; i < c.meters; ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t address = Address(i);
    const std::int32_t divider = c.wdiv == 0 ? 1 : c.wdiv;
    std::vector<ADERegVal> expected;
    for (int k = 0; k < 3; ++k) {
      const std::int32_t offset = Signed(Reg(address, cal::AWATTOS + k));
      // The offset undoes the zero-power count, in the register's units.
      EXPECT_NEAR(offset, -ZeroCounts[i][k] * nullpoint::ScaleQ48 * divider, 1.0) << k;
      EXPECT_EQ(offset, c.wdiv == 0 ? nullpoint::OffsetQ48(E1[i][k], E2[i][k], powers[k], powers[3 + k])
                                    : nullpoint::OffsetQ64(E1[i][k], E2[i][k], powers[k], powers[3 + k], c.wdiv));
      EXPECT_EQ(Reg(address, cal::AVAROS + k), 0u) << k;
      expected.emplace_back(cal::AWATTOS + k, static_cast<std::uint32_t>(offset));
    }
    EXPECT_EQ(Meter(i).AdeRegValues, expected) << "the three offsets, A to C, nothing else";
    EXPECT_EQ(Meter(i).CalibrationValues[cal::StepNullPoint], cal::StateDone);
    EXPECT_EQ(Reg(address, cal::LCYCMODE), c.finalMode);
    EXPECT_EQ(Reg(address, cal::LINCYC), 36000u);
    EXPECT_EQ(Reg(address, cal::SAVECFG), 1u);
    // Only the first series' variant sets the computation mode per phase.
    EXPECT_EQ(Reg(address, cal::COMPMODE), c.wdiv == 0 ? 0x1Cu : std::uint32_t(cal::COMPMODE * 1000));
  }
  EXPECT_EQ(Lines(QStringLiteral("Чтение со счетчика xWDIV")).size(), c.wdiv == 0 ? 0 : c.meters);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Настройка завершена "));
}

INSTANTIATE_TEST_SUITE_P(Families, SetupNullPointVariant,
                         ::testing::Values(TVariantCase{0, 3, 0.4, 0x78, 0}, TVariantCase{7, 1, 0.4, 0x78, 0},
                                           TVariantCase{2, 2, 0.1, 0xF8, 2}),
                         [](const ::testing::TestParamInfo<TVariantCase>& info) {
                           return "Family" + std::to_string(info.param.family);
                         });

TEST_F(SetupNullPointStep, Family1NeedsNoOffsetAndTouchesNothing) {
  Bind(2, 1);
  Meters.ClearRequests();
  const qsizetype before = LogLines().size();

  EXPECT_TRUE(Form.SetupNullPoint());

  EXPECT_EQ(LogLines().mid(before), QStringList{QStringLiteral("Данная настройка для счетчиков Жув Q56 не требуется")});
  EXPECT_TRUE(RedLines().isEmpty());
  EXPECT_TRUE(Meters.Requests().empty());
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(Meter(0).CalibrationValues[cal::StepNullPoint], cal::StateNotRun);
}

TEST_F(SetupNullPointStep, NoLoadAtEitherPointStopsAtMeter0WithZeroOffsets) {
  Bind(3, 0);
  SeedLines(3, 0.4);
  TFixedPower noLoad(0);
  Emu.AttachRig(&noLoad);
  Emu.SetPowerMode(0);

  EXPECT_FALSE(Form.SetupNullPoint());

  EXPECT_TRUE(RedLines().isEmpty()) << "black, without sound";
  const QStringList lines = LogLines();
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.last(), QStringLiteral("Возникла ситуация деления на ноль! : ") + QString::fromUtf8(cal::DivisionByZeroText));
  EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Расчет xWATTOS"));
  EXPECT_EQ(lines[lines.size() - 5], QStringLiteral("Счетчик 1 на канале %1").arg(gainphasetest::MeterCom));
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Reg(Address(i), cal::AWATTOS + k), 0u) << i << k;
    EXPECT_TRUE(Meter(i).AdeRegValues.empty());
    EXPECT_EQ(Meter(i).CalibrationValues[cal::StepNullPoint], cal::StateStarted);
  }
}

TEST_F(SetupNullPointStep, ASessionRefusedAtMeter2LeavesMeter3AndTheBenchUntouched) {
  Bind(3, 0);
  SeedLines(3, 0.4);
  RefuseSessions(2);
  Meters.ClearRequests();
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // the session's own warning

  EXPECT_FALSE(Form.SetupNullPoint());

  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса обмена"));
  EXPECT_TRUE(RedLines().isEmpty()) << "black, without sound";
  EXPECT_EQ(LogLines().last(), QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"));
  for (const zovemu::TEmuRecord& request : Meters.Requests()) EXPECT_NE(request.frame.address, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Reg(1, cal::AWATTOS + k), 0u);
    EXPECT_EQ(Reg(3, cal::AWATTOS + k), 55u);
  }
  EXPECT_EQ(Reg(1, cal::SAVECFG), 1u) << "meter 1's zeros are saved";
  EXPECT_EQ(Meter(0).CalibrationValues[cal::StepNullPoint], cal::StateStarted);
  EXPECT_EQ(Meter(1).CalibrationValues[cal::StepNullPoint], cal::StateStarted);
  EXPECT_EQ(Meter(2).CalibrationValues[cal::StepNullPoint], cal::StateNotRun);
  EXPECT_TRUE(Keys().empty()) << "the bench was not touched";
}

TEST_F(SetupNullPointStep, CancelInTheLowCurrentWaitEndsTheStepWithoutALine) {
  Bind(3, 0);
  SeedLines(3, 0.4);
  Emu.SetPowerMode(0);
  // Once the meters have had their low-current writes, the next bench wait is phase A's 140 s one;
  // the clock stands in it until the operator's Cancel has come.
  bool lowCurrentWrites = false;
  OnLogLine(QStringLiteral("Запись в счетчик LINCYC = 0x8CA0"), [&](const QString&) { lowCurrentWrites = true; });
  CancelBenchWaitWhen([&] { return lowCurrentWrites && Bench().IsWaiting(); });

  EXPECT_FALSE(Form.SetupNullPoint());

  EXPECT_TRUE(RedLines().isEmpty());
  EXPECT_EQ(LogLines().last(), QStringLiteral("Запись в счетчик COMPMODE=0x04"));
  EXPECT_EQ(Lines(QStringLiteral("Запись в счетчик LINCYC = 0x8CA0")).size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Reg(Address(i), cal::AWATTOS), 0u) << "the saved zeros stay";
    EXPECT_EQ(Reg(Address(i), cal::LINCYC), 36000u);
    EXPECT_TRUE(Meter(i).AdeRegValues.empty());
    EXPECT_EQ(Meter(i).CalibrationValues[cal::StepNullPoint], cal::StateStarted);
  }
}

TEST_F(SetupNullPointStep, AFourthMeterIsRefusedBeforeAnyExchange) {
  Bind(3, 0);
  Bench().BoundMeters.push_back(&Meter(0));
  Meters.ClearRequests();

  EXPECT_FALSE(Form.SetupNullPoint());
  EXPECT_FALSE(Form.SetupPowerCoefficients());

  EXPECT_EQ(RedLines(), QStringList(2, QStringLiteral("К установке ЦУ6804М привязано больше 3 счетчиков")));
  EXPECT_TRUE(Meters.Requests().empty());
  EXPECT_TRUE(Keys().empty());
}

}  // namespace

}  // namespace setupnullpointtest
