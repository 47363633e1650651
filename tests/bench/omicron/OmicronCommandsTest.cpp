// The command interpreter of the OMICRON scripts against the simulated test set: each command's
// dispatch and result, the wait of "sleep(" with its status polls and its Cancel, the operator's
// confirmation, and the refusal of malformed lines before anything of them is sent.
#include <gtest/gtest.h>

#include <QTimer>

#include "OmicronScriptKit.h"

namespace omicroncommandstest {

namespace {

using omicronscripttest::TOmicronScriptForm;

class OmicronCommands : public TOmicronScriptForm {};

/// The pause that ends each pass of the script's wait.
constexpr std::int64_t PassMs = 2;

TEST_F(OmicronCommands, MalformedLinesAreRefusedAndSendNothing) {
  const QString longLine = QStringLiteral("amp:") + QString(997, u'x');
  struct TCase {
    QString line;
    QString reason;  // the start of it
  };
  const TCase cases[] = {
      {QStringLiteral("amp:x\x01"), "управляющий символ в строке"},
      {QStringLiteral("amp:x\r"), "управляющий символ в строке"},
      {longLine, "строка длиннее 1000 символов"},
      {" sleep(10)", "команда sleep( не в начале строки"},
      {"x set_verification_time(5)", "команда set_verification_time( не в начале строки"},
      {"x nominal(u:1)", "команда nominal( не в начале строки"},
      {"sleep(10", "нет закрывающей скобки в конце строки"},
      {"sleep(10) x", "нет закрывающей скобки в конце строки"},
      {"idMetodology(abc", "нет закрывающей скобки в конце строки"},
      {"sleep()", "не задано время ожидания"},
      {"sleep(  )", "не задано время ожидания"},
      {"sleep(-5)", "отрицательное время ожидания"},
      {"sleep(abc)", "значение \"abc\" не число"},
      {"sleep(inf)", "значение \"inf\" не число"},
      {"sleep(1,2)", "время ожидания задано не одним числом"},
      {"sleep(1.5)", "время ожидания не целое число"},
      {"sleep(1e3)", "время ожидания не целое число"},
      {"sleep(3000000000)", ""},  // outside int32: the reason is the value reader's
  };
  for (const TCase& c : cases) {
    Form.LogsMemo->clear();
    Sim("record-clear");
    EXPECT_EQ(Form.ExecuteScriptLine(c.line), -5) << c.line.toStdString();
    const QString shown = c.line.size() > 1000 ? c.line.left(1000) : c.line;
    ASSERT_EQ(RedLines().size(), 1) << c.line.toStdString();
    const QString red = RedLines().front();
    EXPECT_TRUE(red.startsWith(QStringLiteral("Строка скрипта отклонена: ") + c.reason)) << red.toStdString();
    if (!c.line.contains(u'\r')) {
      EXPECT_TRUE(red.endsWith(QStringLiteral(": ") + shown)) << red.toStdString();
    }
    EXPECT_TRUE(Commands().isEmpty()) << c.line.toStdString();
  }
  // The longest line allowed is no refusal.
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("amp:def(") + QString(991, u'1') + u')'), 0);
}

TEST_F(OmicronCommands, UnknownAndBlankLinesDoNothing) {
  struct TCase {
    QString line;
    QStringList red;
  };
  const TCase cases[] = {
      {"   ", {}},
      {"\t", {}},
      {"sleeep(10)", {"Строка скрипта не распознана: sleeep(10)"}},
  };
  for (const TCase& c : cases) {
    Form.LogsMemo->clear();
    Sim("record-clear");
    EXPECT_EQ(Form.ExecuteScriptLine(c.line), 0);
    EXPECT_EQ(RedLines(), c.red);
    EXPECT_TRUE(Commands().isEmpty());
  }
}

TEST_F(OmicronCommands, AmpLinesGoToTheTestSetAsWritten) {
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("amp:def(1)")), 0);
  EXPECT_EQ(Commands(), QStringList{"amp:def(1)"});
  EXPECT_EQ(LogLines(), (QStringList{"amp:def(1)", "1;"}));

  Form.LogsMemo->clear();
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("amp:bogus")), -1);
  EXPECT_EQ(LogLines(), QStringList{"amp:bogus"}) << "no reply of a failed command";
}

TEST_F(OmicronCommands, SleepWaitsItsTimePollingTheStatus) {
  struct TCase {
    QString line;
    std::int64_t ms;
  };
  const TCase cases[] = {{"sleep(200)", 200}, {"sleep(0)", 0}, {"sleep(100) ", 100}};
  for (const TCase& c : cases) {
    Form.LogsMemo->clear();
    Sim("record-clear");
    const std::int64_t start = Clock.SteadyMs();
    EXPECT_EQ(Form.ExecuteScriptLine(c.line), 0);
    // Passes of one pause each until the time is over: the clock moves only to the pauses' ends, so
    // the wait ends with the first pass past the time asked.
    EXPECT_EQ(Clock.SteadyMs() - start, c.ms + PassMs);
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Ждем %1 мc.").arg(c.ms)});
    // The budget of N - 2 shrinks by 2 per poll: a poll on most passes, never more than (N - 1) / 2.
    const qsizetype polls = Commands().filter(QStringLiteral("sys:status?(2)")).size();
    EXPECT_LE(polls, std::max<std::int64_t>(0, (c.ms - 1) / 2));
    EXPECT_GE(polls, c.ms >= 4 ? 1 : 0);
  }
}

TEST_F(OmicronCommands, CancelOrALastingOverloadEndsASleepAtOnce) {
  // The operator's Cancel of the bench wait: the line stops within one pause.
  QTimer::singleShot(0, &Form, [this] { Form.ActiveBench()->CancelWait(); });
  Sim("record-clear");
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("sleep(60000)")), -5);
  EXPECT_EQ(Commands().filter(QStringLiteral("sys:status?(2)")).size(), 1) << "one pass, one pause";
  EXPECT_TRUE(Form.RunCancelled);

  // An overload that lasts: its box comes after 3 s, and Cancel there stops the wait.
  Form.RunCancelled = false;
  Sim("status 3 1");
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Cancel);
  const std::int64_t second = Clock.SteadyMs();
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("sleep(60000)")), -5);
  // The overload is first seen at the first pass; the box comes at the first status check more than
  // 3 s after it, one pass after the 3 s.
  EXPECT_EQ(Clock.SteadyMs() - second, 3000 + PassMs);
  EXPECT_FALSE(Form.RunCancelled);
}

TEST_F(OmicronCommands, UserConfirmationShowsTheTextThenChecksTheStatus) {
  struct TCase {
    QString line;
    QString text;
  };
  const TCase cases[] = {
      {"user_acc(Подключите счетчики) ", "Подключите счетчики"},
      {"user_acc(без скобки", "без скобки"},
      {"  user_acc()", ""},
  };
  for (const TCase& c : cases) {
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    Sim("record-clear");
    EXPECT_EQ(Form.ExecuteScriptLine(c.line), 0);
    ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
    const zovtest::TPromptRecord box = zovtest::Prompts().Boxes().front();
    EXPECT_EQ(box.caption, QStringLiteral("Ожидаю подтверждение пользователя"));
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.icon, TPromptIcon::Warning);
    EXPECT_EQ(box.buttons, TPromptButtons::Ok);
    EXPECT_EQ(Commands().size(), 5) << "then the five status queries";
  }
}

TEST_F(OmicronCommands, ChecksOfNoKindStopTheScript) {
  for (const char* line : {"check( f)", "check(x)", "check(cal_other)", "check()", "check"}) {
    Sim("record-clear");
    EXPECT_EQ(Form.ExecuteScriptLine(QString::fromLatin1(line)), QString::fromLatin1(line) == "check" ? 0 : -5)
        << line;
  }
  // A stop by the status check comes before the check itself.
  Sim("fail sys:status?(2)");
  for (int i = 0; i < 2; ++i) Form.CheckOmicronStatus();
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("check(f)")), -5);
}

TEST_F(OmicronCommands, CurrDataTriesThreeTimesWithAStatusCheckAfterEach) {
  // A meter on a line that cannot be opened fails every attempt: the script goes on.
  auto channel = std::make_unique<TChannelZovSc>();
  channel->Driver.SetComPort(250);
  Omikron()->BoundMeters.push_back(channel->AddMeter(5));
  Channels.Channels.push_back(std::move(channel));
  Form.MeterPowerReadings.assign(1, {});
  Form.MeterApparentPowerReadings.assign(1, {});
  Form.MeterVoltageReadings.assign(1, {});
  Form.MeterCurrentReadings.assign(1, {});
  Form.MeterFrequencyReadings.assign(1, {});
  Form.MeterTotalPowerReadings.assign(1, {});
  Form.MeterReadingsValid.assign(1, {});
  for (int attempt = 0; attempt < 3; ++attempt) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  Sim("record-clear");
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("curr_data")), 0);
  EXPECT_EQ(Commands().filter(QStringLiteral("sys:status?(2)")).size(), 3);
}

TEST_F(OmicronCommands, DataCommandsTakeTheLineWithoutItsTrailingBlanks) {
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("idMetodology(42) ")), 0);
  EXPECT_EQ(Form.MethodologyId, QStringLiteral("42"));
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("verificationProcedure(МП 1)")), 0);
  EXPECT_EQ(Form.VerificationDocument, QStringLiteral("МП 1"));
  EXPECT_EQ(Form.ExecuteScriptLine(QStringLiteral("frequency_counter_configuration(7, 10)\t")), 0);
  EXPECT_EQ(Form.FreqCounterPort, 7);
  EXPECT_EQ(Form.FreqCounterGateTime, 10);
}

}  // namespace

}  // namespace omicroncommandstest
