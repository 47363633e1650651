#include "editors/KeyText.h"

#include <algorithm>
#include <vector>

QString KeyToText(std::span<const std::uint8_t> key) {
  QString text;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i > 0 && i % 2 == 0) text += QLatin1Char('.');
    text += QStringLiteral("%1").arg(key[i], 2, 16, QLatin1Char('0')).toUpper();
  }
  return text;
}

bool KeyFromText(const QString& text, std::span<std::uint8_t> key) {
  const auto bytes = static_cast<qsizetype>(key.size());
  const qsizetype dottedLength = 2 * bytes + (bytes + 1) / 2 - 1;
  if (text.isEmpty() || text.size() > dottedLength) return false;
  QString digits = text;
  digits.remove(QLatin1Char('.'));
  if (digits.size() != 2 * bytes) return false;
  std::vector<std::uint8_t> parsed(key.size());
  for (qsizetype j = 0; j < bytes; ++j) {
    const QString pair = digits.mid(2 * j, 2);
    bool ok = false;
    // Two characters that are both hex digits: no sign, no blank.
    const bool hex = pair.size() == 2 && pair[0].isLetterOrNumber() && pair[1].isLetterOrNumber();
    const uint value = pair.toUInt(&ok, 16);
    if (!hex || !ok) return false;
    parsed[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(value & 0xFF);
  }
  std::copy(parsed.begin(), parsed.end(), key.begin());
  return true;
}
