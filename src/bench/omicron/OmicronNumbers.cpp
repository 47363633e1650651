#include "bench/omicron/OmicronNumbers.h"

#include "platform/NumberText.h"

namespace {

bool IsCWhiteSpace(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

}  // namespace

std::int32_t AsciiToLong(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && IsCWhiteSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    negative = text[at] == u'-';
    ++at;
  }
  // Unsigned arithmetic wraps by definition; the conversion back to int32 is modular (C++20).
  std::uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at].unicode();
    if (c < u'0' || c > u'9') break;
    value = value * 10u + static_cast<std::uint32_t>(c - u'0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// ---- Decimal numbers of instrument replies and script arguments ----------------------------------

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsBlankOrLineEnd(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

int DigitValue(QChar c) {
  return c >= u'1' && c <= u'9' ? c.unicode() - u'0' : 0;
}

TNumberScan ScanNumber(const QString& text, qsizetype from) {
  // The number is copied in the form TryTextToFloat takes ('.' as the point), which does the
  // correctly rounded conversion and refuses values beyond a double.
  TNumberScan scan;
  const qsizetype n = text.size();
  qsizetype at = from;
  QString plain;
  if (at < n && (text[at] == u'+' || text[at] == u'-')) plain += text[at++];
  int digits = 0;
  bool point = false;
  for (; at < n; ++at) {
    if (IsAsciiDigit(text[at])) {
      plain += text[at];
      ++digits;
    } else if (!point && (text[at] == u'.' || text[at] == u',')) {
      point = true;
      plain += u'.';
    } else {
      break;
    }
  }
  if (digits == 0) return scan;
  if (at < n && (text[at] == u'E' || text[at] == u'e')) {
    qsizetype exponentAt = at + 1;
    QString exponent = QStringLiteral("E");
    if (exponentAt < n && (text[exponentAt] == u'+' || text[exponentAt] == u'-')) exponent += text[exponentAt++];
    if (exponentAt < n && IsAsciiDigit(text[exponentAt])) {
      while (exponentAt < n && IsAsciiDigit(text[exponentAt])) exponent += text[exponentAt++];
      plain += exponent;
      at = exponentAt;
    }
  }
  scan.End = at;
  long double value = 0;
  scan.Valid = TryTextToFloat(plain, u'.', value);
  if (scan.Valid) scan.Value = static_cast<double>(value);
  return scan;
}

bool TryParseNumber(const QString& text, double& value) {
  qsizetype at = 0;
  while (at < text.size() && IsBlankOrLineEnd(text[at])) ++at;
  const TNumberScan scan = ScanNumber(text, at);
  if (!scan.Valid) return false;
  for (at = scan.End; at < text.size(); ++at)
    if (!IsBlankOrLineEnd(text[at])) return false;
  value = scan.Value;
  return true;
}

// ---- Status words and number texts of the scripts ------------------------------------------------

std::array<bool, 32> IntToBitArray(std::int32_t value) {
  std::array<bool, 32> flags{};
  if (value < 0) return flags;
  for (int bit = 0; bit < 31; ++bit) flags[static_cast<std::size_t>(bit)] = ((value >> bit) & 1) != 0;
  return flags;
}

void TrimLeadingBlanks(QString& text) {
  qsizetype blanks = 0;
  while (blanks < text.size() && text[blanks] == u' ') ++blanks;
  text.remove(0, blanks);
}
