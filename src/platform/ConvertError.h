#pragma once
// The error raised when a text does not convert to a number or a date, or date parts do not form a date.

#include <stdexcept>
#include <string>

/// Raised by the non-Try conversion routines (StrToFloat, StrToInt, EncodeDate, ...) on invalid input.
class EConvertError : public std::runtime_error {
 public:
  /// Makes the error with its message.
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};
