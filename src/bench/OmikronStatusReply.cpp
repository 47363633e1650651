#include "bench/OmikronStatusReply.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

/// Reads an optionally signed decimal number at `at` (blanks before it skipped) as "%d" does;
/// false when no digit follows. `nonZero` tells whether any digit is not 0, so a number too long
/// for 32 bits never reads as 0.
bool ReadStatusNumber(const char* text, std::size_t size, std::size_t& at, bool& nonZero) {
  while (at < size && IsBlank(text[at])) ++at;
  if (at < size && (text[at] == '+' || text[at] == '-')) ++at;
  if (at >= size || !IsDigit(text[at])) return false;
  nonZero = false;
  for (; at < size && IsDigit(text[at]); ++at) nonZero = nonZero || text[at] != '0';
  return true;
}

}  // namespace

bool StatusReplyNamesStep(const char* reply, std::size_t size) {
  const std::size_t length = std::find(reply, reply + size, '\0') - reply;
  std::size_t at = 0;
  bool nonZero = false;
  if (!ReadStatusNumber(reply, length, at, nonZero)) return false;
  if (at >= length) return false;  // "%*c" finds no character
  ++at;
  if (!ReadStatusNumber(reply, length, at, nonZero)) return false;
  return nonZero;
}
