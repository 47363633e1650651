// The ЦУ7009 test dispatcher on the emulated installation: the kind's table loaded for the first
// meter from the tables folder, kinds without a table or a procedure refused before any bench
// command, and the older source brought back to a known state after the measurement tests.
#include <QDir>
#include <QFile>

#include "CU7009MetersKit.h"
#include "model/Schzovsc.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1251.h"

namespace cu7009dispatchertest {

namespace {

using namespace cu7009meterstest;

class CU7009Dispatcher : public TCU7009Meters {
 protected:
  /// The kind's table file for the first bound meter, with a header and the lines given.
  void WriteTable(int kind, const QStringList& lines) {
    const QString name = TCntTestNSetupForm::TestTableFileName(Bound(0).DevInfo, kind, false);
    ASSERT_FALSE(name.isEmpty());
    QDir().mkpath(ProgramPath(QStringLiteral("TablesTests")));
    QFile file(ProgramPath(QStringLiteral("TablesTests/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел\r\n") +
                             lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
  /// The source commands that switched the outputs off.
  int Stops() {
    int stops = 0;
    for (const std::string& command : Emu7009.SourceCommands())
      stops += command.substr(0, 2) == "00" && command.size() > 30 && command[30] == '0' ? 1 : 0;
    return stops;
  }
};

// Kinds 14 and 15 have no table, kind 20 no procedure, and a kind whose file is missing has an empty
// table: each is refused with nothing sent to the bench.
TEST_F(CU7009Dispatcher, AKindWithoutTableOrProcedureIsRefusedBeforeAnyBenchCommand) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  for (int kind : {14, 15, 20, 10, 0}) {
    SCOPED_TRACE(kind);
    Form.LogsMemo->clear();
    EXPECT_FALSE(Form.RunCU7009Test(kind));
    EXPECT_TRUE(LogHas(QStringLiteral("Поверка на установке ЦУ7009")));
  }
  EXPECT_TRUE(Emu7009.SourceCommands().empty());
  EXPECT_TRUE(Emu7009.WattmeterTokens().empty());
}

// The run's call reaches the procedure of the kind with the table of the tables folder.
TEST_F(CU7009Dispatcher, TheRunsCallRunsTheKindsProcedureOnItsTable) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  ASSERT_NO_FATAL_FAILURE(WriteTable(10, {QStringLiteral("230;5;1;L;111111;1;10;Active;1"),
                                          QStringLiteral("230;1;1;L;111111;1;10;Active;1")}));
  ASSERT_NO_FATAL_FAILURE(WriteTable(16, {QStringLiteral("230;5;1;L;111111;1;10;Active;1")}));

  EXPECT_TRUE(Form.VerificationCalls.RunCU7009Test(10));
  EXPECT_EQ(Bound(0).EnergyErrors(0).size(), 2u);
  EXPECT_EQ(Bound(1).EnergyErrors(0).size(), 2u);
  EXPECT_FALSE(RedHas(QStringLiteral("ещё не реализовано")));

  Emu7009.ClearRecords();
  EXPECT_TRUE(Form.RunCU7009Test(16));
  EXPECT_TRUE(LogHas(QStringLiteral("Определение погрешности измерения активной мощности прямого направления")));
  EXPECT_TRUE(Emu7009.SourceCommands().empty());
}

// After a current test that failed (the wattmeter echoes wrongly), the older source is reset and
// given its 5 s; the newer one is left alone. The test's false stays false.
class CU7009DispatcherReset : public CU7009Dispatcher, public ::testing::WithParamInterface<bool> {};

TEST_P(CU7009DispatcherReset, TheOlderSourceIsResetAfterAMeasurementTestEvenWhenItFailed) {
  const bool newSource = GetParam();
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 1, newSource));
  ASSERT_NO_FATAL_FAILURE(WriteTable(8, {QStringLiteral("230;5;1;L;111111;1;1;Active;1")}));
  zovemu::TCu7009Emulator::TWattmeterFaults wrong;
  wrong.wrongEcho = true;
  Emu7009.SetWattmeterFaults(wrong);
  const std::int64_t start = Clock.SteadyMs();

  EXPECT_FALSE(Form.RunCU7009Test(8));

  EXPECT_EQ(Stops(), newSource ? 0 : 1);
  if (!newSource) {
    EXPECT_GE(Clock.SteadyMs() - start, 5000);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, CU7009DispatcherReset, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Newer" : "Older"; });

}  // namespace

}  // namespace cu7009dispatchertest
