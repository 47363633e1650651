// The ЦУ7006 source command against the emulated source: field texts, refusals of values that do
// not fit their slot, the stop before a voltage change, the DTR framing and pauses of each field,
// and the angle of a test point.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "CU7009Kit.h"
#include "platform/NumberText.h"

namespace cu7009sourcetest {

namespace {

using cu7009test::TCU7009Test;

/// The arguments of one source command, with a plain command's values by default.
struct TCommand {
  int number = 0;
  std::uint8_t mask = 63;
  double volts = 57.7;
  double amps = 5;
  double angle = 0;
  char mode = '0';
  int first = 1, second = 1, third = 1;
  double last = 1;
};

bool Send(TCU7009& bench, const TCommand& c, QString& error) {
  return bench.SendSourceCommand(c.number, c.mask, false, c.volts, c.amps, 50, c.angle, '1', c.mode, c.first,
                                 c.second, c.third, c.last, error);
}

TEST_F(TCU7009Test, TheStopAndTheVoltageCurrentCommandArriveByteExact) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  ASSERT_TRUE(bench_.SetVoltageCurrent(9, 63, 100, 1, 0, error)) << error.toStdString();
  const std::int64_t before = Now();
  ASSERT_TRUE(bench_.StopSource(error)) << error.toStdString();
  EXPECT_GE(Now() - before, 8000);
  EXPECT_EQ(bench_.LastVoltage(), 0);
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "00" "111111" "0" "100.0" "1.0000" "50.00" "0.000" "1" "0" "0360000" "000001" "00001" "0001",
                            "00" "111111" "0" "57.70" "10.000" "50.00" "0.000" "0" "0" "0000001" "100000" "00100" "0001"}));
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("Команда - Стоп ИФМ")));
}

TEST_F(TCU7009Test, EachFieldHasTheTextOfItsSlot) {
  struct TCase {
    const char* what;
    TCommand command;
    std::size_t at;
    std::string text;
  };
  const auto with = [](auto change) {
    TCommand c;
    change(c);
    return c;
  };
  const TCase cases[] = {
      {"U 99.99", with([](TCommand& c) { c.volts = 99.99; }), 9, "99.99"},
      {"U 100", with([](TCommand& c) { c.volts = 100; }), 9, "100.0"},
      {"I 0.0001", with([](TCommand& c) { c.amps = 0.0001; }), 14, "0.0001"},
      {"I 10", with([](TCommand& c) { c.amps = 10; }), 14, "10.000"},
      {"I 100", with([](TCommand& c) { c.amps = 100; }), 14, "100.00"},
      {"angle 0", with([](TCommand& c) { c.angle = 0; }), 25, "0.000"},
      {"angle 90", with([](TCommand& c) { c.angle = 90; }), 25, "90.00"},
      {"angle 270", with([](TCommand& c) { c.angle = 270; }), 25, "270.0"},
      {"angle 360", with([](TCommand& c) { c.angle = 360; }), 25, "360.0"},
      {"last 1 with '0'", with([](TCommand& c) { c.last = 1; c.mode = '0'; }), 50, "0001"},
      {"last 1 with '1'", with([](TCommand& c) { c.last = 1; c.mode = '1'; }), 50, "1.00"},
      {"last 59.9 with '3'", with([](TCommand& c) { c.last = 59.9; c.mode = '3'; }), 50, "0059"},
      {"command 5", with([](TCommand& c) { c.number = 5; }), 0, "05"},
      {"command 17", with([](TCommand& c) { c.number = 17; }), 0, "17"},
      {"I 0 with mask 63", with([](TCommand& c) { c.amps = 0; c.mask = 63; }), 2, "111000"},
      {"counts", with([](TCommand& c) { c.first = 21739; c.second = 1600; c.third = 10; }), 32, "002173900160000010"},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const TCase& c : cases) {
    QString error;
    EXPECT_TRUE(Send(bench_, c.command, error)) << c.what << ": " << error.toStdString();
  }
  const std::vector<std::string> received = Commands();
  ASSERT_EQ(received.size(), std::size(cases));
  for (std::size_t i = 0; i < received.size(); ++i)
    EXPECT_EQ(received[i].substr(cases[i].at, cases[i].text.size()), cases[i].text) << cases[i].what;
  const QString log = LogText(QStringLiteral("CU7009"));
  EXPECT_TRUE(log.contains(QStringLiteral("Попытка установить нулевой ток с фазами, PhaseMask = 63")));
  EXPECT_TRUE(log.contains(QStringLiteral("Отключаем токовые фазы, PhaseMask = 7")));
}

TEST_F(TCU7009Test, AValueThatDoesNotFitItsSlotSendsNothing) {
  struct TCase {
    const char* what;
    TCommand command;
    const char* text;
  };
  const auto with = [](auto change) {
    TCommand c;
    change(c);
    return c;
  };
  const TCase cases[] = {
      {"U 1000", with([](TCommand& c) { c.volts = 1000; }), "1000.0"},
      {"U 5 (narrow)", with([](TCommand& c) { c.volts = 5; }), "5.00"},
      {"I 1000", with([](TCommand& c) { c.amps = 1000; }), "1000.00"},
      {"angle 1000", with([](TCommand& c) { c.angle = 1000; }), "1000.0"},
      {"10.00 with '1'", with([](TCommand& c) { c.last = 10; c.mode = '1'; }), "10.00"},
      {"first count of 8 digits", with([](TCommand& c) { c.first = 12345678; }), "12345678"},
      {"command 100", with([](TCommand& c) { c.number = 100; }), "100"},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  const QStringList marksBefore = SourceLineMarks();
  for (const TCase& c : cases) {
    QString error;
    EXPECT_FALSE(Send(bench_, c.command, error)) << c.what;
    EXPECT_EQ(error, TCU7009::FieldDoesNotFitText + QLatin1String(c.text)) << c.what;
  }
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(SourceLineMarks(), marksBefore);  // not even DTR moved
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(TCU7009::FieldDoesNotFitText + QStringLiteral("1000.0")));
}

TEST_F(TCU7009Test, AVoltageChangeStopsTheOlderSourceFirst) {
  struct TStep {
    bool newSource;
    double volts;
  };
  struct TCase {
    const char* what;
    std::vector<TStep> steps;
    std::vector<std::string> energies;  // the energy character of each command received
  };
  const TCase cases[] = {
      {"57.7 then 57.700001", {{false, 57.7}, {false, 57.700001}}, {"1", "1"}},
      {"57.7 then 230", {{false, 57.7}, {false, 230}}, {"1", "0", "1"}},
      {"the new source never stops, the voltage stored before still counts",
       {{false, 57.7}, {true, 230}, {false, 230}},
       {"1", "1", "0", "1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Open());
    QString noError;
    bench_.Prepare(noError);
    for (const TStep& step : c.steps) {
      bench_.SetNewSource(step.newSource);
      QString error;
      ASSERT_TRUE(bench_.SetVoltageCurrent(9, 63, step.volts, 1, 0, error)) << error.toStdString();
      EXPECT_EQ(bench_.LastVoltage(), step.newSource ? 57.7 : step.volts);
    }
    std::vector<std::string> energies;
    for (const std::string& command : Commands()) energies.push_back(command.substr(30, 1));
    EXPECT_EQ(energies, c.energies);
    bench_.Deactivate(noError);
  }
}

TEST_F(TCU7009Test, TheStopWaitsEightSecondsAndACancelKeepsTheVoltage) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  ASSERT_TRUE(bench_.SetVoltageCurrent(9, 63, 57.7, 1, 0, error));
  const std::int64_t before = Now();
  ASSERT_TRUE(bench_.SetVoltageCurrent(9, 63, 230, 1, 0, error));
  EXPECT_GE(Now() - before, 8000);
  CancelInNextWait();
  EXPECT_FALSE(bench_.StopSource(error));
  EXPECT_EQ(error, QStringLiteral("Операция отменена пользователем"));
  EXPECT_EQ(bench_.LastVoltage(), 230);  // the next output command stops again
}

TEST_F(TCU7009Test, EveryFieldIsFramedByDtrWithItsPauses) {
  struct TCase {
    bool newSource;
    std::vector<std::int64_t> sleepsPerField;
  };
  const TCase cases[] = {{false, {30, 35}}, {true, {30}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.newSource ? "new source" : "older source");
    ASSERT_NO_FATAL_FAILURE(Open(c.newSource));
    const qsizetype before = SourceLineMarks().size();
    QString error;
    ASSERT_TRUE(bench_.SetVoltageCurrent(9, 63, 100, 1, 0, error)) << error.toStdString();
    const QStringList marks = SourceLineMarks().mid(before);
    const int widths[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 6, 5, 5, 1, 1, 7, 6, 5, 4};
    QStringList expected;
    std::vector<std::int64_t> sleeps;
    for (int width : widths) {
      expected << QStringLiteral("OFF") << QStringLiteral("SEND %1").arg(width) << QStringLiteral("ON");
      sleeps.insert(sleeps.end(), c.sleepsPerField.begin(), c.sleepsPerField.end());
    }
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(clock_.Sleeps(), sleeps);
    QString noError;
    bench_.Deactivate(noError);
  }
}

TEST_F(TCU7009Test, AClosedSourcePortFailsWithoutATextAndLogsTheStop) {
  bench_.Log.SetActive(true);
  bench_.Com.Log().SetActive(true);
  QString error = QStringLiteral("before");
  EXPECT_FALSE(bench_.StopSource(error));
  EXPECT_FALSE(bench_.SetVoltageCurrent(9, 63, 100, 1, 0, error));
  EXPECT_EQ(error, QStringLiteral("before"));
  EXPECT_TRUE(LogText(QStringLiteral("CU7006")).contains(QStringLiteral("Ком порт не активен!")));
}

TEST_F(TCU7009Test, AFieldWhoseWriteDoesNotCompleteEndsTheCommand) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The source stops reading and the line toward it is filled: the next write cannot finish.
  zovemu::TCu7009Emulator::TSourceFaults deaf;
  deaf.deaf = true;
  emu_.SetSourceFaults(deaf);
  const int filler = ::open(emu_.SourcePath().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  // The terminal layer moves bytes on behind the writer's back (a kernel worker, on real time):
  // fill until it stays full.
  const std::string block(4096, 'x');
  for (int fullRounds = 0; fullRounds < 3;) {
    bool wrote = false;
    while (::write(filler, block.data(), 1) > 0) wrote = true;
    ASSERT_EQ(errno, EAGAIN);
    fullRounds = wrote ? 0 : fullRounds + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const qsizetype before = SourceLineMarks().size();
  stuckWriteExpected_ = true;
  QString error = QStringLiteral("before");
  const std::int64_t start = Now();
  EXPECT_FALSE(bench_.SetVoltageCurrent(9, 63, 100, 1, 0, error));
  EXPECT_GE(Now() - start, TSendDrv::SendLimitMs);
  EXPECT_EQ(error, QStringLiteral("before"));
  // The first field went to the sender and nothing after it; DTR stayed low.
  const QStringList marks = SourceLineMarks().mid(before);
  EXPECT_EQ(marks.count(QStringLiteral("OFF")), 1) << marks.join(' ').toStdString();
  EXPECT_EQ(marks.count(QStringLiteral("ON")), 0) << marks.join(' ').toStdString();
  EXPECT_EQ(LogText(QStringLiteral("CU7009")).count(QStringLiteral("Отправили к ЦУ7006")), 0);
  EXPECT_TRUE(LogText(QStringLiteral("CU7006")).contains(QStringLiteral("Write timeout")));
  emu_.SetSourceFaults({});
  ::close(filler);
  Settle();
  stuckWriteExpected_ = false;
}

TEST(CU7009AngleTest, TheAngleOfATestPointFollowsItsKindAndLoad) {
  struct TCase {
    int kind;
    double factor;
    int load;
    double angle;
  };
  const TCase cases[] = {
      {0, 0.5, 1, 0},      {4, 0.5, 1, 0},      {1, 0.5, 1, 180},   {5, 0.5, 1, 180},    {2, 0.5, 1, 90},
      {6, 0.5, 1, 90},     {3, 0.5, 1, 270},    {7, 0.5, 1, 270},   {8, 0.5, 1, 0},      {9, 0.5, 1, 0},
      {14, 0.5, 1, 0},     {19, 0.5, 1, 0},     {10, 0.5, 1, 60},   {10, 0.5, 2, 300},   {10, 0.5, 0, 0},
      {10, 0.9995, 1, 0},  {10, -0.5, 1, 0},    {10, 1.5, 1, 0},    {11, 0.5, 1, 240},   {11, -0.5, 2, 120},
      {11, -0.5, 1, 240},  {11, -0.9995, 1, 180}, {11, -1.5, 1, 180}, {11, -0.5, 0, 180}, {12, 0.5, 1, 30},
      {12, 0.5, 2, 150},   {12, 0.5, 0, 90},    {12, -0.5, 1, 90},  {13, -0.5, 2, 330},  {13, -0.5, 1, 210},
      {13, 0.5, 1, 210},   {13, -0.5, 0, 270},  {10, 0.8, 1, 36.9}, {12, 0.8, 1, 53.1},
      // A reverse kind takes its factor by magnitude: written positive it sets the same point.
      {11, 0.5, 2, 120},   {13, 0.5, 2, 330},   {11, 0.8, 2, 143.1}, {11, 0.9995, 1, 180}, {13, 1, 2, 270},
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(TCU7009::AngleFromPowerFactor(c.factor, c.kind, c.load), c.angle, 1e-9)
        << "kind " << c.kind << " pf " << c.factor << " load " << c.load;
}

TEST(CU7009FormatTest, NumbersUseThePointWhateverTheSeparator) {
  const QChar previous = DecimalSeparator();
  SetDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(TCU7009::FormatFixedDot(2, 57.7), QStringLiteral("57.70"));
  EXPECT_EQ(TCU7009::FormatFixedDot(1, 230), QStringLiteral("230.0"));
  EXPECT_EQ(TCU7009::FormatFixedDot(4, 5), QStringLiteral("5.0000"));
  EXPECT_EQ(TCU7009::FormatFixedDot(1, -1.5), QStringLiteral("-1.5"));
  SetDecimalSeparator(previous);
}

}  // namespace

}  // namespace cu7009sourcetest
