#pragma once
// Decoding of the load-profile answers: hour records of class 4 PWR (by number and by start hour),
// the record count, and the loss-profile parameters and slices of class 17 LOSS. Each decoder is a
// function of the answer data alone; results 0, 16 (a record time that is no date and time: the
// callers skip the record) or 19 (an answer of the wrong length, or data for another hour).

#include <QString>
#include <cstdint>
#include <span>

#include "driver/AnswerData.h"
#include "driver/DecodeLog.h"
#include "driver/ProfileRecords.h"
#include "platform/Clock.h"

/// Array names in captions: A "массиве коммерческих срезов", B "Массив коммерческих срезов ", C, D, E
/// as the operations name arrays 0 (commercial), 1 (technical) and 2 (loss profile).
QString ProfileArrayNameA(int array);
QString ProfileArrayNameB(int array);
QString ProfileArrayNameC(int array);
QString ProfileArrayNameD(int array);
QString ProfileArrayNameE(int array);

/// One hour record by number: header, then exactly 8 n slice bytes. The header is copied before the
/// length and time checks; slices and count only on success, with `successText` as the message.
int DecodePowerSliceHourAnswer(const TAnswerData& answer, TPowerSlicesHour& record, const QString& successText,
                               QString& message, TDecodeLog& log);

/// Hour records back to back from the requested hour on, into `buffer` (at most its size; the rest of
/// the answer is not read). The first slot is zeroed before the walk; with `zeroEachSlot` every slot
/// is zeroed just before it is filled. `count` is the number of records filled. When the first record
/// is for another hour the result is 19 with `otherHour` set: the caller asks again.
int DecodePowerSlicesByTimeAnswer(const TAnswerData& answer, TDateTime requestedHour, bool zeroEachSlot,
                                  std::span<TPowerSlicesHour> buffer, int& count, const QString& successText,
                                  bool& otherHour, QString& message, TDecodeLog& log);

/// The record count: exactly 2 bytes. Message "Кол-во записей в " + name D + " " + count.
int DecodePowerSliceCountAnswer(const TAnswerData& answer, int array, std::uint32_t& count, QString& message,
                                TDecodeLog& log);

/// The loss-profile parameters (class 17 op 2): byte 1 is the integration interval in minutes.
int DecodeLossProfileParamsAnswer(const TAnswerData& answer, std::int32_t& interval, QString& message,
                                  TDecodeLog& log);
/// A loss-profile slice (class 17 op 5), its first 28 bytes. The slice is filled (with `interval`)
/// as soon as the length is right; a time of saving that is no date and time then gives 16.
int DecodeLossSliceAnswer(const TAnswerData& answer, std::uint32_t index, std::int32_t interval,
                          TLossSliceRec& slice, QString& message, TDecodeLog& log);
