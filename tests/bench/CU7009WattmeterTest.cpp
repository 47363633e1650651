// The ЦУ7008 wattmeter against the emulated one: the tokens of both set-ups, when the calibration
// is asked, echoes that come in pieces, wrong or never complete, a set-up taken again after a wrong
// echo, value reads and the resets.
#include <array>
#include <functional>

#include "CU7009Kit.h"

namespace cu7009wattmetertest {

namespace {

using CU7009Wattmeter = cu7009test::TCU7009Test;
using TMeterFaults = zovemu::TCu7009Emulator::TWattmeterFaults;
using TTokens = std::vector<std::string>;

constexpr const char* TimeOut = "Вышел таймаут ожидания ответа от установки";

TEST_F(CU7009Wattmeter, TheEnergySetUpSendsTheRangesConstantAndPhases) {
  struct TCase {
    const char* what;
    int kind;
    double volts, amps;
    std::uint8_t mask;
    bool newSource;
    TTokens after;  // the tokens after "1;" and the calibration token
  };
  const TCase cases[] = {
      {"230 V range, 5 A range", 0, 220, 5, 63, false, {"0;", "3;", "230;", "05:00;", "0021739;", "10;", "4"}},
      {"57 V, 0.05 A", 0, 57.7, 0.05, 36, false, {"0;", "3;", "057;", "00:05;", "8771930;", "10;", "3"}},
      {"100 V, 1 A", 1, 100, 1, 48, false, {"1;", "3;", "100;", "01:00;", "0250000;", "10;", "3"}},
      {"400 V, 50 A", 0, 231, 100, 9, false, {"0;", "3;", "400;", "50:00;", "0001250;", "10;", "1"}},
      {"0.051 A", 0, 230, 0.051, 0, false, {"0;", "3;", "230;", "00:25;", "0434783;", "10;", "1"}},
      {"1.01 A", 0, 230, 1.01, 18, false, {"0;", "3;", "230;", "05:00;", "0021739;", "10;", "2"}},
      {"reactive forward at 57.7 V", 2, 57.7, 1, 63, false, {"2;", "100;", "01:00;", "0250000;", "10;", "4"}},
      {"reactive reverse at 100 V, 100 A source", 3, 100, 1, 63, true, {"3;", "230;", "01:00;", "0108696;", "10;", "4"}},
      {"reactive at 100 V, older source", 2, 100, 1, 63, false, {"2;", "400;", "01:00;", "0062500;", "10;", "4"}},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const TCase& c : cases) {
    bench_.SetNewSource(c.newSource);
    bench_.ForgetWattmeterCalibration();
    emu_.ClearRecords();
    int constant = 0;
    QString error;
    ASSERT_TRUE(bench_.SetParTo7008(c.kind, constant, c.volts, c.amps, 10, c.mask, error))
        << c.what << ": " << error.toStdString();
    TTokens expected{"1;", "2;"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Tokens(), expected) << c.what;
    const std::string sentConstant = *(expected.end() - 3);
    EXPECT_EQ(constant, std::stoi(sentConstant)) << c.what;
  }
}

TEST_F(CU7009Wattmeter, TheCalibrationIsAskedOnceIn30Minutes) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Each call notes the time after its first exchange, which takes one 100 ms step.
  std::int64_t calibratedAt = 0;
  const auto calibrationToken = [&](std::int64_t atOffsetMs, bool fromLastCalibration = true) {
    if (fromLastCalibration) {
      const std::int64_t wait = calibratedAt + atOffsetMs - 100 - Now();
      if (wait > 0) bench_.Delay(int(wait));
    }
    emu_.ClearRecords();
    int constant = 0;
    QString error;
    const std::int64_t start = Now();
    const bool done = bench_.SetParTo7008(0, constant, 230, 5, 10, 63, error);
    const TTokens tokens = Tokens();
    const std::string token = tokens.size() >= 2 ? tokens[1] : "";
    if (done && token == "2;") calibratedAt = start + 100;
    return token;
  };
  EXPECT_EQ(calibrationToken(0, false), "2;");
  EXPECT_EQ(calibrationToken(29 * 60000 + 59000), "1;");
  EXPECT_EQ(calibrationToken(30 * 60000), "2;");
  EXPECT_EQ(calibrationToken(60000), "1;");
  QString error;
  ASSERT_TRUE(bench_.HardResetWattmeter(error));
  EXPECT_EQ(calibrationToken(0, false), "2;");
  // A refused calibration token: the next set-up asks for the calibration again.
  TMeterFaults refuse;
  refuse.wrongEchoOf = "2;";
  emu_.SetWattmeterFaults(refuse);
  bench_.ForgetWattmeterCalibration();
  emu_.ClearRecords();
  int constant = 0;
  EXPECT_FALSE(bench_.SetParTo7008(0, constant, 230, 5, 10, 63, error));
  EXPECT_EQ(error, QStringLiteral("Принято поврежденное сообщение"));
  emu_.SetWattmeterFaults({});
  EXPECT_EQ(calibrationToken(60000, false), "2;");
  EXPECT_EQ(calibrationToken(60000), "1;");
  EXPECT_TRUE(LogText(QStringLiteral("CU7009"))
                  .contains(QStringLiteral("TCU7009::SetParTo7008 : посылаем команду калибровки ваттметра...")));
}

TEST_F(CU7009Wattmeter, TheVoltageAndCurrentSetUpAndItsReadings) {
  struct TCase {
    bool newSource;
    TTokens tokens;
  };
  const TCase cases[] = {
      {false, {"=", "0;", "3;", "100;", "01:00;", ";", ";", "05;", "1;", "1;", ";", ";", "<", "0;", "4"}},
      {true, {"=", "2;", "3;", "100;", "01:00;", ";", "05;", "<", "2;", "4"}},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.newSource ? "new source" : "older source");
    bench_.SetNewSource(c.newSource);
    QString error;
    ASSERT_TRUE(bench_.SetVoltageCurrent(9, 0x3D, 100, 1, 0, error)) << error.toStdString();  // no voltage B
    emu_.ClearRecords();
    ASSERT_TRUE(bench_.SetupWattmeter(9, error, 100, 1)) << error.toStdString();
    EXPECT_EQ(Tokens(), c.tokens);
    ASSERT_TRUE(bench_.StartWattmeter(error));
    std::array<double, 3> volts{}, amps{};
    ASSERT_TRUE(bench_.ReadPhaseVoltages(volts, error)) << error.toStdString();
    ASSERT_TRUE(bench_.ReadPhaseCurrents(amps, error)) << error.toStdString();
    EXPECT_EQ(volts, (std::array<double, 3>{100, 0, 100}));
    EXPECT_EQ(amps, (std::array<double, 3>{1, 1, 1}));
  }
  const QString log = LogText(QStringLiteral("CU7009"));
  EXPECT_TRUE(log.contains(QStringLiteral("Напряжение фазы A : 100.00000"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Ток фазы C : 1.00000")));
}

TEST_F(CU7009Wattmeter, EchoesThatAreSplitWrongOrTooLong) {
  struct TCase {
    const char* what;
    TMeterFaults faults;
    bool accepted;
    const char* error;
    std::int64_t tookMs;  // on the test clock, which moves only to the exchange's own deadlines
  };
  const auto with = [](auto change) {
    TMeterFaults f;
    change(f);
    return f;
  };
  const TCase cases[] = {
      {"in pieces", with([](TMeterFaults& f) { f.splitEchoMs = 150; }), true, "", 200},
      {"one byte longer", with([](TMeterFaults& f) { f.longEcho = true; }), false, TimeOut, 60000},
      {"silent", with([](TMeterFaults& f) { f.silent = true; }), false, TimeOut, 60000},
      {"wrong", with([](TMeterFaults& f) { f.wrongEcho = true; }), false, "Принято поврежденное сообщение", 100},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const TCase& c : cases) {
    emu_.SetWattmeterFaults(c.faults);
    QString error;
    const std::int64_t start = Now();
    EXPECT_EQ(bench_.ExchangeWattmeter("057;", error), c.accepted) << c.what;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.what;
    EXPECT_EQ(Now() - start, c.tookMs) << c.what;
  }
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("Принято от ЦУ7008 : 057?")));
}

// A set-up whose first token comes back wrong ends there; after the installation's soft reset the
// same set-up goes through in full and the read after it is answered.
TEST_F(CU7009Wattmeter, ASetUpRefusedAtItsFirstTokenGoesThroughAfterTheSoftReset) {
  struct TCase {
    const char* what;
    std::function<bool(QString&)> setUp;
    TTokens tokens;
    int values;  // what a read gives after it
  };
  const TCase cases[] = {
      {"voltage and current", [this](QString& error) { return bench_.SetupWattmeter(9, error, 230, 5); },
       {"=", "2;", "3;", "230;", "05:00;", ";", "05;", "<", "2;", "4"}, 6},
      {"energy",
       [this](QString& error) {
         int constant = 0;
         return bench_.SetParTo7008(0, constant, 230, 5, 10, 63, error);
       },
       {"1;", "2;", "0;", "3;", "230;", "05:00;", "0021739;", "10;", "4"}, 4},
  };
  ASSERT_NO_FATAL_FAILURE(Open(true));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    bench_.ForgetWattmeterCalibration();
    TMeterFaults refuse;
    refuse.wrongEchoOf = c.tokens.front();
    emu_.SetWattmeterFaults(refuse);
    QString error;
    EXPECT_FALSE(c.setUp(error));
    EXPECT_EQ(error, QStringLiteral("Принято поврежденное сообщение"));
    emu_.SetWattmeterFaults({});
    ASSERT_TRUE(bench_.SoftReset(error)) << error.toStdString();
    emu_.ClearRecords();
    ASSERT_TRUE(c.setUp(error)) << error.toStdString();
    EXPECT_EQ(Tokens(), c.tokens);
    std::array<double, 6> values{};
    EXPECT_EQ(bench_.ReadWattmeterValues(values.data(), c.values, 30, error), 0) << error.toStdString();
  }
}

TEST_F(CU7009Wattmeter, AClosedPortLeavesTheErrorText) {
  QString error = QStringLiteral("before");
  int constant = 0;
  EXPECT_FALSE(bench_.ExchangeWattmeter("1;", error));
  EXPECT_FALSE(bench_.StartWattmeter(error));
  EXPECT_FALSE(bench_.SetWattmeterControlMode(error));
  EXPECT_FALSE(bench_.SetupWattmeter(9, error, 100, 1));
  EXPECT_FALSE(bench_.SetParTo7008(0, constant, 230, 5, 10, 63, error));
  EXPECT_FALSE(bench_.SoftResetWattmeter(error, false));
  EXPECT_FALSE(bench_.SoftResetWattmeter(error, true));
  EXPECT_FALSE(bench_.HardResetWattmeter(error));
  double value = 0;
  EXPECT_EQ(bench_.ReadWattmeterValues(&value, 1, 30, error), 1);
  EXPECT_EQ(error, QStringLiteral("before"));
}

TEST_F(CU7009Wattmeter, ValueReadsDecodeLittleEndianAndTimeOut) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // A 24-byte answer to a read of six values never completes: code 2 after 60 steps of 500 ms.
  TMeterFaults shortAnswer;
  shortAnswer.shortAnswer = true;
  emu_.SetWattmeterFaults(shortAnswer);
  std::array<double, 6> values{};
  QString error;
  std::int64_t start = Now();
  EXPECT_EQ(bench_.ReadWattmeterValues(values.data(), 6, 30, error), 2);
  EXPECT_EQ(error, QString::fromUtf8(TimeOut));
  EXPECT_EQ(Now() - start, 30000);
  // The first byte never counts: 00 10 27 00 00 is 10000 × 0.0001.
  TMeterFaults silent;
  silent.silent = true;
  emu_.SetWattmeterFaults(silent);
  const std::uint8_t answer[] = {0x00, 0x10, 0x27, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  zovtest::DuringWait([&] { bench_.OnWattmeterReceive(&bench_.Wattmeter, answer, sizeof answer); });
  EXPECT_EQ(bench_.ReadWattmeterValues(values.data(), 2, 30, error), 0);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_NEAR(values[1], 429496.7295, 1e-6);
  // A cancel during the wait: code 1.
  CancelInNextWait();
  EXPECT_EQ(bench_.ReadWattmeterValues(values.data(), 4, 60, error), 1);
  EXPECT_EQ(error, QStringLiteral("Операция отменена пользователем"));
}

TEST_F(CU7009Wattmeter, TheRawSoftResetWritesTwiceEvenWhenCancelled) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  CancelInNextWait();
  EXPECT_TRUE(bench_.SoftResetWattmeter(error, true));
  EXPECT_EQ(Tokens(), (TTokens{"<", "<"}));
  emu_.ClearRecords();
  EXPECT_TRUE(bench_.SoftResetWattmeter(error, false));
  EXPECT_EQ(Tokens(), (TTokens{"<"}));
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("Команда - мягкий сброс ЦУ7008")));
}

}  // namespace

}  // namespace cu7009wattmetertest
