#pragma once
// What the script checks share: the meters they judge, the readings with their validity, the
// numbers at single precision and the verdict lines.

#include <QString>
#include <charconv>
#include <cstddef>
#include <vector>

#include "bench/CntTestNSetupFrm.h"

namespace omicronchecks {

/// The single-precision value nearest `value`, exactly: what the verdicts are judged with. A reading
/// of 50.1 against 50 is then 50.0999985 and within 0.2 %; 220.44 against 220 is not.
inline double AtSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

/// The single-precision value nearest `value`, as the double its shortest decimal text gives: what
/// the checks record and show, so that a limit of 0.2 reads 0.2 in the verdict line and the
/// protocol, not 0.200000002980232. The verdicts are not judged with it (AtSingle).
inline double Single(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  double result = 0;
  std::from_chars(text, written.ptr, result);
  return result;
}

/// How many meters the checks judge: those bound to the active bench, at most the run's twelve.
inline unsigned CheckedMeterCount(const TCntTestNSetupForm& form) {
  unsigned count = 0;
  while (count < unsigned(TVerificationRunState::MaxMeters) && form.GetBoundMeter(count) != nullptr) ++count;
  return count;
}

/// Entry `entry` of meter `meter`'s readings, and whether the last reading of all meters delivered it.
struct TReading {
  double Value = 0;
  bool Valid = false;
};
template <class Values, class Flags>
TReading ReadingOf(const std::vector<Values>& values, const std::vector<TVerificationRunState::TMeterReadingsValid>& valid,
                   unsigned meter, Flags TVerificationRunState::TMeterReadingsValid::*flags, std::size_t entry) {
  if (meter >= values.size() || meter >= valid.size()) return {};
  return {values[meter][entry], (valid[meter].*flags)[entry]};
}

/// The list of meter `meter`, made when the run's set-up did not make it (a check outside a run).
template <class Record>
std::vector<Record>& ListOf(std::vector<std::vector<Record>>& lists, unsigned meter) {
  if (lists.size() <= meter) lists.resize(meter + 1);
  return lists[meter];
}

/// "Тест пройден. Допустимая ошибка: <limit>. Текущая ошибка: <error>" or its failed form.
inline QString VerdictLine(bool passed, double limit, double error) {
  return (passed ? QStringLiteral("Тест пройден. Допустимая ошибка: ") : QStringLiteral("Тест не пройден. Допустимая ошибка: ")) +
         TCntTestNSetupForm::FormatNumber(limit, true) + QStringLiteral(". Текущая ошибка: ") +
         TCntTestNSetupForm::FormatNumber(error, true);
}

/// The red line of an item whose reading the meter did not deliver at the last reading: such an
/// item fails, whatever was stored in its place.
inline const QString NoReadingLine =
    QStringLiteral("Тест не пройден: счетчик не передал значение при последнем опросе.");

}  // namespace omicronchecks
