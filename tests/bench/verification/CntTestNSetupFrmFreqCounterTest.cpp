// The frequency counter against the counter emulator on a pseudo-terminal: identification, the
// set-up with each setting read back, the request and its wait, the receive path, the port's log and
// the switch-off; and once against zov-bench-emulator --counter as a child process.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <string>
#include <vector>

#include "shell/ComPortMapSettings.h"
#include "shell/SettingsFile.h"
#include "support/DuringWait.h"
#include "verification/FreqCounterKit.h"

namespace cnttestnsetupfrmfreqcountertest {

namespace {

using freqcountertest::TFormWithCounter;
using Lines = std::vector<std::string>;

const Lines Identity = {"*IDN?", "*IDN?"};

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct TSetUpCase {
  const char* name;
  bool input2;
  bool q92;
  Lines sent;
  const char* fetched;  // the ":FETC?" reply afterwards
};

class CounterSetUp : public TFormWithCounter, public ::testing::WithParamInterface<TSetUpCase> {};

TEST_P(CounterSetUp, EverySettingIsSentAndReadBackAndTheCounterMeasuresItsInput) {
  const TSetUpCase& c = GetParam();
  Form.IsSeriesQ92 = c.q92;
  const std::int64_t start = Clock.SteadyMs();
  EXPECT_TRUE(Form.ConnectFrequencyCounter(c.input2));
  EXPECT_TRUE(Form.FrequencyCounterReady);
  EXPECT_TRUE(Form.FrequencyCounterDriver.Active());
  EXPECT_EQ(Counter.Received(), Identity + c.sent);
  // The identity pause, 2 s after each setting that is read back and 1 s after the function.
  const int readBack = int(c.sent.size()) / 2;
  EXPECT_GE(Clock.SteadyMs() - start, 2000 + readBack * 2000 + 1000);

  const zovemu::TFreqCounterEmulator::TInput input = Counter.Input(c.input2 ? 2 : 1);
  EXPECT_TRUE(input.filter);
  EXPECT_EQ(Counter.MeasuredInput(), c.input2 ? 2 : 1);
  EXPECT_EQ(Counter.ArmTime(), GateTime);
  if (!c.input2) {
    EXPECT_EQ(input.coupling, "DC");
    EXPECT_EQ(input.impedance, 1e6);
    EXPECT_EQ(input.slope, c.q92 ? "NEG" : "POS");
    EXPECT_EQ(input.level, c.q92 ? 0.2 : 0.25);
    EXPECT_EQ(input.attenuation, 10);
  } else {
    EXPECT_EQ(input.level, 0.1);
  }

  Form.CounterReplyLength = 16;
  QString reply;
  ASSERT_TRUE(Form.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true));
  EXPECT_EQ(reply, QString::fromLatin1(c.fetched));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Принято от частотомера : ") + reply.chopped(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CounterSetUp,
    ::testing::Values(
        TSetUpCase{
            "Input1",
            false,
            false,
            {":INP:COUP DC", ":INP:COUP?", ":INPut1:IMPedance 1000000 OHM", ":INPut1:IMPedance?",
             ":SENSe:EVENt1:SLOPe POSitive", ":SENSe:EVENt1:SLOPe?", ":SENSe:EVENt1:LEVel:ABSolute 0.25V",
             ":SENSe:EVENt1:LEVel:ABSolute?", ":INP:ATT 1", ":INP:ATT?", ":INPut1:FILTer ON",
             ":INPut1:FILTer?", "SENS:FUNC \"FREQ\"", ":ARM:TIM 10", ":ARM:TIM?"},
            "+3.27682500E+004\n"},
        // The trigger level is not set absolutely; the level step of the series follows instead.
        TSetUpCase{"Input1Q92",
                   false,
                   true,
                   {":INP:COUP DC", ":INP:COUP?", ":INPut1:IMPedance 1000000 OHM", ":INPut1:IMPedance?",
                    ":SENSe:EVENt1:SLOPe NEGative", ":SENSe:EVENt1:SLOPe?", ":INP:ATT 1", ":INP:ATT?",
                    ":SENS:EVEN1:LEV 0.2", ":SENS:EVEN1:LEV?", ":INPut1:FILTer ON", ":INPut1:FILTer?",
                    "SENS:FUNC \"FREQ\"", ":ARM:TIM 10", ":ARM:TIM?"},
                   "+3.27682500E+004\n"},
        TSetUpCase{"Input2",
                   true,
                   false,
                   {":SENS:EVEN2:LEV 0.1", ":SENS:EVEN2:LEV?", ":INPut2:FILTer ON", ":INPut2:FILTer?",
                    "SENS:FUNC \"FREQ\" 2", ":ARM:TIM 10", ":ARM:TIM?"},
                   "+5.00000000E+001\n"}),
    [](const ::testing::TestParamInfo<TSetUpCase>& info) { return std::string(info.param.name); });

// ---- A setting that did not take ---------------------------------------------------------------

struct TMismatchCase {
  const char* name;
  const char* setting;  // locked on the counter with the argument
  const char* argument;
  bool otherNumberForm;
  bool q92;
  const char* lastQuery;
  const char* message;
};

class CounterMismatch : public TFormWithCounter, public ::testing::WithParamInterface<TMismatchCase> {};

TEST_P(CounterMismatch, TheStepsMessageClosesThePortAndTheCounterIsNotReady) {
  const TMismatchCase& c = GetParam();
  Form.IsSeriesQ92 = c.q92;
  if (*c.setting != '\0') {
    ASSERT_TRUE(Counter.Lock(c.setting, c.argument));
  }
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.otherNumberForm = c.otherNumberForm;
  Counter.SetFaults(faults);

  // The counter answered its identity: that is what the connection reports.
  EXPECT_TRUE(Form.ConnectFrequencyCounter(false));
  EXPECT_FALSE(Form.FrequencyCounterReady);
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
  EXPECT_EQ(Counter.Received().back(), c.lastQuery) << "nothing follows the refused read-back";
  EXPECT_EQ(LogLines().back(), QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CounterMismatch,
    ::testing::Values(TMismatchCase{"Coupling", "coupling", "AC", false, false, ":INP:COUP?",
                                    "Ошибка установки параметров частотомера(тип входа)!"},
                      TMismatchCase{"Impedance", "impedance", "50", false, false, ":INPut1:IMPedance?",
                                    "Ошибка установки параметров частотомера(входное сопротивление)!"},
                      // The same impedance written with other digits is not what the set-up expects.
                      TMismatchCase{"ImpedanceInAnotherNumberForm", "", "", true, false, ":INPut1:IMPedance?",
                                    "Ошибка установки параметров частотомера(входное сопротивление)!"},
                      TMismatchCase{"Slope", "slope", "NEG", false, false, ":SENSe:EVENt1:SLOPe?",
                                    "Ошибка установки параметров частотомера(фронт синхронизации )!"},
                      TMismatchCase{"SlopeQ92", "slope", "POS", false, true, ":SENSe:EVENt1:SLOPe?",
                                    "Ошибка установки параметров частотомера(фронт синхронизации )!"},
                      TMismatchCase{"Level", "level", "0.5", false, false, ":SENSe:EVENt1:LEVel:ABSolute?",
                                    "Ошибка установки параметров частотомера(порог срабатывания)!"},
                      TMismatchCase{"Attenuator", "attenuation", "2", false, false, ":INP:ATT?",
                                    "Ошибка установки параметров частотомера(режим аттенюатора)!"},
                      TMismatchCase{"Filter", "filter", "OFF", false, false, ":INPut1:FILTer?",
                                    "Ошибка установки параметров частотомера(включение фильтра)!"}),
    [](const ::testing::TestParamInfo<TMismatchCase>& info) { return std::string(info.param.name); });

// ---- A counter that stops answering --------------------------------------------------------------

struct TSilenceCase {
  const char* name;
  int answers;          // queries answered before the silence
  bool identified;      // what the connection reports
  const char* lastLog;  // after the time-out text
};

class CounterSilence : public TFormWithCounter, public ::testing::WithParamInterface<TSilenceCase> {};

TEST_P(CounterSilence, AQueryWithoutAnswerTimesOutAfter150PollsAndClosesThePort) {
  const TSilenceCase& c = GetParam();
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.answersLeft = c.answers;
  Counter.SetFaults(faults);

  EXPECT_EQ(Form.ConnectFrequencyCounter(false), c.identified);
  EXPECT_FALSE(Form.FrequencyCounterReady);
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
  const QStringList log = LogLines();
  ASSERT_GE(log.size(), 2);
  const QString query = QString::fromStdString(Counter.Received().back());
  EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^TEST") + QRegularExpression::escape(query) + "$"))
                .size(),
            150);
  const QString timeOut = QStringLiteral("Вышел таймаут ожидания ответа от частотомера");
  if (*c.lastLog == '\0') {
    EXPECT_EQ(log.back(), timeOut);
  } else {
    EXPECT_EQ(log[log.size() - 2], timeOut);
    EXPECT_EQ(log.back(), QString::fromUtf8(c.lastLog));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CounterSilence,
    ::testing::Values(
        // The first identity request wakes the counter; its answer is not the one read.
        TSilenceCase{"Identity", 1, false,
                     "Не удалось определить тип частотомера, нет связи с частотомером!"},
        // Only the first set-up step says why it ended; the later ones end quietly.
        TSilenceCase{"Coupling", 2, true, "Ошибка установки параметров частотомера(тип входа)!"},
        TSilenceCase{"Impedance", 3, true, ""}),
    [](const ::testing::TestParamInfo<TSilenceCase>& info) { return std::string(info.param.name); });

using FreqCounter = TFormWithCounter;

TEST_F(FreqCounter, TheSilentIdentityQueryIsPolled150TimesOf100Ms) {
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.silent = true;
  Counter.SetFaults(faults);
  const std::int64_t start = Clock.SteadyMs();
  EXPECT_FALSE(Form.ConnectFrequencyCounter(false));
  EXPECT_GE(Clock.SteadyMs() - start, 2000 + 150 * 100);
  EXPECT_EQ(Counter.Received(), Identity);
}

TEST_F(FreqCounter, APortThatDoesNotOpenSendsNothing) {
  SetComPortDevicePath(Com, Home.File(QStringLiteral("no-such-device")));
  EXPECT_FALSE(Form.ConnectFrequencyCounter(false));
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
  EXPECT_FALSE(Form.FrequencyCounterReady);
  EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Не удалось открыть СОМ порт частотомера!")});
  Settle();
  EXPECT_TRUE(Counter.Received().empty());
}

TEST_F(FreqCounter, AnotherCounterTypeIsLeftOpenAndNotSetUp) {
  Counter.SetIdentity("FCOUNT5302,EMU,0,1.0");
  EXPECT_TRUE(Form.ConnectFrequencyCounter(false));
  EXPECT_TRUE(Form.FrequencyCounterDriver.Active());
  EXPECT_FALSE(Form.FrequencyCounterReady);
  Settle();
  EXPECT_EQ(Counter.Received(), Identity);
}

// ---- The request and the receive path -----------------------------------------------------------

TEST_F(FreqCounter, AReplyLongerThanItsLengthCompletesWithAllBytesReceivedAndTheRestIsDropped) {
  ASSERT_NO_FATAL_FAILURE(OpenWithoutSetUp());
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.chunk = 5;
  Counter.SetFaults(faults);
  Form.CounterReplyLength = 8;
  QString reply;
  ASSERT_TRUE(Form.QueryFrequencyCounter(QStringLiteral("*IDN?\n"), reply, true));
  EXPECT_EQ(reply, QStringLiteral("FCOUNT5302"));
  Settle();
  EXPECT_EQ(Form.CounterReply, QByteArray("FCOUNT5302")) << "the chunks after the complete reply are dropped";
  EXPECT_EQ(LogLines().filter(QStringLiteral("Приняли данные")).size(), 2);
  const QStringList log = LogLines();
  const qsizetype first = log.indexOf(QStringLiteral("Приняли данные"));
  ASSERT_GE(first, 0);
  EXPECT_EQ(log.mid(first, 6), (QStringList{QStringLiteral("Приняли данные"), "5", "5",
                                            QStringLiteral("Приняли данные"), "10", "10"}));
}

TEST_F(FreqCounter, BytesNobodyAskedForAreDropped) {
  ASSERT_NO_FATAL_FAILURE(OpenWithoutSetUp());
  const QByteArray identity = Form.CounterReply;
  Counter.Say("+9.99999999E+099\n");
  Settle();
  EXPECT_EQ(Form.CounterReply, identity);
  EXPECT_TRUE(LogLines().filter(QStringLiteral("Приняли данные")).isEmpty());

  Form.CounterReplyLength = 16;
  QString reply;
  ASSERT_TRUE(Form.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true));
  EXPECT_EQ(reply, QStringLiteral("+3.27682500E+004\n"));
}

TEST_F(FreqCounter, AnAnswerAfterTheTimeOutIsNoReply) {
  ASSERT_NO_FATAL_FAILURE(OpenWithoutSetUp());
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.silent = true;
  Counter.SetFaults(faults);
  Form.CounterReplyLength = 16;
  QString reply;
  EXPECT_FALSE(Form.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true));
  EXPECT_EQ(reply, QStringLiteral("Вышел таймаут ожидания ответа от частотомера"));
  Counter.Say("+3.27682500E+004\n");
  Settle();
  EXPECT_TRUE(Form.CounterReply.isEmpty());
  EXPECT_TRUE(LogLines().filter(QStringLiteral("Приняли данные")).isEmpty());
}

TEST_F(FreqCounter, CancelDoesNotEndTheWaitForTheReply) {
  ASSERT_NO_FATAL_FAILURE(OpenWithoutSetUp());
  zovemu::TFreqCounterEmulator::TFaults faults;
  faults.silent = true;
  Counter.SetFaults(faults);
  const std::int64_t start = Clock.SteadyMs();
  // The user cancels while the request waits; the counter answers only afterwards.
  zovtest::DuringWait([this] {
    Channels.OnProgressCancel();
    Counter.Say("+1.00000200E+000\n");
  });
  Form.CounterReplyLength = 16;
  QString reply;
  ASSERT_TRUE(Form.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true));
  EXPECT_EQ(reply, QStringLiteral("+1.00000200E+000\n"));
  EXPECT_EQ(Clock.SteadyMs() - start, 100);
}

TEST_F(FreqCounter, ARequestWithoutWaitReturnsAtOnceAndAClosedPortAsksNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenWithoutSetUp());
  const std::int64_t start = Clock.SteadyMs();
  QString reply = QStringLiteral("как было");
  EXPECT_TRUE(Form.QueryFrequencyCounter(QStringLiteral(":INP:ATT 1\n"), reply, false));
  EXPECT_EQ(Clock.SteadyMs(), start);
  EXPECT_EQ(reply, QStringLiteral("как было"));
  EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Отправили к частотомеру: :INP:ATT 1")});

  // Switched off: the port is closed and a request goes nowhere, says nothing and keeps the reply.
  Form.FrequencyCounterReady = true;
  Form.CloseFrequencyCounter();
  EXPECT_FALSE(Form.FrequencyCounterDriver.Active());
  EXPECT_FALSE(Form.FrequencyCounterReady);
  ClearLog();
  EXPECT_FALSE(Form.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true));
  EXPECT_EQ(reply, QStringLiteral("как было"));
  EXPECT_TRUE(LogLines().isEmpty());
  Settle();
  EXPECT_EQ(Counter.Received(), Lines{":INP:ATT 1"});
}

TEST_F(FreqCounter, ASwitchedOffCounterIsSetUpAgainOnTheNextConnection) {
  ASSERT_TRUE(Form.ConnectFrequencyCounter(false));
  ASSERT_TRUE(Form.FrequencyCounterReady);
  Form.CloseFrequencyCounter();
  EXPECT_FALSE(Form.FrequencyCounterReady);
  Counter.ClearReceived();
  EXPECT_TRUE(Form.ConnectFrequencyCounter(true));
  EXPECT_TRUE(Form.FrequencyCounterReady);
  EXPECT_EQ(Counter.Received().front(), "*IDN?");
  EXPECT_EQ(Counter.MeasuredInput(), 2);
}

// ---- The port's log --------------------------------------------------------------------------------

class CounterPortLog : public TFormWithCounter, public ::testing::WithParamInterface<bool> {
 protected:
  /// The text of the log files under the program folder whose names contain "FrequencyCounter".
  QString PortLogText() const {
    QString text;
    QDirIterator it(Home.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!path.contains(QStringLiteral("FrequencyCounter"))) continue;
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }
};

TEST_P(CounterPortLog, TheExchangeGoesToItsOwnLogOnlyWhenTheBoxIsTicked) {
  Form.CUDebugCheckBox->setChecked(GetParam());
  ASSERT_TRUE(Form.ConnectFrequencyCounter(false));
  Form.CloseFrequencyCounter();
  const QString text = PortLogText();
  if (GetParam()) {
    // "*IDN?\n" as the port dumps what it sends.
    EXPECT_TRUE(text.contains(QStringLiteral("2A 49 44 4E 3F 0A"))) << text.toStdString();
  } else {
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Box, CounterPortLog, ::testing::Bool());

// ---- The emulator program ------------------------------------------------------------------------

class CounterProgram : public TFormWithCounter {
 protected:
  void TearDown() override {
    Form.CloseFrequencyCounter();
    program_.terminate();
    EXPECT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0);
  }
  QString ReadLine() {
    while (!program_.canReadLine())
      if (!program_.waitForReadyRead(10000)) return {};
    return QString::fromUtf8(program_.readLine()).trimmed();
  }
  QProcess program_;
};

TEST_F(CounterProgram, TheCounterOfZovBenchEmulatorIsSetUpOnTheComNumberTheSettingsMap) {
  program_.start(QStringLiteral(ZOV_BENCH_EMULATOR), {QStringLiteral("--counter")});
  ASSERT_TRUE(program_.waitForStarted(10000));
  const QString path = ReadLine();
  ASSERT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();
  // The program's line answers by itself: this test's clock need not wait for it.
  Clock.ClearProbes();
  SetComPortDevicePath(Com, QString());
  const TSettingsFile settings =
      TSettingsFile::FromBytes(Home.File(QStringLiteral("zovconf.ini")),
                               QStringLiteral("[ComPortMap]\r\nCOM%1=%2\r\n").arg(Com).arg(path).toLatin1());
  ComPortMapSettingsSection().Read(settings);
  ASSERT_EQ(ComPortDevicePath(Com), path);

  program_.write("frequency 1 32768.25\n");
  ASSERT_EQ(ReadLine(), QStringLiteral("ok frequency 1 32768.25"));
  EXPECT_TRUE(Form.ConnectFrequencyCounter(false));
  EXPECT_TRUE(Form.FrequencyCounterReady);
  Form.CounterReplyLength = 16;
  QString reply;
  ASSERT_TRUE(Form.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true));
  EXPECT_EQ(reply, QStringLiteral("+3.27682500E+004\n"));

  program_.write("received\n");
  EXPECT_EQ(ReadLine(), QStringLiteral("received 18"));
  EXPECT_EQ(ReadLine(), QStringLiteral("*IDN?"));
}

}  // namespace

}  // namespace cnttestnsetupfrmfreqcountertest
