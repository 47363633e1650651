// Data and instrument settings that a verification script (or a test table) carries for the run as
// a whole: each command keeps its values in fields of the bench form for the later steps.
#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"

namespace {

const QString FrequencyCounterKeyword = QStringLiteral("frequency_counter_configuration(");

/// The arguments of a command line: the line's last character (its ")") cut off, the text from
/// `start` on split at ","; no text gives no arguments.
QStringList CommandArguments(const QString& line, qsizetype start) {
  const QString text = line.left(line.size() - 1).mid(start);
  return text.isEmpty() ? QStringList() : text.split(u',');
}

}  // namespace

void TCntTestNSetupForm::ParseFrequencyCounterConfig(const QString& line, bool fromTable) {
  AddLog(QStringLiteral("Заполнение конфигурации частотомера"), false, clWindowText);
  // In a table the first column may stand before the keyword: the arguments follow the first "(".
  const qsizetype start = fromTable ? line.indexOf(u'(') + 1 : FrequencyCounterKeyword.size();
  const QStringList arguments = CommandArguments(line, start);
  if (arguments.size() < 1) {
    AddLog(QStringLiteral("Неполные данные."), false, clWindowText);
    return;
  }
  FreqCounterPort = AsciiToLong(arguments[0]);
  if (arguments.size() < 2) {
    AddLog(QStringLiteral("Неполные данные."), false, clWindowText);
    return;
  }
  FreqCounterGateTime = AsciiToLong(arguments[1]);
}
