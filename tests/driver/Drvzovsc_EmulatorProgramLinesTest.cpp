// zov-meter-emulator serving several pseudo-terminals from one process (--lines): each line is a
// separate line with meters of its own, so a setting written on one line leaves the other line's
// meter as it was; the request count on SIGUSR1 covers every line; --lines without --pty is refused.

#include <signal.h>

#include <QProcess>
#include <string>
#include <vector>

#include "driver/ConnRecords.h"
#include "driver/DriverLineKit.h"

namespace drvzovsc_emulatorprogramlinestest {

namespace {

constexpr int Com = 75;
constexpr std::uint8_t Address = 5;

class EmulatorProgramLines : public drvtest::TDriverTest {
 protected:
  void TearDown() override {
    Driver().SetActive(false);
    if (program_.state() == QProcess::NotRunning) return;
    program_.terminate();
    EXPECT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0);
  }
  void Start(const QStringList& options) {
    program_.setProgram(QStringLiteral(ZOV_METER_EMULATOR));
    program_.setArguments(options);
    program_.start();
    ASSERT_TRUE(program_.waitForStarted(10000));
  }
  QString ReadLine() {
    while (!program_.canReadLine())
      if (!program_.waitForReadyRead(10000)) return {};
    return QString::fromUtf8(program_.readLine()).trimmed();
  }
  /// The driver on `path`, open.
  void Use(const QString& path) {
    Driver().SetActive(false);
    UseSerial(TDrvZOVSC::Rs485Channel, path.toStdString(), Com);
    Driver().Timeout = 3000;
    Driver().Attempts = 1;
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
  }
  TRs485ChannelSettings ReadSettings() {
    QString message;
    TRs485ChannelSettings settings;
    EXPECT_EQ(Driver().ReadChannelParams(Address, 1, message, settings), 0) << message.toStdString();
    return settings;
  }
  /// The requests the program counted so far.
  int Requests() {
    ::kill(static_cast<pid_t>(program_.processId()), SIGUSR1);
    const QStringList words = ReadLine().split(QLatin1Char(' '));
    return words.size() == 4 && words[0] == QStringLiteral("requests") ? words[1].toInt() : -1;
  }

  QProcess program_;
};

TEST_F(EmulatorProgramLines, EachLineHasItsOwnMetersAndTheCountCoversAllLines) {
  ASSERT_NO_FATAL_FAILURE(
      Start({"--pty", "--lines", "3", "--address", QString::number(Address), "--baud", "115200"}));
  std::vector<QString> paths;
  for (int line = 0; line < 3; ++line) paths.push_back(ReadLine());
  for (const QString& path : paths) EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_NE(paths[1], paths[2]);
  EXPECT_NE(paths[0], paths[2]);

  ASSERT_NO_FATAL_FAILURE(Use(paths[1]));
  const TRs485ChannelSettings before = ReadSettings();
  TRs485ChannelSettings changed = before;
  changed.Delay = static_cast<std::uint16_t>(before.Delay + 7);
  QString message;
  ASSERT_EQ(Driver().WriteChannelParams(Address, 1, changed, message), 0) << message.toStdString();
  EXPECT_EQ(ReadSettings().Delay, changed.Delay) << "the line's own meter keeps what was written";
  const int oneLine = Requests();
  ASSERT_GT(oneLine, 0);

  for (const int other : {0, 2}) {
    SCOPED_TRACE(other);
    ASSERT_NO_FATAL_FAILURE(Use(paths[static_cast<std::size_t>(other)]));
    EXPECT_EQ(ReadSettings().Delay, before.Delay) << "another line's meter is not the same meter";
  }
  EXPECT_EQ(Requests(), oneLine + 2);
}

TEST_F(EmulatorProgramLines, LinesWithoutAPseudoTerminalAreRefused) {
  ASSERT_NO_FATAL_FAILURE(Start({"--tcp", "0", "--lines", "2"}));
  ASSERT_TRUE(program_.waitForFinished(10000));
  EXPECT_EQ(program_.exitCode(), 2);
}

}  // namespace

}  // namespace drvzovsc_emulatorprogramlinestest
