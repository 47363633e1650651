// The meter emulator as a program (zov-meter-emulator), started as a child: it prints the device
// path of its pseudo-terminal, the driver exchanges with the meter behind it, and it ends cleanly
// when told to terminate.

#include <QProcess>
#include <QStringList>

#include "driver/DriverLineKit.h"

namespace drvtest {
namespace drvzovscemulatorprogramtest {

namespace {

TEST_F(TDriverTest, EmulatorProgramOnAPseudoTerminal) {
  QProcess emulator;
  emulator.start(QStringLiteral(ZOV_METER_EMULATOR),
                 {QStringLiteral("--pty"), QStringLiteral("--address"), QStringLiteral("3")});
  ASSERT_TRUE(emulator.waitForStarted(static_cast<int>(Patience.count())));
  ASSERT_TRUE(PumpUntil([&] { return emulator.canReadLine() || emulator.state() == QProcess::NotRunning; }));
  const QString path = QString::fromLocal8Bit(emulator.readLine()).trimmed();
  ASSERT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();

  UseSerial(TDrvZOVSC::Rs485Channel, path.toStdString(), 70);
  // Hang check only: the meter answers, from another process the test clock cannot see.
  Driver().Timeout = static_cast<int>(Patience.count());
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());
  // The previous access level: a request every emulated meter answers.
  EXPECT_EQ(Ask(3, 7, 1, 1, {1}), 0) << message_.toStdString();
  EXPECT_EQ(answer_.size(), 12);
  Driver().SetActive(false);

  emulator.terminate();
  ASSERT_TRUE(emulator.waitForFinished(static_cast<int>(Patience.count())));
  EXPECT_EQ(emulator.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(emulator.exitCode(), 0);
}

// Someone trying the configurator without a meter asks the program what it takes; a wrong option
// says where to look.
TEST(EmulatorProgramOptions, HelpListsTheOptionsAndAWrongOptionPointsToIt) {
  QProcess help;
  help.start(QStringLiteral(ZOV_METER_EMULATOR), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(10000));
  EXPECT_EQ(help.exitCode(), 0);
  const QString text = QString::fromUtf8(help.readAllStandardOutput());
  for (const char* option : {"--pty", "--tcp", "--can", "--modem", "--gprs", "--address", "--password",
                             "--profile-model", "--baud", "--help"})
    EXPECT_TRUE(text.contains(QLatin1String(option))) << option;

  QProcess wrong;
  wrong.start(QStringLiteral(ZOV_METER_EMULATOR), {QStringLiteral("--bogus")});
  ASSERT_TRUE(wrong.waitForFinished(10000));
  EXPECT_EQ(wrong.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(wrong.readAllStandardError()).contains(QStringLiteral("--help")));
}

}  // namespace

}  // namespace drvzovscemulatorprogramtest
}  // namespace drvtest
