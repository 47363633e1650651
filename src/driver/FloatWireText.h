#pragma once
// The text of a float32 taken from an answer. A signalling NaN pattern has no text: the meters never
// send one for a value, so it marks a field that is not a float at all. Quiet NaN and infinities show
// as "NAN", "INF" and "-INF" like any other value.

#include <QString>
#include <cstdint>

/// True for an exponent of all ones, a non-zero fraction and the quiet bit clear.
bool IsSignallingNanBits(std::uint32_t bits);

/// The general text (15 significant digits) of the float with these bits. False for a signalling NaN,
/// with `error` := "Принятое байтовое поле не является float числом : " and the reason.
bool FloatBitsToText(std::uint32_t bits, QString& text, QString& error);
