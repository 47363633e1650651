// The command interpreter of the OMICRON scripts: every command line is recognised by its keyword,
// checked for form and turned into test-set commands, a wait, a check of the meters or a setting
// kept for later lines. A malformed line is refused before anything of it reaches the test set.
#include <algorithm>
#include <optional>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "bench/omicron/OmicronScriptText.h"
#include "model/CUManage.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

namespace {

/// How the interpreter handles a line.
enum class TCommand {
  Set,
  Amp,
  Sleep,
  Nominal,
  Check,
  Accuracy,
  CurrData,
  UserAcc,
  SetModbus,
  FrequencyCounter,
  VerificationTime,
  Methodology,
  VerificationDocument,
  RegistrationNumber,
  Q92ClockRelay,
};

struct TKeyword {
  const char16_t* text;
  TCommand command;
  /// The arguments are taken from a fixed position: the keyword must open the line.
  bool atStart;
  /// The arguments end the line: its last character (blanks aside) must be ")". The commands that
  /// read their own values check that themselves.
  bool closes;
};

// In the order of recognition: the first keyword the line holds decides.
const TKeyword Keywords[] = {
    {u"set(", TCommand::Set, true, false},
    {u"amp:", TCommand::Amp, false, false},
    {u"sleep(", TCommand::Sleep, true, true},
    {u"nominal(", TCommand::Nominal, true, false},
    {u"check(", TCommand::Check, false, false},
    {u"accuracy(", TCommand::Accuracy, false, false},
    {u"curr_data", TCommand::CurrData, false, false},
    {u"user_acc(", TCommand::UserAcc, false, false},
    {u"set_modbus(", TCommand::SetModbus, true, true},
    {u"frequency_counter_configuration(", TCommand::FrequencyCounter, true, true},
    {u"set_verification_time(", TCommand::VerificationTime, true, true},
    {u"idMetodology(", TCommand::Methodology, true, true},
    {u"verificationProcedure(", TCommand::VerificationDocument, true, true},
    {u"numberStateRegister(", TCommand::RegistrationNumber, true, true},
    {u"set_q92_verification_time(", TCommand::Q92ClockRelay, true, true},
};

constexpr qsizetype MaxScriptLineLength = 1000;
constexpr int CurrDataAttempts = 3;
/// Every pass of a wait ends with this pause, so that the wait neither spins nor freezes the window.
constexpr int WaitPassMs = 2;
/// The longest wait a script can ask for.
constexpr double MaxSleepMs = 24.0 * 3600.0 * 1000.0;

const TKeyword* KeywordOf(const QString& line) {
  for (const TKeyword& keyword : Keywords)
    if (line.contains(QStringView(keyword.text))) return &keyword;
  return nullptr;
}

bool HasControlCharacterBesidesTab(const QString& line) {
  return std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 32 && c != u'\t'; });
}

/// The reason why the "sleep(" line's time is unusable; empty when it is usable.
QString SleepRefusal(const QString& line) {
  const QString inner = omicronscript::TrimTrailingBlanks(line).chopped(1).mid(6);
  if (omicronscript::IsBlank(inner)) return QStringLiteral("не задано время ожидания");
  std::vector<std::optional<double>> values;
  if (inner.contains(u',')) return QStringLiteral("время ожидания задано не одним числом");
  const QString refusal = omicronscript::ReadValues(inner, 1, omicronscript::TValueKind::Int32, values);
  if (!refusal.isEmpty()) return refusal;
  if (values.empty() || !values[0] || *values[0] < 0) return QStringLiteral("отрицательное время ожидания");
  // The wait reads the leading digits: a fraction or an exponent would wait another time than written.
  double written = 0;
  if (!TryParseNumber(inner, written) || written != static_cast<double>(AsciiToLong(inner)))
    return QStringLiteral("время ожидания не целое число");
  return {};
}

}  // namespace

int TCntTestNSetupForm::RejectScriptLine(const QString& reason, const QString& line) {
  LogError(QStringLiteral("Строка скрипта отклонена: ") + reason + QStringLiteral(": ") + line, true);
  return -5;
}

int TCntTestNSetupForm::ExecuteScriptLine(const QString& line) {
  if (line.size() > MaxScriptLineLength)
    return RejectScriptLine(QStringLiteral("строка длиннее 1000 символов"), line.left(MaxScriptLineLength));
  if (HasControlCharacterBesidesTab(line))
    return RejectScriptLine(QStringLiteral("управляющий символ в строке"), line);
  const TKeyword* keyword = KeywordOf(line);
  if (keyword == nullptr) {
    if (!omicronscript::IsBlank(line)) LogError(QStringLiteral("Строка скрипта не распознана: ") + line, false);
    return 0;
  }
  const QString text = QString::fromUtf16(keyword->text);
  if (keyword->atStart && !line.startsWith(text))
    return RejectScriptLine(QStringLiteral("команда ") + text + QStringLiteral(" не в начале строки"), line);
  // The commands that cut the closing parenthesis off take the line without its trailing blanks.
  const QString closed = omicronscript::TrimTrailingBlanks(line);
  if (keyword->closes && (!closed.endsWith(u')') || closed.size() <= text.size()))
    return RejectScriptLine(QStringLiteral("нет закрывающей скобки в конце строки"), line);

  switch (keyword->command) {
    case TCommand::Set:
      return SetOmicronOutputs(line);
    case TCommand::Amp: {
      AddLog(line, false, clWindowText);
      QString reply;
      if (!SendOmicronCommand(line, &reply)) return -1;
      AddLog(reply, false, clWindowText);
      return 0;
    }
    case TCommand::Sleep: {
      const QString refusal = SleepRefusal(line);
      if (!refusal.isEmpty()) return RejectScriptLine(refusal, line);
      return ScriptSleep(line.mid(text.size()), true) ? 0 : -5;
    }
    case TCommand::Nominal:
      return SetNominalValues(line.mid(text.size()));
    case TCommand::Check:
      if (!CheckOmicronStatus()) return -5;
      return RunScriptCheck(line) ? 0 : -5;
    case TCommand::Accuracy:
      return SetAccuracyLimits(line);
    case TCommand::CurrData:
      for (int attempt = 1; attempt <= CurrDataAttempts; ++attempt) {
        const int result = ReadMetersCurrentData(0);
        if (result == -2) {
          AddLog(QString(51, u'-'), false, clWindowText);
          return -5;
        }
        if (!CheckOmicronStatus()) return -5;
        if (result == 0) return 0;
      }
      return 0;
    case TCommand::UserAcc:
      WaitUserConfirmation(line);
      return CheckOmicronStatus() ? 0 : -5;
    case TCommand::SetModbus:
      SetModbusRelay(closed);
      return 0;
    case TCommand::FrequencyCounter:
      ParseFrequencyCounterConfig(closed, false);
      return 0;
    case TCommand::VerificationTime:
      SetVerificationTime(closed);
      return 0;
    case TCommand::Methodology:
      SetMethodologyId(closed);
      return 0;
    case TCommand::VerificationDocument:
      SetVerificationDocument(closed);
      return 0;
    case TCommand::RegistrationNumber:
      LogInstrumentRegistrationNumber(closed);
      return 0;
    case TCommand::Q92ClockRelay:
      SetQ92ClockRelay(closed);
      return 0;
  }
  return 0;
}

bool TCntTestNSetupForm::ScriptSleep(const QString& text, bool logIt) {
  const qsizetype close = text.indexOf(u')');
  // A negative time would never end the wait: it counts as none.
  const std::int32_t asked = std::max<std::int32_t>(0, AsciiToLong(close < 0 ? text : text.left(close)));
  if (logIt) AddLog(QStringLiteral("Ждем ") + QString::number(asked) + QStringLiteral(" мc."), false, clWindowText);
  const auto span = static_cast<std::int64_t>(std::min(static_cast<double>(asked), MaxSleepMs));

  // The status is polled while the budget lasts: it shrinks by 2 per poll and is measured against
  // the whole seconds since the last mark, as the test sets' scripts were timed with.
  const std::int64_t start = Clock().SteadyMs();
  std::int64_t now = start;
  std::int64_t mark = start;
  std::int64_t budget = span - 2;
  TCUManage* bench = ActiveBench();
  while (now - start <= span) {
    const std::int64_t whole = (now - mark) / 1000;
    if (whole > 0) mark = now;
    if (budget > whole) {
      budget -= 2;
      if (!CheckOmicronStatus()) return false;
    }
    const TCUManage::TWaitEnd paused = bench ? bench->Pause(WaitPassMs)
                                       : Delay(WaitPassMs) ? TCUManage::TWaitEnd::TimedOut
                                                           : TCUManage::TWaitEnd::Interrupted;
    if (paused != TCUManage::TWaitEnd::TimedOut) {
      // The run ends here; the log says why, the operator's cancel or a wait ended from outside.
      RunCancelled = true;
      if (bench != nullptr) LogError(EarlyEndLine(paused == TCUManage::TWaitEnd::Cancelled), true);
      return false;
    }
    now = Clock().SteadyMs();
  }
  return true;
}

bool TCntTestNSetupForm::RunScriptCheck(const QString& line) {
  const int selector = PhasePowerCheckMode(line);
  const qsizetype open = line.indexOf(u'(');
  const QString argument = open < 0 ? QString() : line.mid(open + 1);
  if (argument.isEmpty()) return false;
  switch (argument[0].unicode()) {
    case u'f':
      CheckFrequency();
      return true;
    case u'S':
      CheckFullPower();
      return true;
    case u'c':
      if (argument.contains(QStringLiteral("cal_power_summ"))) {
        CheckTotalPower(selector);
        return true;
      }
      if (argument.contains(QStringLiteral("cal_power_imp"))) return CheckStartOrCreep();
      if (argument.contains(QStringLiteral("cal_power"))) {
        CheckPhasePower(selector);
        return true;
      }
      return false;
    case u'i':
      if (argument.contains(QStringLiteral("imp2"))) return CheckEnergyByPulses(1);
      if (argument.contains(QStringLiteral("imp"))) return CheckEnergyByPulses(0);
      CheckCurrent();
      return true;
    case u'u':
      if (argument.contains(QStringLiteral("u1")))
        CheckFundamentalVoltage();
      else
        CheckVoltage();
      return true;
    default:
      return false;
  }
}

void TCntTestNSetupForm::WaitUserConfirmation(const QString& line) {
  const qsizetype open = line.indexOf(u'(');
  const qsizetype close = line.indexOf(u')', open + 1);
  TPromptBox box;
  box.icon = TPromptIcon::Warning;
  box.buttons = TPromptButtons::Ok;
  box.caption = QStringLiteral("Ожидаю подтверждение пользователя");
  box.text = close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
  box.parent = this;
  Prompt().Box(box);
}
