// The whole program, offscreen, with zov-bench-emulator --cu7009 in a child process: its two
// pseudo-terminals mapped to COM numbers in the settings file, and the ЦУ7009 object that the
// program's own bench factory made running a short verification's path on the real clock.

#include <gtest/gtest.h>

#include <array>

#include "EmulatorProgramKit.h"
#include "bench/BenchDevices.h"
#include "bench/CU7009.h"
#include "shell/MainWForm.h"

namespace cu7009endtoendtest {

namespace {

constexpr int SourceCom = 44;
constexpr int WattmeterCom = 45;

class CU7009EndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEmulatorProgram(QStringLiteral(ZOV_BENCH_EMULATOR), SourceCom,
                                                 {"--cu7009", "--place", "1:-0.37:1:1"}));
    // The program prints both devices; the kit mapped only its first line.
    const QString wattmeter = ReadLine();
    ASSERT_TRUE(wattmeter.startsWith(QStringLiteral("CU7008 "))) << wattmeter.toStdString();
    ASSERT_TRUE(firstLine_.startsWith(QStringLiteral("CU7006 "))) << firstLine_.toStdString();
    settingstest::WriteBytes(
        TSettingsFile::DefaultPath(),
        settingstest::Cp1251({"[ComPortMap]", QStringLiteral("COM%1=%2").arg(SourceCom).arg(firstLine_.mid(7)),
                              QStringLiteral("COM%1=%2").arg(WattmeterCom).arg(wattmeter.mid(7))}));
  }
  /// What the emulator recorded, as it prints it on `command`: the items after the count.
  QStringList Record(const char* command) {
    emulator_.write(QByteArray(command) + '\n');
    QStringList words = ReadLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() >= 2 ? words.mid(2) : QStringList{QStringLiteral("?")};
  }
};

TEST_F(CU7009EndToEnd, TheProgramsObjectRunsAVerificationPathAgainstTheEmulator) {
  const int code = RunAndClose([&](TMainForm& form) {
    auto* bench = BenchAs<TCU7009>(form.ChannelList.SelectBenchDevice(2));
    ASSERT_NE(bench, nullptr) << "the ЦУ7009 object is not the program's driver";
    bench->SetSourcePort(SourceCom);
    bench->SetWattmeterPort(WattmeterCom);
    bench->SetNewSource(true);  // the shorter settle waits: this runs on the real clock
    QString error;
    ASSERT_TRUE(bench->Prepare(error));
    ASSERT_TRUE(bench->Activate(error)) << error.toStdString();
    ASSERT_TRUE(bench->SetVoltageCurrent(9, 63, 100, 1, 0, error)) << error.toStdString();
    int constant = 0;
    std::array<double, 4> powers{};
    ASSERT_TRUE(bench->SetTestPoint(10, 63, 230, 5, 0, constant, 1600, 10, 10, 1, powers, error))
        << error.toStdString();
    EXPECT_EQ(constant, 21739);
    EXPECT_NEAR(powers[3], 3 * 230 * 5, 0.001);
    ASSERT_TRUE(bench->ConfigureErrorUnits(10, '1', constant, 1600, 10, 1, error)) << error.toStdString();
    double unitError = 0;
    bool noReading = true;
    ASSERT_TRUE(bench->ReadUnitError(1, 230, 10, '1', constant, 1600, 10, 1, unitError, error, &noReading));
    EXPECT_FALSE(noReading) << error.toStdString();
    EXPECT_NEAR(unitError, -0.37, 1e-9);
    EXPECT_TRUE(bench->Deactivate(error));
  });
  EXPECT_EQ(code, 0);
  const QStringList commands = Record("commands");
  ASSERT_EQ(commands.size(), 4) << commands.join(' ').toStdString();
  EXPECT_EQ(commands[0], QStringLiteral("00111111" "0" "100.0" "1.0000" "50.00" "0.000" "1" "0" "0360000" "000001"
                                        "00001" "0001"));
  EXPECT_TRUE(commands[2].startsWith(QStringLiteral("17")));
  EXPECT_TRUE(commands[3].startsWith(QStringLiteral("01")));
  EXPECT_TRUE(Record("tokens").contains(QStringLiteral("0021739;")));
}

// The source's faults as an operator gives them on the emulator's standard input: "drop next" keeps
// the outputs as they were (nothing yet: the wattmeter reads 0 A), "apply next -1 5" puts out 5 A for
// the 6 A asked, and the command after them is taken as sent.
TEST_F(CU7009EndToEnd, DropNextAndApplyNextOnStandardInputChangeWhatTheSourcePutsOut) {
  const struct {
    const char* line;  // nullptr: none
    double amps;       // what the wattmeter then reads on every phase
  } cases[] = {{"drop next", 0}, {"apply next -1 5", 5}, {nullptr, 6}};
  const int code = RunAndClose([&](TMainForm& form) {
    auto* bench = BenchAs<TCU7009>(form.ChannelList.SelectBenchDevice(2));
    ASSERT_NE(bench, nullptr);
    bench->SetSourcePort(SourceCom);
    bench->SetWattmeterPort(WattmeterCom);
    bench->SetNewSource(true);  // no stop before a new voltage: this runs on the real clock
    QString error;
    ASSERT_TRUE(bench->Prepare(error));
    ASSERT_TRUE(bench->Activate(error)) << error.toStdString();
    ASSERT_TRUE(bench->SetupWattmeter(8, error, 230, 6)) << error.toStdString();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.line != nullptr ? c.line : "none");
      // The emulator answers "commands" after every line before it: the fault is armed.
      if (c.line != nullptr) emulator_.write(QByteArray(c.line) + '\n');
      Record("commands");
      ASSERT_TRUE(bench->SetVoltageCurrent(8, 63, 230, 6, 0, error)) << error.toStdString();
      std::array<double, 3> amps{};
      ASSERT_TRUE(bench->ReadPhaseCurrents(amps, error)) << error.toStdString();
      for (double value : amps) EXPECT_NEAR(value, c.amps, 1e-3);
    }
    EXPECT_TRUE(bench->Deactivate(error));
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace cu7009endtoendtest
