// Data and instrument settings that a verification script (or a test table) carries for the run as
// a whole: each command keeps its values in fields of the bench form for the later steps.
#include <algorithm>
#include <limits>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "model/Allchannels.h"

namespace {

const QString FrequencyCounterKeyword = QStringLiteral("frequency_counter_configuration(");
const QString MethodologyKeyword = QStringLiteral("idMetodology(");
const QString DocumentKeyword = QStringLiteral("verificationProcedure(");
const QString RegistrationKeyword = QStringLiteral("numberStateRegister(");
const QString VerificationTimeKeyword = QStringLiteral("set_verification_time(");
const QString Q92RelayKeyword = QStringLiteral("set_q92_verification_time(");
const QString ModbusKeyword = QStringLiteral("set_modbus(");

/// The arguments of a command line taken in order: the line's last character (its ")") cut off,
/// the text from `start` on split at ",". The first argument asked for and missing logs
/// "Неполные данные."; it and every later one are then not read.
class TArguments {
 public:
  TArguments(TCntTestNSetupForm& form, const QString& line, qsizetype start) : form_(form) {
    const QString text = line.left(line.size() - 1).mid(start);
    if (!text.isEmpty()) arguments_ = text.split(u',');
  }
  bool Next(QString& argument) {
    if (next_ < arguments_.size()) {
      argument = arguments_[next_++];
      return true;
    }
    if (!incomplete_)
      form_.AddLog(QStringLiteral("Неполные данные."), false, TCntTestNSetupForm::clWindowText);
    incomplete_ = true;
    return false;
  }
  bool NextNumber(std::int32_t& number) {
    QString argument;
    if (!Next(argument)) return false;
    number = AsciiToLong(argument);
    return true;
  }

 private:
  TCntTestNSetupForm& form_;
  QStringList arguments_;
  qsizetype next_ = 0;
  bool incomplete_ = false;
};

}  // namespace

void TCntTestNSetupForm::ParseFrequencyCounterConfig(const QString& line, bool fromTable) {
  AddLog(QStringLiteral("Заполнение конфигурации частотомера"), false, clWindowText);
  // In a table the first column may stand before the keyword: the arguments follow the first "(".
  const qsizetype start = fromTable ? line.indexOf(u'(') + 1 : FrequencyCounterKeyword.size();
  TArguments arguments(*this, line, start);
  if (arguments.NextNumber(FreqCounterPort)) arguments.NextNumber(FreqCounterGateTime);
}

void TCntTestNSetupForm::SetMethodologyId(const QString& line) {
  AddLog(QStringLiteral("Заполнение id методологии"), false, clWindowText);
  TArguments arguments(*this, line, MethodologyKeyword.size());
  if (arguments.Next(MethodologyId))
    AddLog(QStringLiteral("id методологии = ") + MethodologyId, false, clWindowText);
}

void TCntTestNSetupForm::SetVerificationDocument(const QString& line) {
  AddLog(QStringLiteral("Заполнение документа на поверку"), false, clWindowText);
  TArguments arguments(*this, line, DocumentKeyword.size());
  if (arguments.Next(VerificationDocument))
    AddLog(QStringLiteral("Документ на поверку = ") + VerificationDocument, false, clWindowText);
}

void TCntTestNSetupForm::LogInstrumentRegistrationNumber(const QString& line) {
  AddLog(QStringLiteral("Заполнение регистрационного номера СИ"), false, clWindowText);
  TArguments arguments(*this, line, RegistrationKeyword.size());
  QString number;
  if (arguments.Next(number))
    AddLog(QStringLiteral("Регистрационный номер СИ = ") + number, false, clWindowText);
}

int TCntTestNSetupForm::VerificationProgressMaximum(std::int32_t minutes) {
  // Beyond 35 791 minutes the milliseconds no longer fit the progress window's int32 maximum.
  const std::int64_t ms = std::int64_t{minutes} * 60000 + 15000;
  return static_cast<int>(std::clamp<std::int64_t>(ms, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

void TCntTestNSetupForm::SetVerificationTime(const QString& line) {
  TArguments arguments(*this, line, VerificationTimeKeyword.size());
  arguments.NextNumber(VerificationTimeMinutes);
  ProgressMaximum = VerificationProgressMaximum(VerificationTimeMinutes);
  if (TAllChannelsZovSc* channels = GetChannels())
    channels->BeginProgress(QStringLiteral("Процесс поверки"), ProgressText, ProgressMaximum);
}

void TCntTestNSetupForm::SetQ92ClockRelay(const QString& line) {
  TArguments arguments(*this, line, Q92RelayKeyword.size());
  if (arguments.Next(Q92RelayHost)) arguments.NextNumber(Q92RelayPort);
  Q92RelayPattern = Q92RelayPreset;
}

void TCntTestNSetupForm::SetModbusRelay(const QString& line) {
  TArguments arguments(*this, line, ModbusKeyword.size());
  std::int32_t on = 0;
  if (arguments.Next(RelayHost) && arguments.NextNumber(RelayPort) && arguments.NextNumber(RelayOutput) &&
      arguments.NextNumber(on))
    RelayOutputOn = on != 0;
  // The switch is made with whatever the fields hold, as the line (or an earlier one) left them.
  SwitchRelay(RelayHost, RelayPort, RelayOutput, RelayOutputOn);
}

void TCntTestNSetupForm::ClearScriptRunData() {
  MethodologyId.clear();
  VerificationDocument.clear();
  NominalValues = {};
  AccuracyValues = {};
}
