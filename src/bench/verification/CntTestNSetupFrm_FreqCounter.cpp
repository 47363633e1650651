// The frequency counter on its serial port: opening and identification, the set-up with a read-back
// of every setting, one request with its wait for the reply, the receive path and the switch-off.
#include <QCheckBox>

#include "bench/CntTestNSetupFrm.h"
#include "platform/Win1251.h"

namespace {

constexpr std::int32_t CounterBaud = 9600;
constexpr int ReplyPolls = 150;
constexpr int ReplyPollMs = 100;
constexpr int IdentityPauseMs = 2000;
constexpr std::int32_t IdentityLength = 8;
/// The counter type set up here has this character in 7th place of its identity.
constexpr qsizetype TypeCharAt = 6;
constexpr char HandledType = '6';

const QString NoContactText =
    QStringLiteral("Не удалось определить тип частотомера, нет связи с частотомером!");

/// How a set-up step judges the answer to its query.
enum class TCheck { Exact, Prefix, Logged, None };

/// One set-up step: a setting, the pause after it and the query that reads it back (none when the
/// query is empty).
struct TSetupStep {
  QString setting;
  int pauseMs;
  QString query;
  std::int32_t length;
  TCheck check;
  QString expected;
  QString error;
};

std::vector<TSetupStep> SetupSteps(bool input2, bool q92, std::int32_t gateTime) {
  std::vector<TSetupStep> steps;
  if (!input2) {
    steps.push_back({QStringLiteral(":INP:COUP DC\n"), 2000, QStringLiteral(":INP:COUP?\n"), 3,
                     TCheck::Prefix, QStringLiteral("DC"),
                     QStringLiteral("Ошибка установки параметров частотомера(тип входа)!")});
    steps.push_back({QStringLiteral(":INPut1:IMPedance 1000000 OHM\n"), 2000,
                     QStringLiteral(":INPut1:IMPedance?\n"), 12, TCheck::Exact,
                     QStringLiteral("+1.000E+006\n"),
                     QStringLiteral("Ошибка установки параметров частотомера(входное сопротивление)!")});
    steps.push_back({q92 ? QStringLiteral(":SENSe:EVENt1:SLOPe NEGative\n")
                         : QStringLiteral(":SENSe:EVENt1:SLOPe POSitive\n"),
                     2000, QStringLiteral(":SENSe:EVENt1:SLOPe?\n"), 4, TCheck::Exact,
                     q92 ? QStringLiteral("NEG\n") : QStringLiteral("POS\n"),
                     QStringLiteral("Ошибка установки параметров частотомера(фронт синхронизации )!")});
    if (!q92)
      steps.push_back({QStringLiteral(":SENSe:EVENt1:LEVel:ABSolute 0.25V\n"), 2000,
                       QStringLiteral(":SENSe:EVENt1:LEVel:ABSolute?\n"), 11, TCheck::Exact,
                       QStringLiteral("+2.500E-01\n"),
                       QStringLiteral("Ошибка установки параметров частотомера(порог срабатывания)!")});
    steps.push_back({QStringLiteral(":INP:ATT 1\n"), 2000, QStringLiteral(":INP:ATT?\n"), 4, TCheck::Exact,
                     QStringLiteral("+10\n"),
                     QStringLiteral("Ошибка установки параметров частотомера(режим аттенюатора)!")});
  }
  if (input2)
    steps.push_back({QStringLiteral(":SENS:EVEN2:LEV 0.1\n"),
                     2000,
                     QStringLiteral(":SENS:EVEN2:LEV?\n"),
                     5,
                     TCheck::Logged,
                     {},
                     {}});
  else if (q92)
    steps.push_back({QStringLiteral(":SENS:EVEN1:LEV 0.2\n"),
                     2000,
                     QStringLiteral(":SENS:EVEN1:LEV?\n"),
                     5,
                     TCheck::Logged,
                     {},
                     {}});
  const QString input = input2 ? QStringLiteral("2") : QStringLiteral("1");
  steps.push_back({QStringLiteral(":INPut") + input + QStringLiteral(":FILTer ON\n"), 2000,
                   QStringLiteral(":INPut") + input + QStringLiteral(":FILTer?\n"), 2, TCheck::Exact,
                   QStringLiteral("1\n"),
                   QStringLiteral("Ошибка установки параметров частотомера(включение фильтра)!")});
  steps.push_back({QStringLiteral("SENS:FUNC \"FREQ\"") + (input2 ? QStringLiteral(" 2") : QString()) +
                       QStringLiteral("\n"),
                   1000,
                   {},
                   0,
                   TCheck::None,
                   {},
                   {}});
  steps.push_back({QStringLiteral(":ARM:TIM ") + QString::number(gateTime) + QStringLiteral("\n"),
                   2000,
                   QStringLiteral(":ARM:TIM?\n"),
                   12,
                   TCheck::None,
                   {},
                   {}});
  return steps;
}

}  // namespace

bool TCntTestNSetupForm::ConnectFrequencyCounter(bool input2) {
  FrequencyCounterDriver.SetActive(false);
  FrequencyCounterDriver.SetPortNumber(FreqCounterPort);
  FrequencyCounterDriver.SetSpeedIndex(ZVCOM::BaudToSpeedIndex(CounterBaud));
  FrequencyCounterReady = false;

  FrequencyCounterDriver.Log().SetFileName(QStringLiteral("Log\\FrequencyCounter.txt"));
  FrequencyCounterDriver.OnReceive = [this](ZVCOM::TComDriver*, const std::uint8_t* bytes,
                                            std::int32_t count) { FrequencyCounterReceived(bytes, count); };
  CounterReplyComplete = true;
  FrequencyCounterDriver.Log().SetActive(CUDebugCheckBox->isChecked());

  if (!FrequencyCounterDriver.SetActive(true)) {
    AddLog(QStringLiteral("Не удалось открыть СОМ порт частотомера!"), false, clWindowText);
    return false;
  }
  QString reply;
  // The first request wakes the counter's interface; only the second one's answer is read.
  if (!QueryFrequencyCounter(QStringLiteral("*IDN?\n"), reply, false)) {
    FrequencyCounterDriver.SetActive(false);
    AddLog(NoContactText, false, clWindowText);
    return false;
  }
  Delay(IdentityPauseMs);
  CounterReplyLength = IdentityLength;
  if (!QueryFrequencyCounter(QStringLiteral("*IDN?\n"), reply, true)) {
    FrequencyCounterDriver.SetActive(false);
    AddLog(NoContactText, false, clWindowText);
    return false;
  }
  if (reply.size() > TypeCharAt && reply[TypeCharAt] == QLatin1Char(HandledType))
    ConfigureFrequencyCounter(input2);
  return true;
}

bool TCntTestNSetupForm::ConfigureFrequencyCounter(bool input2) {
  for (const TSetupStep& step : SetupSteps(input2, IsSeriesQ92, FreqCounterGateTime)) {
    QString reply;
    const bool sent = QueryFrequencyCounter(step.setting, reply, false);
    if (sent) Delay(step.pauseMs);
    bool answered = sent;
    if (sent && !step.query.isEmpty()) {
      CounterReplyLength = step.length;
      answered = QueryFrequencyCounter(step.query, reply, true);
    }
    if (!answered) {
      // Only the first step says why; the others end quietly, as the counter has answered before.
      if (step.check == TCheck::Prefix) AddLog(step.error, false, clWindowText);
      FrequencyCounterDriver.SetActive(false);
      return false;
    }
    if (step.query.isEmpty()) continue;
    bool took = true;
    if (step.check == TCheck::Exact)
      took = reply == step.expected;
    else if (step.check == TCheck::Prefix)
      took = reply.startsWith(step.expected);
    else if (step.check == TCheck::Logged)
      AddLog(reply, false, clWindowText);
    if (!took) {
      FrequencyCounterDriver.SetActive(false);
      AddLog(step.error, false, clWindowText);
      return false;
    }
  }
  FrequencyCounterReady = true;
  return true;
}

bool TCntTestNSetupForm::QueryFrequencyCounter(const QString& command, QString& reply, bool wait) {
  if (!FrequencyCounterDriver.Active()) return false;
  CounterReply.clear();
  CounterReplyComplete = false;
  QByteArray bytes = EncodeWin1251(command);
  ZVCOM::TData message(reinterpret_cast<std::uint8_t*>(bytes.data()), std::int32_t(bytes.size()));
  if (FrequencyCounterDriver.Send(message) != ZVCOM::eOk) {
    // No request is open: what the counter might still say is not an answer.
    CounterReplyComplete = true;
    reply = QStringLiteral("Неудачная отправка к частотомеру: ") + command;
    AddLog(reply, false, clWindowText);
    return false;
  }
  AddLog(QStringLiteral("Отправили к частотомеру: ") + command, false, clWindowText);
  if (!wait) return true;

  QString unused;
  for (int poll = 0; poll < ReplyPolls; ++poll) {
    DelayOrCancel(ReplyPollMs, unused);
    AddLog(QStringLiteral("TEST") + command, false, clWindowText);
    if (CounterReplyComplete) break;
  }
  if (!CounterReplyComplete) {
    CounterReplyComplete = true;
    reply = QStringLiteral("Вышел таймаут ожидания ответа от частотомера");
    AddLog(reply, false, clWindowText);
    return false;
  }
  reply = DecodeWin1251(CounterReply);
  AddLog(QStringLiteral("Принято от частотомера : ") + reply, false, clWindowText);
  return true;
}

void TCntTestNSetupForm::FrequencyCounterReceived(const std::uint8_t* bytes, std::int32_t count) {
  if (CounterReplyComplete || count <= 0) return;
  CounterReply.append(reinterpret_cast<const char*>(bytes), count);
  AddLog(QStringLiteral("Приняли данные"), false, clWindowText);
  const QString held = QString::number(CounterReply.size());
  AddLog(held, false, clWindowText);
  AddLog(held, false, clWindowText);
  if (CounterReply.size() >= CounterReplyLength) CounterReplyComplete = true;
}

void TCntTestNSetupForm::CloseFrequencyCounter() {
  FrequencyCounterDriver.SetActive(false);
  FrequencyCounterReady = false;
}
