#include "driver/JournalAnswers.h"

#include <algorithm>
#include <span>

#include "driver/WireLe.h"
#include "protocol/DeviceCatalogueTables.h"

namespace {

bool IsJournalRow(int row) {
  return row >= 0 && row < EventJournalCount;
}

// The first time column, the record's text and, for two-stamp journals, the second time column.
QString RecordColumnsText(const TEventRecExt& record, int row, int family) {
  QString text = JournalFirstTimeCaption(row, family) + QStringLiteral(" ") + EventRecordToText(record, row, family);
  if (JournalTimeCount(row) > 1)
    text += QStringLiteral(" ") + JournalSecondTimeCaption(row, family) + QStringLiteral(" ") +
            EventSecondTimeText(record, row, family);
  return text;
}

QString StateText(const TCondEventArh& state) {
  return QStringLiteral(" Индекс текущей записи : ") + QString::number(state.CurrentIndex) +
         QStringLiteral(" Кол-во записей : ") + QString::number(state.RecordCount) +
         QStringLiteral(" Состояние самой свежей записи ") + QString::number(state.State & 1);
}

}  // namespace

TCondEventArh TCondEventArh::Decode(std::span<const std::uint8_t, Size> bytes) {
  TCondEventArh state;
  state.CurrentIndex = wirele::U16(bytes.data());
  state.RecordCount = wirele::U16(bytes.data() + 2);
  state.State = bytes[4];
  return state;
}

std::array<std::uint8_t, TCondEventArh::Size> TCondEventArh::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  wirele::PutU16(bytes.data(), CurrentIndex);
  wirele::PutU16(bytes.data() + 2, RecordCount);
  bytes[4] = State;
  return bytes;
}

QString JournalNameOfRow(int row) {
  return IsJournalRow(row) ? EventJournalDescs[static_cast<std::size_t>(row)].Name
                           : QStringLiteral("Неизвестный журнал");
}

QString JournalRecordNameLine(int row, std::uint32_t number) {
  return QStringLiteral("Запись №") + QString::number(number) + QStringLiteral(" в журнале событий : ") +
         JournalNameOfRow(row);
}

TJournalRecordLengths JournalRecordLengths(int row, int family, bool v2) {
  if (v2) return {EventRecordLengthExt(row), EventRecordLengthExt(row)};
  if (family == 0 || family == 1) return {EventRecordLengthOld(row), EventRecordLengthOld(row)};
  return {EventRecordLength(row), EventRecordLengthExt(row)};
}

int JournalByIndexFamily(int family) {
  constexpr int Cp56Family = 2;
  return family == 0 || family == 1 ? Cp56Family : family;
}

int DecodeJournalRecordAnswer(const TAnswerData& answer, int row, int family, TJournalRecordLengths lengths,
                              const QString& nameLine, TEventRecExt& record, QString& message,
                              TDecodeLog& log) {
  if (answer.length != lengths.also) {
    const QString lengthText = QStringLiteral("Длина полученного кадра (") + QString::number(answer.length) +
                               QStringLiteral(") не равна длинне структуры данных (") +
                               QString::number(lengths.expected) + QStringLiteral(")");
    if (!CheckExactLength(answer, lengths.expected, lengthText, message, log)) return 19;
  }
  // The record is decoded by the length it came with.
  TEventRecExt decoded;
  const std::span<const std::uint8_t> raw(answer.data, static_cast<std::size_t>(answer.length));
  if (!DecodeEventRecord(decoded, raw, row, family, message)) {
    log.Error(message);
    return 19;
  }
  record = decoded;
  message = nameLine + QStringLiteral(" ") + RecordColumnsText(record, row, family);
  log.Text(message);
  return 0;
}

int DecodeJournalCountAnswer(const TAnswerData& answer, int row, std::uint32_t& count, QString& message,
                             TDecodeLog& log) {
  const QString journalPart =
      QStringLiteral("Кол-во записей в журнале событий : ") + JournalNameOfRow(row) + QStringLiteral(" ");
  if (answer.length != 2 && answer.length != 4) {
    message = journalPart + QStringLiteral("Длина поля количества элементов в списке класса EVNT не равна 2");
    log.Error(message);
    return 19;
  }
  count = answer.length == 2 ? wirele::U16(answer.data) : wirele::U32(answer.data);
  message = journalPart + QString::number(count);
  log.Text(message);
  return 0;
}

int DecodeLossJournalLastIndexAnswer(const TAnswerData& answer, std::uint32_t& index, QString& message,
                                     TDecodeLog& log) {
  if (!CheckMinLength(answer, 4,
                      QStringLiteral("Длина поля индекса последней записи журнала потерь меньше 4"), message,
                      log))
    return 19;
  index = wirele::U32(answer.data);
  message.clear();
  log.Text(message);
  return 0;
}

int DecodeJournalStateAnswer(const TAnswerData& answer, int row, TCondEventArh& state, QString& message,
                             TDecodeLog& log) {
  const QString journalPart =
      QStringLiteral("Состояние журнала событий : ") + JournalNameOfRow(row) + QStringLiteral(" ");
  if (!CheckExactLength(answer, TCondEventArh::Size,
                        journalPart + QStringLiteral("Длина поля: Состояние журнала событий не равна 5"), message,
                        log))
    return 19;
  state = TCondEventArh::Decode(std::span<const std::uint8_t, TCondEventArh::Size>(answer.data, TCondEventArh::Size));
  message = journalPart + StateText(state);
  log.Text(message);
  return 0;
}

int DecodeAllJournalStatesAnswer(const TAnswerData& answer, std::vector<TCondEventArh>& states,
                                 QString& message, TDecodeLog& log) {
  if (answer.length % static_cast<int>(TCondEventArh::Size) != 0) {
    message = QStringLiteral("Длина поля: Состояние всех журналов событий не кратна 5");
    log.Error(message);
    return 19;
  }
  const int count = answer.length / static_cast<int>(TCondEventArh::Size);
  states.clear();
  for (int k = 0; k < count; ++k)
    states.push_back(TCondEventArh::Decode(std::span<const std::uint8_t, TCondEventArh::Size>(
        answer.data + k * TCondEventArh::Size, TCondEventArh::Size)));
  message = QStringLiteral("Количество состояний архивов : ") + QString::number(count);
  for (int k = 0; k < std::min(count, EventJournalCount); ++k)
    message += QStringLiteral("\r\n") + JournalNameOfRow(k) + QStringLiteral("\r\n ") +
               StateText(states[static_cast<std::size_t>(k)]);
  log.Text(message);
  return 0;
}

int DecodeJournalRecordsByIndexAnswer(const TAnswerData& answer, int row, int family, std::uint16_t firstIndex,
                                      std::uint8_t count, std::vector<TEventRecExt>& records, QString& message,
                                      TDecodeLog& log) {
  const int length = EventRecordLengthExt(row);
  const int expected = count * length;
  if (!CheckExactLength(answer, expected,
                        QStringLiteral("Длина данных в ответе не равна ") + QString::number(expected), message, log))
    return 19;
  const int form = JournalByIndexFamily(family);
  records.clear();
  QString text = QStringLiteral("Кол-во записей ") + QString::number(count) + QStringLiteral(" по индексу ") +
                 QString::number(firstIndex) + QStringLiteral(" в журнале событий : ") + JournalNameOfRow(row);
  for (int i = 0; i < count; ++i) {
    TEventRecExt record;
    const std::span<const std::uint8_t> raw(answer.data + i * length, static_cast<std::size_t>(length));
    if (!DecodeEventRecord(record, raw, row, form, message)) {
      log.Error(message);
      return 19;
    }
    records.insert(records.begin(), record);
    text += QStringLiteral("\r\n") + RecordColumnsText(record, row, form);
  }
  message = text;
  log.Text(message);
  return 0;
}

int DecodeJournalVolumeAnswer(const TAnswerData& answer, int row, std::uint16_t& volume, QString& message,
                              TDecodeLog& log) {
  const QString journalPart =
      QStringLiteral("Объем журнала событий : ") + JournalNameOfRow(row) + QStringLiteral(" ");
  if (!CheckExactLength(answer, 2, journalPart + QStringLiteral("Длина поля: Объем журнала событий не равна 2"),
                        message, log))
    return 19;
  volume = wirele::U16(answer.data);
  message = journalPart + QString::number(volume);
  log.Text(message);
  return 0;
}
