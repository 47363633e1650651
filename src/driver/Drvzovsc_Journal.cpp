#include <limits>

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/JournalAnswers.h"
#include "driver/JournalRecords.h"
#include "driver/MeterClasses.h"
#include "driver/RequestDecode.h"
#include "driver/WireLe.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"

namespace {

const TStrEventArh& Row(int journal) {
  return EventJournalDescs[static_cast<std::size_t>(journal)];
}

std::uint8_t Code(int journal) {
  return static_cast<std::uint8_t>(Row(journal).Code);
}

bool IsLoss(int journal) {
  return Row(journal).IsLossJournal != 0;
}

}  // namespace

int TDrvZOVSC::CheckJournalRow(int journal, QString& message) {
  if (journal >= 0 && journal < EventJournalCount) return 0;
  return RefuseOutOfRange(*this, message, QStringLiteral("Номер журнала"), journal);
}

int TDrvZOVSC::ReadJournalRecord(std::uint8_t address, int journal, std::uint32_t number, QString& message,
                                 TEventRecExt& record, int family) {
  return ReadJournalRecordForm(address, journal, number, message, record, family, false);
}

int TDrvZOVSC::ReadJournalRecordV2(std::uint8_t address, int journal, std::uint32_t number, QString& message,
                                   TEventRecExt& record, int family) {
  return ReadJournalRecordForm(address, journal, number, message, record, family, true);
}

int TDrvZOVSC::ReadJournalRecordForm(std::uint8_t address, int journal, std::uint32_t number, QString& message,
                                     TEventRecExt& record, int family, bool v2) {
  if (const int refused = CheckJournalRow(journal, message)) return refused;
  const bool loss = IsLoss(journal);
  // Class 3 carries the number in 16 bits: a larger one would name another record.
  if (!loss && number > std::numeric_limits<std::uint16_t>::max())
    return RefuseOutOfRange(*this, message, QStringLiteral("Номер записи"), number);
  const QString nameLine = JournalRecordNameLine(journal, number);
  const QString caption = v2 && loss ? QStringLiteral("Запрос профиля потерь  (Коэффициент)") + nameLine
                                     : QStringLiteral("Запрос ") + nameLine;
  const std::uint8_t protocolClass = loss ? meter_class::Loss2 : meter_class::Events;
  const std::uint8_t operation = loss ? 5 : (v2 ? 8 : 6);
  const QByteArray data = loss ? wirele::Le32(number) : wirele::Le16(static_cast<std::uint16_t>(number));
  const TJournalRecordLengths lengths = JournalRecordLengths(journal, family, v2);
  return request_decode::ReadAndDecode(
      *this, address, protocolClass, Code(journal), operation, data, caption, message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodeJournalRecordAnswer(answer, journal, family, lengths, nameLine, record, text, log);
      });
}

int TDrvZOVSC::ReadJournalRecordCount(std::uint8_t address, int journal, QString& message, std::uint32_t& count) {
  if (const int refused = CheckJournalRow(journal, message)) return refused;
  const bool loss = IsLoss(journal);
  const QString caption = QStringLiteral("Запрос Кол-во записей в журнале событий : ") + Row(journal).Name +
                          QStringLiteral(" ");
  return request_decode::ReadAndDecode(*this, address, loss ? meter_class::Loss2 : meter_class::Events,
                                       Code(journal), loss ? 4 : 7, {}, caption, message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeJournalCountAnswer(answer, journal, count, text, log);
                                       });
}

int TDrvZOVSC::ReadLossJournalLastIndex(std::uint8_t address, int journal, QString& message,
                                        std::uint32_t& index) {
  if (const int refused = CheckJournalRow(journal, message)) return refused;
  const int result = request_decode::ReadAndDecode(
      *this, address, meter_class::Loss2, Code(journal), 3, {}, QStringLiteral("Запрос параметра : "),
      message, [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodeLossJournalLastIndexAnswer(answer, index, text, log);
      });
  // A journal without records has no newest index: the caller keeps its own value.
  return result == 6 ? 0 : result;
}

int TDrvZOVSC::ReadJournalState(std::uint8_t address, int journal, QString& message, TCondEventArh& state) {
  if (const int refused = CheckJournalRow(journal, message)) return refused;
  const QString caption =
      QStringLiteral("Запрос Состояние журнала событий : ") + Row(journal).Name + QStringLiteral(" ");
  return request_decode::ReadAndDecode(*this, address, meter_class::Events, Code(journal), 9, {}, caption,
                                       message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeJournalStateAnswer(answer, journal, state, text, log);
                                       });
}

int TDrvZOVSC::ReadAllJournalStates(std::uint8_t address, QString& message, std::vector<TCondEventArh>& states) {
  // The "c" of "cостояния" is a Latin letter in the meters' documentation and in every log until now.
  return request_decode::ReadAndDecode(*this, address, meter_class::Events, 1, 11, {},
                                       QStringLiteral("Запрос cостояния всех журналов событий"), message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeAllJournalStatesAnswer(answer, states, text, log);
                                       });
}

int TDrvZOVSC::ReadJournalRecordsByIndex(std::uint8_t address, int journal, std::uint16_t firstIndex,
                                         std::uint8_t count, QString& message, std::vector<TEventRecExt>& records,
                                         int family) {
  if (const int refused = CheckJournalRow(journal, message)) return refused;
  QByteArray data = wirele::Le16(firstIndex);
  data.append(static_cast<char>(count));
  const QString caption = QStringLiteral("Запрос Кол-во записей ") + QString::number(count) +
                          QStringLiteral(" по индексу ") + QString::number(firstIndex) +
                          QStringLiteral(" в журнале событий : ") + Row(journal).Name;
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Events, Code(journal), 10, data, caption, message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodeJournalRecordsByIndexAnswer(answer, journal, family, firstIndex, count, records, text, log);
      });
}

int TDrvZOVSC::ReadJournalVolume(std::uint8_t address, int journal, QString& message, std::uint16_t& volume) {
  if (const int refused = CheckJournalRow(journal, message)) return refused;
  const QString caption =
      QStringLiteral("Запрос Объем журнала событий : ") + Row(journal).Name + QStringLiteral(" ");
  return request_decode::ReadAndDecode(*this, address, meter_class::Events, Code(journal), 12, {}, caption,
                                       message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeJournalVolumeAnswer(answer, journal, volume, text, log);
                                       });
}
