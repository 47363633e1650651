#pragma once
// Decoders of the clock answers (class 5) and the whole-second rules of reading and setting the time.

#include <QString>
#include <cstdint>

#include "driver/AnswerData.h"
#include "platform/Clock.h"

/// Exactly 2 bytes, signed minutes.
int DecodeTimeZone(const TAnswerData& answer, std::int16_t& minutes, QString& message, TDecodeLog& log);
/// Exactly 1 signed byte.
int DecodeDaylightDev(const TAnswerData& answer, std::int8_t& value, QString& message, TDecodeLog& log);
/// Exactly 1 byte.
int DecodeSeasonSwitchFlag(const TAnswerData& answer, std::uint8_t& flag, QString& message, TDecodeLog& log);
/// Exactly 1 byte: "лето" when not 0, else "зима".
int DecodeCurrentTimeType(const TAnswerData& answer, std::uint8_t& type, QString& message, TDecodeLog& log);
/// Exactly 7 bytes of CP56Time2a. Fields that do not form a date and time give 19 whatever the
/// invalid bit says: a time that cannot be built is never passed on as if it were one.
int DecodeCurrentTimeIec(const TAnswerData& answer, TDateTime& dateTime, bool& summer, QString& message,
                         TDecodeLog& log);
/// A switch date that passed the 6-byte time check: the date-type code rides in the second's byte;
/// the date-time is its date, hour and minute with seconds 0.
void DecodeSwitchTime(const std::uint8_t* time6, TDateTime& dateTime, std::int32_t& dateType);

/// How long to wait for the next whole second: 0 when the clock is at most 5 ms into its second,
/// else 1000 - milliseconds.
int WholeSecondWaitMs(TDateTime now);
/// The time SetTime sends for t when the computer clock reads `now`.
TDateTime AdjustedSetTime(TDateTime t, TDateTime now);
/// True for years the two-digit year field can carry (2000..2099).
bool YearFitsTwoDigits(TDateTime dateTime);
