// The start-current and no-creep tests on the emulated ЦУ7009 with chip-model meters in its places:
// row 0 only, the wait of the test time, each place's verdict stored in its meter, a unit that cannot
// be read costing only its meter's verdict, and the mode character every unit is set up with.
#include "CU7009MetersKit.h"
#include "bench/verification/PovRecord.h"
#include "model/Schzovsc.h"

namespace cu7009verdictstest {

namespace {

using namespace cu7009meterstest;

TpovRecord Row(double i, int minutes, int pulses, double factor = 1) {
  TpovRecord row;
  row.U = 230;
  row.I = i;
  row.PowerFactor = factor;
  row.PhaseMask = 63;
  row.TestTime = minutes;
  row.PointsPerCycle = pulses;
  row.ErrorLimit = 1;
  row.ErrorLimitNeg = -1;
  return row;
}

class CU7009Verdicts : public TCU7009Meters {};

// Row 0 alone sets the point; TestTime 5 waits 310 s; the places judge their meters in binding order
// and a meter whose threshold lies above the current fails.
TEST_F(CU7009Verdicts, ThePlacesJudgeTheirMetersOnRowZeroAfterTheTestTime) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(3, 2));
  SetStartThreshold(3, 0.05);
  const std::int64_t start = Clock.SteadyMs();

  ASSERT_TRUE(Form.RunCU7009StartCurrentTest({Row(0.01, 5, 4), Row(1, 1, 10)}, 0));

  EXPECT_GE(Clock.SteadyMs() - start, 310000);
  EXPECT_TRUE(LogHas(QStringLiteral("Ожидание результатов поверки 00:05:10 чч:мм:сс (310000 мсек)")));
  EXPECT_TRUE(LogHas(QStringLiteral("Установлен режим поверки стартового тока")));
  EXPECT_EQ(Emu7009.Outputs().amps, 0.01);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Bound(i).TestVerdicts(0).IsEmpty());
    EXPECT_EQ(Bound(i).TestVerdicts(0).Passed(), i != 2);
  }
  EXPECT_EQ(LogCount(QStringLiteral("Тест стартового тока успешно завершен")), 2);
  EXPECT_EQ(LogCount(QStringLiteral("Тест стартового тока не прошел")), 1);
}

// No-creep: two pulses whatever the row says, no current, the meter's own minutes; a creeping meter
// fails, and row 0's test time still goes to the point.
TEST_F(CU7009Verdicts, NoCreepUsesTwoPulsesNoCurrentAndTheMetersMinutes) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  SetCreeps(2, true);
  ASSERT_TRUE(Form.RunCU7009NoCreepTest({Row(5, 3, 7)}, 4));

  const std::int32_t minutes = TCntTestNSetupForm::GetNoCreepMinutes(Bound(0), 4);
  const auto waitMs = std::uint32_t((minutes * 60 + 10) * 1000);
  EXPECT_TRUE(LogHas(QStringLiteral("Ожидание результатов поверки ") + TCntTestNSetupForm::DurationText(waitMs)));
  EXPECT_TRUE(LogHas(QStringLiteral(", Кол-во импульсов усреднения: 2")));
  EXPECT_EQ(Emu7009.Outputs().amps, 0.0);
  EXPECT_TRUE(Bound(0).TestVerdicts(4).Passed());
  EXPECT_FALSE(Bound(1).TestVerdicts(4).Passed());
  EXPECT_FALSE(Bound(1).TestVerdicts(4).IsEmpty());
  EXPECT_TRUE(LogHas(QStringLiteral("Тест проверки самохода не прошел")));
}

// Unit 2 answers nothing: its meter keeps the record it had, the failure is logged with the driver's
// text, and unit 3 is still read.
TEST_F(CU7009Verdicts, AUnitThatCannotBeReadCostsOnlyItsMetersVerdict) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(3, 2));
  zovemu::TCu7009Emulator::TSourceFaults faults;
  faults.silentPlace = 2;
  Emu7009.SetSourceFaults(faults);
  TBenchResult before;
  before.Data[0] = 1;
  before.Time = 123;
  Bound(1).TestVerdicts(1) = before;

  ASSERT_TRUE(Form.RunCU7009StartCurrentTest({Row(0.01, 0, 4)}, 1));

  EXPECT_EQ(Bound(1).TestVerdicts(1).Time, 123);
  EXPECT_TRUE(RedHas(QStringLiteral("Не удалось провести тест стартового тока: ")));
  EXPECT_TRUE(Bound(0).TestVerdicts(1).Passed());
  EXPECT_TRUE(Bound(2).TestVerdicts(1).Passed());
  EXPECT_NE(Bound(2).TestVerdicts(1).Time, 0);
}

// A cancel during the test time ends the test and writes no verdict.
TEST_F(CU7009Verdicts, ACancelDuringTheTestTimeWritesNoVerdict) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  Cancel7009WaitWhen([this] { return LogHas(QStringLiteral("Ожидание результатов поверки ")); });
  EXPECT_FALSE(Form.RunCU7009StartCurrentTest({Row(0.01, 1, 4)}, 0));
  EXPECT_TRUE(RedHas(QStringLiteral("Операция отменена пользователем")));
  EXPECT_TRUE(Bound(0).TestVerdicts(0).IsEmpty());
}

// The units are set up with the character of the procedure, the kind's energy and the source model.
TEST_F(CU7009Verdicts, TheUnitsTakeTheModeCharacterOfProcedureEnergyAndSource) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  struct TCase {
    int kind;
    bool newSource;
    char mode;
  };
  const TCase cases[] = {
      {0, false, '3'}, {0, true, 'S'}, {2, false, 'C'}, {2, true, 's'},    // start current
      {4, false, '2'}, {4, true, 'R'}, {6, false, 'B'}, {6, true, 'r'},    // no-creep
      {10, false, '1'}, {10, true, 'Q'}, {12, false, 'A'}, {12, true, 'q'},  // energy
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.newSource ? " newer" : " older"));
    Cu7009().SetNewSource(c.newSource);
    Emu7009.ClearRecords();
    const TpovTable table{Row(c.kind >= 10 ? 5 : 0.01, 0, 2, c.kind >= 10 ? 0.5 : 1)};
    if (c.kind < 4)
      EXPECT_TRUE(Form.RunCU7009StartCurrentTest(table, c.kind));
    else if (c.kind < 8)
      EXPECT_TRUE(Form.RunCU7009NoCreepTest(table, c.kind));
    else
      EXPECT_TRUE(Form.RunCU7009EnergyErrorTest(table, c.kind));
    const std::string settings = Emu7009.UnitSettings();
    ASSERT_EQ(settings.size(), 54u);
    EXPECT_EQ(settings[31], c.mode);
  }
}

}  // namespace

}  // namespace cu7009verdictstest
