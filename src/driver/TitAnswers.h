#pragma once
// The telemetry parameter block (class 13 ops 6 and 7) and the event buffer pages (op 8).

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "driver/AnswerData.h"
#include "driver/DecodeLog.h"
#include "driver/TitRecords.h"

/// Bytes of the parameter block: queue depth, wiring scheme, five quantities.
inline constexpr int TitBlockSize = 204;
inline constexpr int TitQuantityCount = 5;

/// The block to write: queue depth, wiring scheme and the first five records (missing ones zero).
std::array<std::uint8_t, TitBlockSize> EncodeTitParameterBlock(const std::vector<TTitParameters>& records,
                                                              std::uint16_t queueDepth, std::uint16_t scheme);

/// The parameter block, exactly 204 bytes: on success exactly five records, depth and scheme.
int DecodeTitParametersAnswer(const TAnswerData& answer, std::vector<TTitParameters>& records,
                              std::uint16_t& queueDepth, std::uint16_t& scheme, QString& message, TDecodeLog& log);

/// One page of the event buffer asked from record `requested`. The records are appended to `events`;
/// `numRest` is set on success only.
int DecodeTitEventBufferAnswer(const TAnswerData& answer, std::uint32_t requested, std::vector<TEventTitRec>& events,
                               std::uint32_t& numRest, QString& message, TDecodeLog& log);
