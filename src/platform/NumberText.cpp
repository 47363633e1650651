#include "platform/NumberText.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/ProcessRecords.h"

namespace {

// ---- separators ----------------------------------------------------------------------------

char16_t SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point == QLatin1String(",") ? u',' : u'.';
}

std::atomic<char16_t>& DecimalStore() {
  static std::atomic<char16_t> separator{SystemDecimalSeparator()};
  return separator;
}

std::atomic<char16_t> thousandStore{0};  // 0: follow the decimal separator

// ---- decimal digits of a double -------------------------------------------------------------

// A finite value as 0.d1d2d3… × 10^exponent; digits carry no trailing zeros and are empty for zero.
struct TDecimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool IsZero() const { return digits.empty(); }
};

// The shortest digits that read back as the same double: the digits a person typed for that value.
TDecimal Shortest(double v) {
  TDecimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const std::string text(buf, result.ptr);  // "d.ddde+xx"
  const std::size_t e = text.find('e');
  for (std::size_t k = 0; k < e; ++k)
    if (text[k] != '.') d.digits += text[k];
  d.exponent = std::stoi(text.substr(e + 1)) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `count` significant digits, rounding half away from zero; count <= 0 may round to zero.
void RoundTo(TDecimal& d, int count) {
  if (d.IsZero() || int(d.digits.size()) <= count) return;
  if (count < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[std::size_t(count)] >= '5';
  d.digits.resize(std::size_t(count));
  if (up) {
    while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
    if (d.digits.empty()) {
      d.digits.assign(1, '1');
      ++d.exponent;
    } else {
      ++d.digits.back();
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

char DigitAt(const TDecimal& d, int index) {
  return index >= 0 && index < int(d.digits.size()) ? d.digits[std::size_t(index)] : '0';
}

QString Sign(const TDecimal& d) {
  return d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
}

// Integer digits (at least minDigits, "0" padding) and exactly `decimals` fraction digits.
QString FixedText(const TDecimal& d, int decimals, QChar group = QChar(), int minIntDigits = 1) {
  QString integer;  // the first digit of a non-zero value is never "0"
  if (!d.IsZero())
    for (int k = 0; k < d.exponent; ++k) integer += QLatin1Char(DigitAt(d, k));
  while (integer.size() < minIntDigits) integer.prepend(QLatin1Char('0'));
  if (!group.isNull())
    for (qsizetype k = integer.size() - 3; k > 0; k -= 3) integer.insert(k, group);
  QString text = Sign(d) + integer;
  if (decimals > 0) {
    text += DecimalSeparator();
    for (int k = 0; k < decimals; ++k) text += QLatin1Char(DigitAt(d, d.exponent + k));
  }
  return text;
}

QString ExponentText(const TDecimal& d, int mantissaDigits, bool forceSign, int minExpDigits) {
  QString text = Sign(d) + QLatin1Char(DigitAt(d, 0));
  if (mantissaDigits > 1) {
    text += DecimalSeparator();
    for (int k = 1; k < mantissaDigits; ++k) text += QLatin1Char(DigitAt(d, k));
  }
  const int exponent = d.IsZero() ? 0 : d.exponent - 1;
  text += QLatin1Char('E');
  if (exponent < 0)
    text += QLatin1Char('-');
  else if (forceSign)
    text += QLatin1Char('+');
  text += QStringLiteral("%1").arg(std::abs(exponent), minExpDigits, 10, QLatin1Char('0'));
  return text;
}

QString NonFiniteText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---- integers -------------------------------------------------------------------------------

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

template <typename T>
bool TryInteger(const QString& text, T& out) {
  using U = std::make_unsigned_t<T>;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false, signGiven = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    signGiven = true;
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  // Unsigned hexadecimal text may use every bit of the type, as a bit pattern.
  const U positiveMax = U(std::numeric_limits<T>::max());
  const U limit = negative ? U(positiveMax + 1)
                           : (base == 16 && !signGiven ? std::numeric_limits<U>::max() : positiveMax);
  U value = 0;
  int digits = 0;
  for (; i < n; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0 || digit >= base) break;
    if (value > (limit - U(digit)) / U(base)) return false;
    value = U(value * U(base) + U(digit));
    ++digits;
  }
  while (i < n && IsBlank(text[i])) ++i;
  if (digits == 0 || i != n) return false;
  out = negative ? T(U(0) - value) : T(value);
  return true;
}

}  // namespace

QChar DecimalSeparator() {
  return QChar(DecimalStore().load(std::memory_order_relaxed));
}

void SetDecimalSeparator(QChar separator) {
  DecimalStore().store(separator.unicode(), std::memory_order_relaxed);
}

QChar ThousandSeparator() {
  const char16_t stored = thousandStore.load(std::memory_order_relaxed);
  if (stored != 0) return QChar(stored);
  return DecimalSeparator() == QLatin1Char(',') ? QChar(0x00A0) : QChar(u',');
}

void SetThousandSeparator(QChar separator) {
  thousandStore.store(separator.unicode(), std::memory_order_relaxed);
}

QString FloatToStr(double value) {
  return FloatToStrF(value, ffGeneral, 15, 0);
}

QString FloatToFixed(double value, int decimals) {
  return FloatToStrF(value, ffFixed, 18, decimals);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  precision = std::clamp(precision, 1, 18);
  TDecimal d = Shortest(value);
  switch (format) {
    case ffGeneral: {
      RoundTo(d, precision);
      if (d.IsZero()) return QStringLiteral("0");
      if (d.exponent > precision || d.exponent < -4) return ExponentText(d, int(d.digits.size()), false, 0);
      return FixedText(d, std::max(0, int(d.digits.size()) - d.exponent));
    }
    case ffExponent:
      RoundTo(d, precision);
      return ExponentText(d, precision, true, std::clamp(digits, 0, 4));
    case ffFixed:
    case ffNumber:
      digits = std::clamp(digits, 0, 18);
      RoundTo(d, std::min(precision, d.exponent + digits));
      return FixedText(d, digits, format == ffNumber ? ThousandSeparator() : QChar());
  }
  return QString();
}

QString FormatFloat(const QString& pattern, double value) {
  if (pattern.isEmpty()) return FloatToStr(value);
  int intZeros = 0, fracTotal = 0, fracRequired = 0;
  bool point = false;
  for (QChar c : pattern) {
    if (c == QLatin1Char('.') && !point) {
      point = true;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      if (point) {
        ++fracTotal;
        if (c == QLatin1Char('0')) fracRequired = fracTotal;
      } else if (c == QLatin1Char('0')) {
        ++intZeros;
      }
    } else {
      throw EConvertError("Unsupported float format \"" + pattern.toStdString() + "\"");
    }
  }
  if (!std::isfinite(value)) return NonFiniteText(value);
  TDecimal d = Shortest(value);
  RoundTo(d, std::min(18, d.exponent + fracTotal));
  int decimals = fracTotal;
  while (decimals > fracRequired && DigitAt(d, d.exponent + decimals - 1) == '0') --decimals;
  return FixedText(d, decimals, QChar(), intZeros);
}

bool TryTextToFloat(const QString& text, QChar separator, long double& out) {
  // The text is checked here and handed to from_chars as plain ASCII with ".", so that neither the
  // C locale nor hexadecimal floats nor "inf"/"nan" can slip through.
  std::string ascii;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto isDigit = [&](qsizetype k) {
    return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
  };
  while (i < n && IsBlank(text[i])) ++i;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    if (text[i] == QLatin1Char('-')) ascii += '-';
    ++i;
  }
  int mantissaDigits = 0;
  bool separatorSeen = false;
  int magnitude = 0;  // decimal position of the first non-zero digit, for telling overflow from underflow
  bool nonZeroSeen = false;
  for (; i < n; ++i) {
    if (isDigit(i)) {
      const char c = char(text[i].unicode());
      ascii += c;
      ++mantissaDigits;
      if (c != '0' && !nonZeroSeen) nonZeroSeen = true;
      if (!separatorSeen && nonZeroSeen) ++magnitude;
      if (separatorSeen && !nonZeroSeen) --magnitude;
    } else if (text[i] == separator && !separatorSeen) {
      separatorSeen = true;
      ascii += '.';
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  long long exponent = 0;
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ascii += 'e';
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
      negativeExponent = text[i] == QLatin1Char('-');
      ascii += char(text[i].unicode());
      ++i;
    }
    if (!isDigit(i)) return false;
    for (; isDigit(i); ++i) {
      ascii += char(text[i].unicode());
      exponent = std::min(exponent * 10 + (text[i].unicode() - '0'), 1000000LL);
    }
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  long double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (result.ptr != ascii.data() + ascii.size()) return false;
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude + exponent > 0) return false;  // too large
    value = ascii[0] == '-' ? -0.0L : 0.0L;      // too small: it is zero
  } else if (result.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(double(value))) return false;
  out = value;
  return true;
}

bool TryStrToFloat(const QString& text, long double& out) {
  return TryTextToFloat(text, DecimalSeparator(), out);
}

bool TryStrToFloat(const QString& text, double& out) {
  long double value;
  if (!TryStrToFloat(text, value)) return false;
  out = double(value);
  return true;
}

double StrToFloat(const QString& text) {
  double value;
  if (!TryStrToFloat(text, value))
    throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
  return value;
}

bool TryStrToInt(const QString& text, int& out) {
  return TryInteger(text, out);
}

int StrToInt(const QString& text) {
  int value;
  if (!TryStrToInt(text, value))
    throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

int StrToIntDef(const QString& text, int def) {
  int value;
  return TryStrToInt(text, value) ? value : def;
}

bool TryStrToInt64(const QString& text, std::int64_t& out) {
  return TryInteger(text, out);
}

std::int64_t StrToInt64(const QString& text) {
  std::int64_t value;
  if (!TryStrToInt64(text, value))
    throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

std::int64_t StrToInt64Def(const QString& text, std::int64_t def) {
  std::int64_t value;
  return TryStrToInt64(text, value) ? value : def;
}

namespace {

[[maybe_unused]] const bool numberSeparatorsRecord = RegisterProcessRecord({
    "the decimal and thousand separators",
    TRecordSetter::System,
    [] {
      return DecimalStore().load() == SystemDecimalSeparator() && thousandStore.load() == 0;
    },
    [] {
      DecimalStore().store(SystemDecimalSeparator());
      thousandStore.store(0);
    }});

}  // namespace
