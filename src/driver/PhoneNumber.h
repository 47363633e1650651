#pragma once
// The phone number goes into the dial command "ATD" + number + "\r\n" as it is, so a CR, LF or
// any letter beyond the dial modifiers could smuggle further AT commands to the modem. Only the
// characters of a dial string are let through.

#include <QString>

/// "Недопустимый символ в номере телефона": the log text of a dial refused for its number.
extern const QString TextUnsafePhoneNumber;

/// True when every character is a digit 0-9, one of + * # , ; ! @, a dial modifier W P T (either
/// case), a blank, a hyphen or a round bracket. The empty number passes (nothing to smuggle).
bool IsSafePhoneNumber(const QString& number);
