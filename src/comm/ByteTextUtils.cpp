#include "comm/ByteTextUtils.h"

#include <algorithm>
#include <stdexcept>

#include "platform/DateTime.h"

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Where t lies against a transition of the zone's rule in t's year: -1 before, 0 on, 1 after its
// day. False when the weekday of the month's first or last day cannot be found.
bool compareWithTransition(const TSystemTime& t, const TSystemTime& rule, int& result) {
  if (t.wMonth != rule.wMonth) {
    result = t.wMonth < rule.wMonth ? -1 : 1;
    return true;
  }
  int day = rule.wDay;
  if (rule.wDayOfWeek <= 6) {
    TDateTime first = 0;
    if (!TryEncodeDate(t.wYear, t.wMonth, 1, first)) return false;
    if (rule.wDay < 5) {
      const int firstWeekday = DayOfWeek(first) - 1;  // 0 = Sunday
      day = 1 + (rule.wDayOfWeek - firstWeekday + 7) % 7 + 7 * (rule.wDay - 1);
    } else {
      int lastDay = 31;
      TDateTime last = 0;
      while (lastDay > 28 && !TryEncodeDate(t.wYear, t.wMonth, lastDay, last)) --lastDay;
      if (!TryEncodeDate(t.wYear, t.wMonth, lastDay, last)) return false;
      const int lastWeekday = DayOfWeek(last) - 1;
      day = lastDay - (lastWeekday - rule.wDayOfWeek + 7) % 7;
    }
  }
  result = t.wDay < day ? -1 : (t.wDay > day ? 1 : 0);
  return true;
}

}  // namespace

bool IsMasked(const std::vector<TMaskRange>& masked, std::int64_t index) {
  for (const TMaskRange& r : masked)
    if (index >= r.offset && index - r.offset < r.length) return true;
  return false;
}

QString HexByteText(std::uint8_t value) {
  return QStringLiteral("%1").arg(unsigned(value), 2, 16, QLatin1Char('0')).toUpper();
}

TBArray HexTextToBytes(const QString& text) {
  QString digits;
  digits.reserve(text.size());
  for (QChar c : text)
    if (c != u' ' && c != u'\r' && c != u'\n' && c != u'\t') digits.append(c);
  if (digits.size() % 2 != 0) throw std::runtime_error("Размер строки не кратен двум (без учета пробелов)");
  TBArray bytes;
  bytes.reserve(std::size_t(digits.size() / 2));
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const int high = hexValue(digits[i]);
    const int low = hexValue(digits[i + 1]);
    if (high < 0 || low < 0) throw std::runtime_error("Неверный формат строки");
    bytes.push_back(std::uint8_t(high * 16 + low));
  }
  return bytes;
}

std::string HexDump(const void* data, std::int64_t length, int indent, int bytesPerLine,
                    const std::vector<TMaskRange>& masked) {
  if (data == nullptr || length <= 0) return {};
  indent = std::max(indent, 0);
  const std::int64_t lines = bytesPerLine > 0 ? (length + bytesPerLine - 1) / bytesPerLine : 1;
  std::string text;
  text.reserve(std::size_t(indent + 3 * length + (lines - 1) * (indent + 1)));
  text.append(std::size_t(indent), ' ');
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::int64_t j = 0; j < length; ++j) {
    if (j > 0 && bytesPerLine > 0 && j % bytesPerLine == 0) {
      text.push_back('\n');
      text.append(std::size_t(indent), ' ');
    }
    if (!masked.empty() && IsMasked(masked, j)) {
      text.append("** ");
    } else {
      text.push_back(hexDigits[bytes[j] >> 4]);
      text.push_back(hexDigits[bytes[j] & 0x0F]);
      text.push_back(' ');
    }
  }
  return text;
}

void SetBit(std::uint8_t* buffer, int n) {
  buffer[n / 8] = std::uint8_t(buffer[n / 8] | (1u << (n % 8)));
}

void ClearBit(std::uint8_t* buffer, int n) {
  buffer[n / 8] = std::uint8_t(buffer[n / 8] & ~(1u << (n % 8)));
}

int TestBit(const std::uint8_t* buffer, int n) {
  return (buffer[n / 8] >> (n % 8)) & 1;
}

int CountSetBits(const std::uint8_t* buffer, int count) {
  int set = 0;
  for (int n = 0; n < count; ++n) set += TestBit(buffer, n);
  return set;
}

bool AllBytesEqual(const void* buffer, std::uint8_t value, std::int64_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  for (std::int64_t i = 0; i < length; ++i)
    if (bytes[i] != value) return false;
  return true;
}

std::ostream& StreamWriteString(std::ostream& stream, const std::string& text) {
  return stream.write(text.data(), std::streamsize(text.size()));
}

std::ostream& StreamWriteString(std::ostream& stream, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return stream.write(utf8.constData(), std::streamsize(utf8.size()));
}

std::ostream& CrLf(std::ostream& stream) {
  return stream.write("\r\n", 2);
}

bool LocalTimeBias(const TTimeZoneInformation& tz, const TSystemTime& t, std::int32_t& bias) {
  std::int32_t result = tz.Bias;
  bool daylight = false;
  if (tz.DaylightDate.wMonth != 0) {
    if (tz.StandardDate.wMonth == 0) return false;
    const auto dayFieldOk = [](const TSystemTime& rule) { return rule.wDay >= 1 && rule.wDay <= 5; };
    if (!dayFieldOk(tz.StandardDate) || !dayFieldOk(tz.DaylightDate)) return false;
    int againstStandard = 0;
    int againstDaylight = 0;
    if (!compareWithTransition(t, tz.StandardDate, againstStandard)) return false;
    if (!compareWithTransition(t, tz.DaylightDate, againstDaylight)) return false;
    daylight = againstStandard < 0 && againstDaylight >= 0;
  }
  if (daylight)
    result += tz.DaylightBias;
  else if (tz.StandardDate.wMonth != 0)
    result += tz.StandardBias;
  bias = result;
  return true;
}

void TGlobalError::Set(const QString& text, std::int32_t code) {
  std::lock_guard lock(mutex_);
  text_ = text;
  code_ = code;
}

QString TGlobalError::GetText() const {
  std::lock_guard lock(mutex_);
  return text_;
}

std::int32_t TGlobalError::GetCode() const {
  std::lock_guard lock(mutex_);
  return code_;
}

TGlobalError& GlobalError() {
  static TGlobalError instance;
  return instance;
}
