#pragma once
// Current (instantaneous) values of class 1 DATA: the descriptor of each parameter number, the
// missing-value marker, and the decoders of the one-value, all-values and mask answers.

#include <QString>
#include <cstdint>

#include "driver/AnswerData.h"
#include "protocol/DeviceCatalogueTables.h"  // TParamInf

/// Parameters 1..26 are read together by the all-values request; 1..37 by the mask request
/// (27 and 28 do not exist).
inline constexpr int AllCurrentValueCount = 26;
inline constexpr int MaskCurrentValueCount = 37;
/// The parameter whose value is the self-diagnostics word.
inline constexpr int SelfDiagnosticsParameter = 26;
/// Bit of the self-diagnostics word: the FLASH memory's hardware write protection is not installed.
inline constexpr int FlashUnprotectedBit = 4;

/// The double whose eight bytes are all 0xFF: a value the meter marks as absent (or one not read).
double MissingValueMarker();
/// True for exactly the marker's bit pattern.
bool IsMissingValue(double value);

/// The descriptor of parameter 1..26 or 29..37; nullptr for any other number.
const TParamInf* CurrentValueDesc(int parameter);

/// Decodes one value of `parameter` at `bytes`, with `remaining` answer bytes from there on (in and
/// out). True when the value was taken, present or missing; false when it is too short or a float
/// that has no text (a signalling NaN pattern). The message holds the value's line.
bool DecodeCurrentValue(const std::uint8_t* bytes, int& remaining, double& value, QString& message,
                        int parameter, TDecodeLog& log);

/// The one-value answer: 0, or 19 when the value cannot be decoded.
int DecodeOneCurrentValue(const TAnswerData& answer, int parameter, double& value, QString& message,
                          TDecodeLog& log);
/// Parameters 1..26 back to back into values[0..25]; 19 at the first that cannot be decoded (those
/// before it keep their values). Bytes after the 26th are ignored.
int DecodeAllCurrentValues(const TAnswerData& answer, double (&values)[AllCurrentValueCount], QString& message,
                           TDecodeLog& log);
/// The mask answer: capture time, echoed mask length and mask, then the selected values into the
/// elements of their bits. Elements of bits not set stay as they are.
int DecodeCurrentValuesByMask(const TAnswerData& answer, const std::uint8_t* mask, int maskLength,
                              double (&values)[MaskCurrentValueCount], QString& message, TDecodeLog& log);
