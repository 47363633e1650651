#include "driver/PkeAnswers.h"

#include <algorithm>
#include <bit>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/FloatWireText.h"
#include "driver/WireLe.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "protocol/IecTime.h"

namespace {

constexpr int PkeEventRecordLength = 22;
constexpr int DailyRecordLength = 11;
constexpr int DailyAllRecordLength = 47;
const QString PkeLineBreak = QStringLiteral("\r\n");

TTime6 Time6At(const std::uint8_t* bytes) {
  TTime6 time{};
  std::copy_n(bytes, time.size(), time.begin());
  return time;
}

QString FloatText(const std::uint8_t* bytes) {
  return FloatToStr(static_cast<double>(wirele::F32(bytes)));
}

QString U32Text(std::uint32_t value) {
  return QString::number(value);
}

}  // namespace

std::array<std::uint8_t, TEventRecPKE::Size> TEventRecPKE::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  const double fields[] = {TimeBegin, TimeMax, MaxDeviation, TimeEnd};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto bits = std::bit_cast<std::uint64_t>(fields[i]);
    wirele::PutU32(bytes.data() + 8 * i, static_cast<std::uint32_t>(bits));
    wirele::PutU32(bytes.data() + 8 * i + 4, static_cast<std::uint32_t>(bits >> 32));
  }
  return bytes;
}

TEventRecPKE TEventRecPKE::Decode(std::span<const std::uint8_t, Size> bytes) {
  double fields[4] = {};
  for (std::size_t i = 0; i < 4; ++i)
    fields[i] = std::bit_cast<double>(std::uint64_t{wirele::U32(bytes.data() + 8 * i)} |
                                      (std::uint64_t{wirele::U32(bytes.data() + 8 * i + 4)} << 32));
  TEventRecPKE record;
  record.TimeBegin = fields[0];
  record.TimeMax = fields[1];
  record.MaxDeviation = fields[2];
  record.TimeEnd = fields[3];
  return record;
}

std::array<std::uint8_t, TArhDayRecPKE::Size> TArhDayRecPKE::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  const auto bits = std::bit_cast<std::uint64_t>(DayDate);
  wirele::PutU32(bytes.data(), static_cast<std::uint32_t>(bits));
  wirele::PutU32(bytes.data() + 4, static_cast<std::uint32_t>(bits >> 32));
  wirele::PutU32(bytes.data() + 8, WorkTime);
  for (std::size_t p = 0; p < ParameterCount; ++p) wirele::PutU32(bytes.data() + 12 + 4 * p, DeviationTime[p]);
  return bytes;
}

TArhDayRecPKE TArhDayRecPKE::Decode(std::span<const std::uint8_t, Size> bytes) {
  TArhDayRecPKE record;
  record.DayDate = std::bit_cast<double>(std::uint64_t{wirele::U32(bytes.data())} |
                                         (std::uint64_t{wirele::U32(bytes.data() + 4)} << 32));
  record.WorkTime = wirele::U32(bytes.data() + 8);
  for (std::size_t p = 0; p < ParameterCount; ++p) record.DeviationTime[p] = wirele::U32(bytes.data() + 12 + 4 * p);
  return record;
}

QString PkeJournalName(int number) {
  if (number >= 1 && number <= static_cast<int>(PkeShortNames.size()))
    return PkeShortNames[static_cast<std::size_t>(number - 1)];
  return QStringLiteral("Неизвестный журнал");
}

QString PkeEventRecordText(int journal, int index) {
  return QStringLiteral("Запись №") + QString::number(index) + QStringLiteral(" в журнале событий : ") +
         PkeJournalName(journal);
}

QString PkeJournalCountText(int journal) {
  return QStringLiteral("Кол-во записей в журнале событий : ") + PkeJournalName(journal) + QStringLiteral(" ");
}

QString PkeDailyRecordText(int parameter, int index) {
  return QStringLiteral("Запись №") + QString::number(index) + QStringLiteral(" в посуточном журнале : ") +
         PkeJournalName(parameter);
}

QString PkeDailyAllRecordText(int index) {
  return QStringLiteral("Запись №") + QString::number(index) + QStringLiteral(" в посуточном журнале всех ПКЭ");
}

QString PkeDailyAllCountText() {
  return QStringLiteral("Кол-во записей в посуточном журнале всех ПКЭ");
}

int DecodePkeEventRecordAnswer(const TAnswerData& answer, int journal, int index, TEventRecPKE& record,
                               QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, PkeEventRecordLength,
                        QStringLiteral("Длина поля запись в архиве списка событий не равна 22"), message,
                        log))
    return 19;
  const TTime6 begin = Time6At(answer.data);
  const TTime6 maximum = Time6At(answer.data + 6);
  const TTime6 end = Time6At(answer.data + 16);
  TEventRecPKE decoded = record;
  const std::pair<const TTime6*, TDateTime*> times[] = {
      {&begin, &decoded.TimeBegin}, {&maximum, &decoded.TimeMax}, {&end, &decoded.TimeEnd}};
  for (const auto& [time, field] : times) {
    if ((*time)[4] == 0) continue;  // month 0: the meter has no such time
    if (!Time6Decode(*time, *field)) {
      message = QStringLiteral("Ошибка в поле времени! : ") + PkeEventRecordText(journal, index) +
                QStringLiteral(" (Время начала события ") + Time6ToText(begin) + QStringLiteral(" Время максимума ") +
                Time6ToText(maximum) + QStringLiteral(" Время окончания события ") + Time6ToText(end) +
                QStringLiteral(")");
      log.Error(message);
      return 19;
    }
  }
  QString valueText;
  QString error;
  if (!FloatBitsToText(wirele::U32(answer.data + 12), valueText, error)) {
    message = error;
    log.Error(message);
    return 19;
  }
  decoded.MaxDeviation = static_cast<double>(wirele::F32(answer.data + 12));
  record = decoded;
  message = PkeEventRecordText(journal, index) + QStringLiteral(" Время начала события ") +
            DateTimeToStr(record.TimeBegin) + QStringLiteral(" Время максимума ") + DateTimeToStr(record.TimeMax) +
            QStringLiteral(" Время окончания события ") + DateTimeToStr(record.TimeEnd) +
            QStringLiteral(" Значение события: ") + valueText;
  log.Text(message);
  return 0;
}

int DecodePkeCountAnswer(const TAnswerData& answer, const QString& text, const QString& separator,
                         std::uint32_t& count, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 2,
                        text + QStringLiteral("Длина поля количества элементов в списке класса EVNT не равна 2"),
                        message, log))
    return 19;
  count = wirele::U16(answer.data);
  message = text + separator + QString::number(count);
  log.Text(message);
  return 0;
}

int DecodePkeDailyRecordAnswer(const TAnswerData& answer, int parameter, int index, TArhDayRecPKE& record,
                               QString& message, TDecodeLog& log) {
  if (parameter < 1 || parameter > static_cast<int>(TArhDayRecPKE::ParameterCount)) {
    message = OutOfRangeText(QStringLiteral("Номер параметра"), QString::number(parameter));
    log.Error(message);
    return 19;
  }
  if (!CheckExactLength(answer, DailyRecordLength, QStringLiteral("Длина поля записи в журнале не равна 11"),
                        message, log))
    return 19;
  record.WorkTime = wirele::U32(answer.data);
  record.DeviationTime[parameter - 1] = wirele::U32(answer.data + 4);
  const int day = answer.data[8];
  const int month = answer.data[9];
  const int year = answer.data[10];
  if (!TryEncodeDate(2000 + year, month, day, record.DayDate)) {
    message = QStringLiteral("Ошибка в поле времени! : ") + PkeDailyRecordText(parameter, index) +
              QStringLiteral(" (Дата ") + QString::number(day) + QStringLiteral(".") + QString::number(month) +
              QStringLiteral(".") + QString::number(year) + QStringLiteral(")");
    log.Error(message);
    return 19;
  }
  message = PkeDailyRecordText(parameter, index) + QStringLiteral(" Дата в журнале ") +
            DateTimeToStr(record.DayDate) + QStringLiteral(" Время наработки счетчика ") + U32Text(record.WorkTime) +
            QStringLiteral("с Время отклонения ") + U32Text(record.DeviationTime[parameter - 1]) +
            QStringLiteral(" с");
  log.Text(message);
  return 0;
}

int DecodePkeDailyAllRecordAnswer(const TAnswerData& answer, int index, TArhDayRecPKE& record, QString& message,
                                  TDecodeLog& log) {
  if (!CheckMinLength(answer, DailyAllRecordLength,
                      QStringLiteral("Длина поля записи в журнале ") + QString::number(answer.length) +
                          QStringLiteral(" < 47"),
                      message, log))
    return 19;
  const int day = answer.data[0];
  const int month = answer.data[1];
  const int year = answer.data[2];
  if (!TryEncodeDate(2000 + year, month, day, record.DayDate)) {
    message = QStringLiteral("Ошибка в поле времени! : ") + PkeDailyAllRecordText(index) +
              QStringLiteral(" (Дата 20") + QString::number(year) + QStringLiteral(".") + QString::number(month) +
              QStringLiteral(".") + QString::number(day) + QStringLiteral(")");
    log.Error(message);
    return 19;
  }
  record.WorkTime = wirele::U32(answer.data + 3);
  for (std::size_t p = 0; p < TArhDayRecPKE::ParameterCount; ++p)
    record.DeviationTime[p] = wirele::U32(answer.data + 7 + 4 * p);
  message = PkeDailyAllRecordText(index) + QStringLiteral(" Дата в журнале ") +
            DateTimeToStr(record.DayDate) + PkeLineBreak + QStringLiteral("Время наработки счетчика ") +
            U32Text(record.WorkTime) + QStringLiteral("с ") + PkeLineBreak;
  for (std::size_t p = 0; p < TArhDayRecPKE::ParameterCount; ++p)
    message += PkeShortNames[p] + QStringLiteral(" Время отклонения ") + U32Text(record.DeviationTime[p]) +
               QStringLiteral(" с") + PkeLineBreak;
  log.Text(message);
  return 0;
}

int DecodeCurrentPkeAnswer(const TAnswerData& answer, float (&values)[10], QString& message,
                           TDecodeLog& log) {
  if (!CheckExactLength(answer, 40, QStringLiteral("Длина поля Текущие данные ПКЭ не равна 40"), message, log))
    return 19;
  message = QStringLiteral("Текущие данные ПКЭ");
  for (std::size_t i = 0; i < 10; ++i) {
    values[i] = wirele::F32(answer.data + 4 * i);
    message += PkeLineBreak + PkeValueCaptions[i] + QStringLiteral(" : ") + FloatText(answer.data + 4 * i);
  }
  log.Text(message);
  return 0;
}

int DecodeNominalVoltageAnswer(const TAnswerData& answer, float& voltage, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 4, QStringLiteral("Длина поля Номинальное напряжение не равна 4"), message, log))
    return 19;
  QString text;
  QString error;
  if (!FloatBitsToText(wirele::U32(answer.data), text, error)) {
    message += error;
    log.Error(message);
    return 19;
  }
  voltage = wirele::F32(answer.data);
  message = QStringLiteral("Номинальное напряжение : ") + text;
  log.Text(message);
  return 0;
}

int DecodePkeAveragingTimeAnswer(const TAnswerData& answer, int& timeF, int& timeU, QString& message,
                                 TDecodeLog& log) {
  if (!CheckExactLength(answer, 2, QStringLiteral("Длина поля Время усреднения не равна 2"), message, log))
    return 19;
  timeF = answer.data[0];
  timeU = answer.data[1];
  message = QStringLiteral("Время усреднения F : ") + QString::number(timeF) + QStringLiteral(" U : ") +
            QString::number(timeU);
  log.Text(message);
  return 0;
}

int DecodePkeThresholdsAnswer(const TAnswerData& answer, const QString& name, float (&thresholds)[4],
                              QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, 16, QStringLiteral("Длина поля ") + name + QStringLiteral(" не равна 16"), message,
                        log))
    return 19;
  for (std::size_t i = 0; i < 4; ++i) thresholds[i] = wirele::F32(answer.data + 4 * i);
  message = name + QStringLiteral(" П1: ") + FloatText(answer.data) + QStringLiteral(" П2 : ") +
            FloatText(answer.data + 4) + QStringLiteral(" П3 : ") + FloatText(answer.data + 8) +
            QStringLiteral(" П4 : ") + FloatText(answer.data + 12);
  log.Text(message);
  return 0;
}
