#include "bench/omicron/OmicronScriptText.h"

#include <QStringList>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bench/omicron/OmicronNumbers.h"

namespace omicronscript {

bool IsBlank(const QString& text) {
  for (QChar c : text)
    if (c != u' ' && c != u'\t') return false;
  return true;
}

QString TrimTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
  return text.left(end);
}

QString ReadValues(const QString& text, int count, TValueKind kind,
                   std::vector<std::optional<double>>& values) {
  values.assign(static_cast<std::size_t>(count), std::nullopt);
  const QStringList fields = text.split(u',');
  for (int k = 0; k < count && k < fields.size(); ++k) {
    if (IsBlank(fields[k])) continue;
    double value = 0;
    // A single-precision entry beyond its range would become an infinite value.
    if (!TryParseNumber(fields[k], value) || !std::isfinite(value) ||
        (kind == TValueKind::Single && !std::isfinite(static_cast<float>(value))))
      return QStringLiteral("значение \"") + fields[k] + QStringLiteral("\" не число");
    if (kind == TValueKind::Int32) {
      value = std::trunc(value);
      if (value < double(std::numeric_limits<std::int32_t>::min()) ||
          value > double(std::numeric_limits<std::int32_t>::max()))
        return QStringLiteral("значение \"") + fields[k] + QStringLiteral("\" вне допустимого диапазона");
    }
    values[static_cast<std::size_t>(k)] = value;
  }
  return {};
}

}  // namespace omicronscript
