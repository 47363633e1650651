#pragma once
// Decoding of the power-quality answers: class 12 PKE (deviation journals, daily archive, current
// values) and the class 9 settings objects 46..49. Each decoder is a function of the answer data
// alone; 0, or 19 for a wrong length, a time or date that does not convert, or a float without text.

#include <QString>
#include <array>
#include <cstdint>

#include "driver/AnswerData.h"
#include "driver/DecodeLog.h"
#include "driver/PkeRecords.h"

/// Name of journal or parameter 1..10; "Неизвестный журнал" for any other number.
QString PkeJournalName(int number);
/// "Запись №" + n + " в журнале событий : " + name.
QString PkeEventRecordText(int journal, int index);
/// "Кол-во записей в журнале событий : " + name + " ".
QString PkeJournalCountText(int journal);
/// "Запись №" + n + " в посуточном журнале : " + name.
QString PkeDailyRecordText(int parameter, int index);
/// "Запись №" + n + " в посуточном журнале всех ПКЭ".
QString PkeDailyAllRecordText(int index);
/// "Кол-во записей в посуточном журнале всех ПКЭ".
QString PkeDailyAllCountText();

/// A journal record, exactly 22 bytes. Absent times (month 0) leave the record's field as it was.
int DecodePkeEventRecordAnswer(const TAnswerData& answer, int journal, int index, TEventRecPKE& record,
                               QString& message, TDecodeLog& log);
/// A record count, exactly 2 bytes; `text` is the operation's text that begins every message.
int DecodePkeCountAnswer(const TAnswerData& answer, const QString& text, const QString& separator,
                         std::uint32_t& count, QString& message, TDecodeLog& log);
/// One parameter's share of a day, exactly 11 bytes. The operating time and the parameter's deviation
/// time are stored before the date is tested. A parameter outside 1..10 is refused.
int DecodePkeDailyRecordAnswer(const TAnswerData& answer, int parameter, int index, TArhDayRecPKE& record,
                               QString& message, TDecodeLog& log);
/// A day of all parameters, at least 47 bytes (more are ignored). Nothing is stored when the date
/// does not convert.
int DecodePkeDailyAllRecordAnswer(const TAnswerData& answer, int index, TArhDayRecPKE& record, QString& message,
                                  TDecodeLog& log);
/// The ten current values, exactly 40 bytes.
int DecodeCurrentPkeAnswer(const TAnswerData& answer, float (&values)[10], QString& message,
                           TDecodeLog& log);
/// The nominal voltage, exactly 4 bytes; `message` keeps its text before a float error.
int DecodeNominalVoltageAnswer(const TAnswerData& answer, float& voltage, QString& message, TDecodeLog& log);
/// The averaging times F and U, exactly 2 bytes.
int DecodePkeAveragingTimeAnswer(const TAnswerData& answer, int& timeF, int& timeU, QString& message,
                                 TDecodeLog& log);
/// A threshold group, exactly 16 bytes; `name` is "Группа порогов по частоте" or "... по напряжению".
int DecodePkeThresholdsAnswer(const TAnswerData& answer, const QString& name, float (&thresholds)[4],
                              QString& message, TDecodeLog& log);
