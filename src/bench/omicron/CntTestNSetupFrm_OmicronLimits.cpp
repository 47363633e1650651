// The script lines "nominal(" and "accuracy(": what the meters should show and how far they may be
// off, kept for the checks that later lines run. A value that is not a number refuses the whole
// line, so that no check judges a meter against a value nobody wrote.
#include <optional>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronScriptText.h"

namespace {

using omicronscript::ReadValues;
using omicronscript::TrimTrailingBlanks;
using omicronscript::TValueKind;

/// A key of the two tables and the entries it writes, in the order the keys are tried.
struct TLimitKey {
  const char* Key;
  int First;
  int Count;
};

const TLimitKey NominalKeys[] = {
    {"imp", 43, 1},  {"cal_power_summ", 47, 2}, {"cal_power", 51, 6}, {"nom_i", 9, 3},
    {"nom_u", 0, 3}, {"u1_norm", 39, 3},        {"u1", 36, 3},
};
/// Keys of a nominal text that names none of the above, by its first character.
const TLimitKey ApparentPowerNominal{"S", 21, 4};
const TLimitKey FrequencyNominal{"f", 42, 1};

const TLimitKey AccuracyKeys[] = {
    {"acc_imp", 10, 1}, {"cal_power_summ", 0, 2}, {"cal_power", 4, 6}, {"acc_i", 20, 3}, {"acc_u1", 14, 3},
    {"acc_u", 11, 3},   {"acc_f", 29, 1},         {"S_sum", 30, 4},    {"time", 49, 1},
};

const TLimitKey* FindKey(const QString& text, const TLimitKey* first, const TLimitKey* last) {
  for (const TLimitKey* key = first; key != last; ++key)
    if (text.contains(QLatin1String(key->Key))) return key;
  return nullptr;
}

/// A value line cut to what matters: `Trimmed` without its trailing blanks, ")" last, and the values
/// behind `Colon`. When `Result` is set the line ends there with that result.
struct TValueLine {
  QString Trimmed;
  qsizetype Colon = -1;
  std::optional<int> Result;
};

/// The shape both value lines must have: ")" last (after trailing blanks), else the line is refused;
/// a ':' before the values, else nothing is written and the script goes on, but the operator sees the
/// line. `text` is what is checked, `line` what the red line shows.
TValueLine CheckValueLine(TCntTestNSetupForm& form, const QString& text, const QString& line) {
  TValueLine value;
  value.Trimmed = TrimTrailingBlanks(text);
  if (!value.Trimmed.endsWith(u')')) {
    value.Result = form.RejectScriptLine(QStringLiteral("нет закрывающей скобки в конце строки"), line);
    return value;
  }
  value.Colon = value.Trimmed.indexOf(u':');
  if (value.Colon < 0) {
    form.RejectScriptLine(QStringLiteral("нет ':' перед значениями"), line);
    value.Result = 0;
  }
  return value;
}

/// The values of a checked line: behind its first ':' up to the ")".
QString ReadLimitValues(const TValueLine& line, int count, TValueKind kind,
                        std::vector<std::optional<double>>& values) {
  const qsizetype first = line.Colon + 1;
  return ReadValues(line.Trimmed.mid(first, line.Trimmed.size() - 1 - first), count, kind, values);
}

}  // namespace

int TCntTestNSetupForm::SetNominalValues(const QString& text) {
  if (text.isEmpty()) return 0;
  const QString line = QStringLiteral("nominal(") + text;
  const TValueLine checked = CheckValueLine(*this, text, line);
  if (checked.Result) return *checked.Result;
  const TLimitKey* key = FindKey(text, std::begin(NominalKeys), std::end(NominalKeys));
  if (key == nullptr && text.startsWith(u'S')) key = &ApparentPowerNominal;
  if (key == nullptr && text.startsWith(u'f')) key = &FrequencyNominal;
  std::vector<std::optional<double>> values;
  if (key != nullptr) {
    const QString refusal = ReadLimitValues(checked, key->Count, TValueKind::Single, values);
    if (!refusal.isEmpty()) return RejectScriptLine(refusal, line);
  }
  AddLog(QStringLiteral("Запись номинальных значений: ") + text, false, clWindowText);
  if (key == nullptr) return 0;
  for (int k = 0; k < key->Count; ++k)
    NominalValues[std::size_t(key->First + k)] = float(values[std::size_t(k)].value_or(0.0));
  return 0;
}

int TCntTestNSetupForm::SetAccuracyLimits(const QString& line) {
  const TValueLine checked = CheckValueLine(*this, line, line);
  if (checked.Result) return *checked.Result;
  const TLimitKey* key =
      FindKey(line.mid(line.indexOf(u'(') + 1), std::begin(AccuracyKeys), std::end(AccuracyKeys));
  if (key == nullptr) return 0;
  const bool time = key->First == int(TAccuracyValues::TimeEntry);
  std::vector<std::optional<double>> values;
  const QString refusal =
      ReadLimitValues(checked, key->Count, time ? TValueKind::Int32 : TValueKind::Single, values);
  if (!refusal.isEmpty()) return RejectScriptLine(refusal, line);
  if (time) {
    // Without a value the test keeps the time it had.
    if (values[0]) AccuracyValues.Time = static_cast<std::int32_t>(*values[0]);
    return 0;
  }
  for (int k = 0; k < key->Count; ++k)
    AccuracyValues.Limits[std::size_t(key->First + k)] = float(values[std::size_t(k)].value_or(0.0));
  return 0;
}
