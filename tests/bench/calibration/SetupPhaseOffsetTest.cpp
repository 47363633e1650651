// The phase calibration step against the ЦУ6804М emulator and emulated meters: the bench shows
// each meter's error as the test scripts it for the phase and power factor being measured (Q48,
// Q64/Q92), or the meters count what the test seeds for each power factor (Q56). The values
// written and recorded, and the stop at a change that has no arcsine or at a zero count.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GainPhaseKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"

namespace setupphaseoffsettest {

namespace {

using gainphasetest::TMetersOnCU;
using zovtest::Prompts;

using TErrors = std::array<std::array<double, 3>, 3>;

class SetupPhaseOffsetStep : public TMetersOnCU {
 protected:
  /// Each place shows its meter's error of the phase being read, at power factor 1 until the step
  /// switches to 0.5.
  void ScriptErrors(const TErrors& at1, const TErrors& at05) {
    at1_ = at1;
    at05_ = at05;
    OnLogLine(QStringLiteral("коэффициент мощности 0.5"), [this](const QString&) { halfFactor_ = true; });
    OnLogLine(QStringLiteral("Чтение с установки значение погрешности по фазе "), [this](const QString& line) {
      const int phase = line.back().unicode() - 'A';
      for (int place = 0; place < 3; ++place) {
        zovemu::TCu6804Emulator::TPlaceResult result;
        result.error = (halfFactor_ ? at05_ : at1_)[std::size_t(place)][std::size_t(phase)];
        Emu.SetPlace(place, result);
      }
    });
  }
  /// The three phase registers of a meter as written.
  std::array<std::int32_t, 3> Phcal(std::uint8_t address) const {
    std::array<std::int32_t, 3> values{};
    for (int p = 0; p < 3; ++p) values[std::size_t(p)] = static_cast<std::int32_t>(Reg(address, calibration::APHCAL + p));
    return values;
  }
  std::vector<ADERegVal> Recorded(const std::array<std::int32_t, 3>& values) const {
    std::vector<ADERegVal> recorded;
    for (int p = 0; p < 3; ++p)
      recorded.emplace_back(calibration::APHCAL + p, static_cast<std::uint32_t>(values[std::size_t(p)]));
    return recorded;
  }
  void SeedPhcal(int meters) {
    for (int i = 0; i < meters; ++i)
      for (int p = 0; p < 3; ++p) SetReg(std::uint8_t(i + 1), calibration::APHCAL + p, 55);
  }

  TErrors at1_{}, at05_{};
  bool halfFactor_ = false;
};

// Errors at power factor 1; the changes to 0.5 per meter are (+1, −1, 0), (+2, 0, +1), (−2, −1, +1).
const TErrors At1{{{0.25, -0.5, 0.125}, {0.0, 0.375, -0.25}, {1.5, 0.25, -1.0}}};
const TErrors At05{{{1.25, -1.5, 0.125}, {2.0, 0.375, 0.75}, {-0.5, -0.75, 0.0}}};

TEST_F(SetupPhaseOffsetStep, Q48WritesEachMetersValuesFromItsErrorChange) {
  Bind(3, 0, 0);
  SeedPhcal(3);
  Emu.SetPowerMode(0);
  ScriptErrors(At1, At05);

  ASSERT_TRUE(Form.SetupPhaseOffset());

  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  // A positive change takes the full factor, a negative one half of it.
  const std::array<std::int32_t, 3> expected[3] = {{-8, 4, 0}, {-15, 0, -8}, {8, 4, -8}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto address = std::uint8_t(i + 1);
    EXPECT_EQ(Phcal(address), expected[i]);
    EXPECT_EQ(Meter(i).AdeRegValues, Recorded(expected[i]));
    EXPECT_EQ(Meter(i).CalibrationValues[calibration::StepPhaseOffset], calibration::StateDone);
    EXPECT_EQ(Reg(address, calibration::COMPMODE), 0x1Cu) << "the last phase's pulse output";
  }
  const QStringList lines = LogLines();
  for (const char* mode : {"Запись в счетчик COMPMODE=0x04", "Запись в счетчик COMPMODE=0x0C", "Запись в счетчик COMPMODE=0x1C"})
    EXPECT_EQ(lines.count(QString::fromUtf8(mode)), 2 * 3) << mode;
  EXPECT_EQ(lines.last(), QStringLiteral("Настройка завершена "));
}

TEST_F(SetupPhaseOffsetStep, Q64AChangeWithoutAnArcsineStopsAtThatMeter) {
  Bind(3, 2, 0);
  SeedPhcal(3);
  Emu.SetPowerMode(0);
  TErrors at05 = At05;
  at05[1][1] = 180;  // a change of 179.625 %, beyond 100·√3 %
  ScriptErrors(At1, at05);

  EXPECT_FALSE(Form.SetupPhaseOffset());

  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Возникла ситуация деления на ноль! : Аргумент арксинуса вне [-1; 1]")});
  // One factor for both signs: the first meter's (+1, −1, 0) gives (−8, +8, 0).
  const std::array<std::int32_t, 3> first{-8, 8, 0};
  EXPECT_EQ(Phcal(1), first);
  EXPECT_EQ(Meter(0).AdeRegValues, Recorded(first));
  EXPECT_EQ(Meter(0).CalibrationValues[calibration::StepPhaseOffset], calibration::StateDone);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(Phcal(std::uint8_t(i + 1)), (std::array<std::int32_t, 3>{0, 0, 0})) << "zeroed and saved";
    EXPECT_TRUE(Meter(i).AdeRegValues.empty());
    EXPECT_EQ(Meter(i).CalibrationValues[calibration::StepPhaseOffset], calibration::StateStarted);
  }
  for (std::uint8_t address : {1, 2, 3}) EXPECT_EQ(Reg(address, calibration::LCYCMODE), 0xBFu);
  // Each reading is followed by its meter and phase indices.
  const QStringList lines = LogLines();
  for (const char* place : {"0 - 0", "1 - 0", "2 - 0", "0 - 2", "2 - 2"}) EXPECT_EQ(lines.count(QString::fromUtf8(place)), 2) << place;
}

TEST_F(SetupPhaseOffsetStep, Q56TakesTheEnergyRatioAndStopsAtAZeroCount) {
  Bind(2, 1, 0);
  SeedPhcal(2);
  Emu.SetPowerMode(0);
  // 220 V and 10 A: 2200 at power factor 1, 1100 at 0.5. Meter 1 counts 20000 at 1 and, per phase,
  // 1 % more, 1 % less and exactly half at 0.5; meter 2 counts nothing on phase C.
  for (int p = 0; p < 3; ++p) {
    SetReg(1, calibration::AWATTHR + p, 20000);
    SetReg(2, calibration::AWATTHR + p, p == 2 ? 0 : 20000);
  }
  OnLogLine(QStringLiteral("коэффициент мощности 0.5"), [this](const QString&) {
    const std::uint32_t halves[3] = {10100, 9900, 10000};
    for (int p = 0; p < 3; ++p) SetReg(1, calibration::AWATTHR + p, halves[p]);
  });

  EXPECT_FALSE(Form.SetupPhaseOffset());

  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Возникла ситуация деления на ноль! : Деление на ноль")});
  const std::array<std::int32_t, 3> first{-8, 4, 0};
  EXPECT_EQ(Phcal(1), first);
  EXPECT_EQ(Meter(0).AdeRegValues, Recorded(first));
  EXPECT_EQ(Meter(0).CalibrationValues[calibration::StepPhaseOffset], calibration::StateDone);
  EXPECT_EQ(Reg(1, calibration::LCYCMODE), 120u) << "the working mode, saved with the values";
  EXPECT_EQ(Phcal(2), (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(Reg(2, calibration::LCYCMODE), 0x3Fu) << "still in the measuring mode";
  EXPECT_EQ(Meter(1).CalibrationValues[calibration::StepPhaseOffset], calibration::StateStarted);
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.count(QStringLiteral("Значение мощности: 2200")), 3);
  EXPECT_EQ(lines.count(QStringLiteral("Значение мощности: 1100")), 3);
}

}  // namespace

}  // namespace setupphaseoffsettest
