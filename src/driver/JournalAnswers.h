#pragma once
// Decoding of the answers of the event-journal operations (class 3 EVNT and class 18 LOSS2). Each
// decoder is a function of the answer data alone: it checks the length, fills its outputs only when
// it succeeds (the by-index read keeps the records decoded before a failure), sets the message and
// collects the log entries the operation writes. Result 0, or 19 for an answer of another length or
// a record whose time does not decode.

#include <QString>
#include <cstdint>
#include <vector>

#include "driver/AnswerData.h"
#include "driver/DecodeLog.h"
#include "driver/JournalRecords.h"
#include "protocol/EventRecords.h"

/// The journal's name; "Неизвестный журнал" for a row outside 0..47.
QString JournalNameOfRow(int row);
/// "Запись №" + number + " в журнале событий : " + the journal's name.
QString JournalRecordNameLine(int row, std::uint32_t number);
/// The record lengths a by-number read accepts: `expected`, which a refusal names, and `also` (equal
/// to it where one length only is taken).
struct TJournalRecordLengths {
  int expected;
  int also;
};
/// Families 0 and 1 send the 6-byte form's length (their records carry 6-byte times). The first
/// request form of the other families sends the shorter record of EventRecordLength, but a meter
/// may send the CP56Time2a form's whole record there, so both are taken. The second form always
/// takes the CP56Time2a length.
TJournalRecordLengths JournalRecordLengths(int row, int family, bool v2);
/// The family whose time form the by-index records arrive in: CP56Time2a whatever the meter's family.
int JournalByIndexFamily(int family);

/// One record of a by-number read (ops 6 and 8 of class 3, op 5 of class 18).
int DecodeJournalRecordAnswer(const TAnswerData& answer, int row, int family, TJournalRecordLengths lengths,
                              const QString& nameLine, TEventRecExt& record, QString& message,
                              TDecodeLog& log);
/// The record count: 2 or 4 bytes, little-endian.
int DecodeJournalCountAnswer(const TAnswerData& answer, int row, std::uint32_t& count, QString& message,
                             TDecodeLog& log);
/// The index of the newest loss-journal record: at least 4 bytes. The message is left empty.
int DecodeLossJournalLastIndexAnswer(const TAnswerData& answer, std::uint32_t& index, QString& message,
                                     TDecodeLog& log);
/// The state of one journal: exactly 5 bytes.
int DecodeJournalStateAnswer(const TAnswerData& answer, int row, TCondEventArh& state, QString& message,
                             TDecodeLog& log);
/// The states of all journals: a multiple of 5 bytes; every state is kept, the first 48 are listed.
int DecodeAllJournalStatesAnswer(const TAnswerData& answer, std::vector<TCondEventArh>& states,
                                 QString& message, TDecodeLog& log);
/// `count` records of the CP56Time2a-form length from `firstIndex` on; the vector ends in reverse
/// answer order.
int DecodeJournalRecordsByIndexAnswer(const TAnswerData& answer, int row, int family, std::uint16_t firstIndex,
                                      std::uint8_t count, std::vector<TEventRecExt>& records, QString& message,
                                      TDecodeLog& log);
/// The journal's volume: exactly 2 bytes.
int DecodeJournalVolumeAnswer(const TAnswerData& answer, int row, std::uint16_t& volume, QString& message,
                              TDecodeLog& log);
