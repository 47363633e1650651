#pragma once
// Telecontrol (TU) records as the meter exchanges them: the two object descriptors, the descriptor
// entries of the list (length, type, descriptor, CRC-16) and the meter's 33-byte report of a TU
// command. Each record has one explicit little-endian encode and decode of exactly its size.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "protocol/IecTime.h"

/// Object type 1: a switch with separate on and off outputs and TS feedback. Inputs and outputs
/// count from 0, times are tens of ms.
struct TDescriptorTU1 {
  static constexpr int Size = 9;

  std::uint8_t ObjectNumber = 0;
  std::uint8_t OutputOn = 0;
  std::uint8_t OutputOff = 0;
  std::uint8_t InputVoltage = 0;
  std::uint8_t InputOn = 0;
  std::uint8_t InputOff = 0;
  std::uint8_t InputProtection = 0;
  std::uint8_t SwitchTime = 0;
  std::uint8_t AnswerDelay = 0;

  std::array<std::uint8_t, Size> Encode() const;
  static TDescriptorTU1 Decode(const std::uint8_t* bytes);
  bool operator==(const TDescriptorTU1&) const = default;
};

/// Object type 2: an automatic circuit breaker that switches off on power or energy limits.
struct TDescriptorTU2 {
  static constexpr int Size = 28;

  std::uint8_t ObjectNumber = 0;
  std::uint8_t OutputOn = 0;
  /// Bit 0 active power, 1 reactive power, 2 active energy, 3 reactive energy.
  std::uint8_t LimitFlags = 0;
  std::uint16_t ReconnectDelay = 0;   ///< tens of ms
  std::uint16_t ControlOffTime = 0;   ///< tens of ms
  std::uint32_t AnalysisTime = 0;     ///< tens of ms
  std::uint8_t ReconnectAttempts = 0;
  float ActivePowerLimit = 0;         ///< kW
  float ReactivePowerLimit = 0;       ///< kvar
  std::int32_t ActiveEnergyLimit = 0;    ///< kW·h
  std::int32_t ReactiveEnergyLimit = 0;  ///< kvar·h

  std::array<std::uint8_t, Size> Encode() const;
  static TDescriptorTU2 Decode(const std::uint8_t* bytes);
  bool operator==(const TDescriptorTU2&) const = default;
};

/// The meter's report of a TU command.
struct TTuCommandResult {
  static constexpr int Size = 33;

  TIecTime CaptureTime;
  std::uint8_t ResultCode = 0;  ///< 0 success, else a TuErrorTexts row when below 13
  std::uint8_t TsMask = 0;
  std::array<float, 3> Currents{};
  std::array<float, 3> Voltages{};

  std::array<std::uint8_t, Size> Encode() const;
  static TTuCommandResult Decode(const std::uint8_t* bytes);
};

/// Length byte, type byte, descriptor, CRC-16 over everything before it.
QByteArray TuDescriptorEntry(std::uint8_t type, const std::uint8_t* descriptor, int size);

/// Walks a descriptor list answer. 0 with both lists replaced; 19 when the entry lengths do not add
/// up to the answer, an entry is shorter than its length and type bytes, or a type 1 or 2 entry has
/// the wrong length (lists untouched, or holding the entries decoded before that entry). Entries of
/// other types are passed over; their CRCs are not tested.
int DecodeTuDescriptorList(const QByteArray& data, std::vector<TDescriptorTU1>& type1,
                           std::vector<TDescriptorTU2>& type2);

/// The data of a TU command to an output: output, command (1 for any non-zero type), hold time / 10,
/// answer delay / 10, CRC-16. The times must not exceed 2550 ms.
QByteArray TuOutputCommandData(std::uint8_t output, int command, std::uint32_t holdMs, std::uint32_t delayMs);
/// The data of a TU command to an object: object, command type, CRC-16.
QByteArray TuObjectCommandData(std::uint8_t object, std::uint8_t command);

/// The longest time a TU command byte carries: 255 tens of ms.
inline constexpr std::uint32_t TuCommandMaxTimeMs = 2550;

/// The report as the text the meter properties panel shows.
void TuCommandResultToText(const TTuCommandResult& result, QString& text);
