#pragma once
// The data part of a checked answer frame and the length checks every read applies to it before a
// field is taken.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "driver/DecodeLog.h"

/// Answer data: byte 9 onward, as many bytes as the length word says.
struct TAnswerData {
  const std::uint8_t* data = nullptr;
  int length = 0;
};

/// The data of an answer that passed the answer check (its length word then agrees with its size).
/// A frame too short to hold a header gives no data.
TAnswerData AnswerDataOf(const QByteArray& answer);

/// True when the data are exactly `expected` bytes long; otherwise message := lengthText, an error
/// entry, false.
bool CheckExactLength(const TAnswerData& answer, int expected, const QString& lengthText, QString& message,
                      TDecodeLog& log);
/// True when the data hold at least `expected` bytes; otherwise message := lengthText, an error entry,
/// false.
bool CheckMinLength(const TAnswerData& answer, int expected, const QString& lengthText, QString& message,
                    TDecodeLog& log);

/// The shape of every one-byte read: exactly one byte, message := resultPrefix + the byte (unsigned, or
/// signed when asked), a text entry. 0, or 19 with the length text.
int DecodeByteAnswer(const TAnswerData& answer, const QString& lengthText, const QString& resultPrefix,
                     bool isSigned, int& value, QString& message, TDecodeLog& log);
