#pragma once
// Small shared helpers: hexadecimal text to bytes and back, single bits of byte arrays, two
// text-stream operations, the time-zone bias in force on a local date, and the holder of the
// last file error.

#include <QString>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

/// A growable array of bytes.
using TBArray = std::vector<std::uint8_t>;

/// A range of bytes whose values must not be shown (passwords, keys): offset and length in bytes.
struct TMaskRange {
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

/// True when byte index lies in one of the ranges.
bool IsMasked(const std::vector<TMaskRange>& masked, std::int64_t index);

/// Converts pairs of hexadecimal digits to bytes; blanks, CR, LF and TAB are ignored. Throws
/// std::runtime_error "Размер строки не кратен двум (без учета пробелов)" for an odd number of
/// digits and "Неверный формат строки" for a pair that is not two hexadecimal digits.
TBArray HexTextToBytes(const QString& text);

/// A byte as two upper-case hexadecimal digits ("0A").
QString HexByteText(std::uint8_t value);

/// The bytes as "XX " groups, bytesPerLine to a line, each line started by indent blanks and the
/// lines joined by LF; no final line end. Bytes in masked ranges show as "** ".
std::string HexDump(const void* data, std::int64_t length, int indent, int bytesPerLine,
                    const std::vector<TMaskRange>& masked = {});

/// Bit n of a byte array is bit n mod 8 (value 1 << (n mod 8)) of byte n div 8. Nothing is
/// checked: n must lie below 8 × the size of the buffer.
void SetBit(std::uint8_t* buffer, int n);
void ClearBit(std::uint8_t* buffer, int n);
/// 1 when bit n is set, else 0.
int TestBit(const std::uint8_t* buffer, int n);
/// The number of set bits among bits 0 .. count − 1.
int CountSetBits(const std::uint8_t* buffer, int count);
/// True when each of the length bytes equals value (true for length 0).
bool AllBytesEqual(const void* buffer, std::uint8_t value, std::int64_t length);

/// Writes the text's characters into the stream (a QString as UTF-8).
std::ostream& StreamWriteString(std::ostream& stream, const std::string& text);
std::ostream& StreamWriteString(std::ostream& stream, const QString& text);
/// Stream manipulator writing CR LF: stream << CrLf.
std::ostream& CrLf(std::ostream& stream);

/// A date and time as the system's time-zone rules give it; wDayOfWeek 0 = Sunday.
struct TSystemTime {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;
  std::uint16_t wDayOfWeek = 0;
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};

/// A time zone as the system describes it: UTC = local time + bias, in minutes. A transition
/// date with wDayOfWeek 0..6 means "the wDay-th such weekday of wMonth" (5 = the last); with a
/// wDayOfWeek above 6, wDay is the day of the month itself.
struct TTimeZoneInformation {
  std::int32_t Bias = 0;
  TSystemTime StandardDate;
  std::int32_t StandardBias = 0;
  TSystemTime DaylightDate;
  std::int32_t DaylightBias = 0;
};

/// The bias in force on the local date t (its year, month and day; hours are not compared, so the
/// whole day of a transition counts as after it). False, with bias unchanged, for a daylight rule
/// without a standard rule, a transition day field outside 1..5, or a date that cannot be converted.
bool LocalTimeBias(const TTimeZoneInformation& tz, const TSystemTime& t, std::int32_t& bias);

/// The last error of the file functions: a text and a code.
class TGlobalError {
 public:
  void Set(const QString& text, std::int32_t code);
  QString GetText() const;
  std::int32_t GetCode() const;

 private:
  mutable std::mutex mutex_;  // file work also runs on worker threads
  QString text_;
  std::int32_t code_ = 0;
};

/// The process-wide holder of the last file error.
TGlobalError& GlobalError();
