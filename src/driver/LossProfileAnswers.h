#pragma once
// Decoders of the loss-profile settings answers (classes 17 and 18, class 14 ops 13 and 14). Each
// field sits at a fixed position; an answer too short to hold it is refused with 19 and its length
// text, the outputs untouched.

#include <QString>
#include <cstdint>

#include "driver/AnswerData.h"

/// Byte 1 of the loss-profile parameters answer: the integration interval in minutes.
int DecodeLossProfileInterval(const TAnswerData& answer, double& interval, QString& message, TDecodeLog& log);
int DecodeLossSliceLastIndex(const TAnswerData& answer, std::uint32_t& index, QString& message, TDecodeLog& log);
/// Two bytes, unsigned.
int DecodeLossSliceCount(const TAnswerData& answer, std::uint32_t& count, QString& message, TDecodeLog& log);
/// Four bytes, float32.
int DecodeLossCoefficient(const TAnswerData& answer, float& coefficient, QString& message, TDecodeLog& log);
/// Bytes 1..4 upper, 5..8 lower threshold (float32).
int DecodeLossThresholds(const TAnswerData& answer, double& upper, double& lower, QString& message,
                         TDecodeLog& log);
int DecodeLossSeasonSettings(const TAnswerData& answer, std::uint8_t (&settings)[6], QString& message,
                             TDecodeLog& log);
