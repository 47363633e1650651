#pragma once
// Passwords on the wire and the answers of the session, password and trap-journal requests.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "driver/AnswerData.h"
#include "driver/WireLe.h"

/// A password travels as 8 bytes: its characters (Windows-1251) followed by zero bytes.
inline constexpr int PasswordSize = 8;
/// The first 8 bytes of the password's Windows-1251 text, zero-padded to 8.
QByteArray PasswordBytes(const QString& password);

// Decoders of the answer data; each returns the driver result code and leaves its log lines in `log`.
int DecodePreviousAccessLevel(const TAnswerData& answer, int& level, QString& message, TDecodeLog& log);
int DecodeSessionTimeout(const TAnswerData& answer, int& seconds, QString& message, TDecodeLog& log);
int DecodeTrapJournalApiVersion(const TAnswerData& answer, int& version, QString& message, TDecodeLog& log);
/// Exactly 12 bytes copied raw; the message keeps its text on success.
int DecodeTrapJournalInfo(const TAnswerData& answer, std::uint8_t (&block)[12], QString& message, TDecodeLog& log);
