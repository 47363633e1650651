#include <algorithm>
#include <span>

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "driver/ProfileAnswers.h"
#include "driver/ProfileRecords.h"
#include "driver/RequestDecode.h"
#include "driver/WireLe.h"
#include "platform/DateTime.h"

namespace {

constexpr int LossArray = 2;

std::uint8_t ObjectOf(int array) {
  return static_cast<std::uint8_t>(array + 1);
}

QString WithoutRequestWord(const QString& caption) {
  static const QString word = QStringLiteral("Запрос ");
  return caption.startsWith(word) ? caption.mid(word.size()) : caption;
}

}  // namespace

int TDrvZOVSC::CheckProfileArray(int array, QString& message) {
  // The object is array + 1 and travels in one byte.
  if (array >= 0 && array < 255) return 0;
  return RefuseOutOfRange(*this, message, QStringLiteral("Номер массива"), array);
}

int TDrvZOVSC::ReadPowerSliceHour(std::uint8_t address, int array, std::uint16_t number, QString& message,
                                  TPowerSlicesHour& record) {
  return ReadPowerSliceHourOp(address, array, number, message, record, 6,
                              ProfileArrayNameA(array) + QStringLiteral(" Запись №"));
}

int TDrvZOVSC::ReadPowerSliceHourV1(std::uint8_t address, int array, std::uint16_t number, QString& message,
                                    TPowerSlicesHour& record) {
  return ReadPowerSliceHourOp(address, array, number, message, record, 10,
                              ProfileArrayNameB(array) + QStringLiteral(" V1 Запись №"));
}

int TDrvZOVSC::GetPowerSlicesDay(std::uint8_t address, int array, std::uint16_t number, QString& message,
                                 TPowerSlicesHour& record) {
  return ReadPowerSliceHourOp(address, array, number, message, record, 10,
                              ProfileArrayNameB(array) + QStringLiteral(" GetPowerSlicesDay Запись №"));
}

int TDrvZOVSC::ReadPowerSliceHourOp(std::uint8_t address, int array, std::uint16_t number, QString& message,
                                    TPowerSlicesHour& record, std::uint8_t operation, const QString& captionTail) {
  if (const int refused = CheckProfileArray(array, message)) return refused;
  QByteArray data(2, '\0');
  wirele::PutU16(reinterpret_cast<std::uint8_t*>(data.data()), number);
  const QString caption = QStringLiteral("Запрос ") + captionTail + QString::number(number);
  return request_decode::ReadAndDecode(
      *this, address, meter_class::Power, ObjectOf(array), operation, data, caption, message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodePowerSliceHourAnswer(answer, record, WithoutRequestWord(caption), text, log);
      });
}

int TDrvZOVSC::ReadPowerSlicesByTime(std::uint8_t address, int array, TDateTime start, QString& message,
                                     TPowerSlicesHour* buffer, int& count, int capacity) {
  return ReadPowerSlicesByTimeOp(address, array, start, message, buffer, count, capacity, false);
}

int TDrvZOVSC::ReadPowerSlicesByTimeV1(std::uint8_t address, int array, TDateTime start, QString& message,
                                       TPowerSlicesHour* buffer, int& count, int capacity) {
  return ReadPowerSlicesByTimeOp(address, array, start, message, buffer, count, capacity, true);
}

int TDrvZOVSC::ReadPowerSlicesByTimeOp(std::uint8_t address, int array, TDateTime start, QString& message,
                                       TPowerSlicesHour* buffer, int& count, int capacity, bool v1) {
  if (const int refused = CheckProfileArray(array, message)) return refused;
  if (buffer == nullptr || capacity < 1)
    return RefuseOutOfRange(*this, message, QStringLiteral("Размер буфера"), buffer == nullptr ? 0 : capacity);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(start, year, month, day, hour, minute, second, ms);
  TDateTime requested = 0;
  if (!TryEncodeDateTime(year, month, day, hour, 0, 0, 0, requested))
    return RefuseOutOfRange(*this, message, QStringLiteral("Время начала"), DateTimeToStr(start));
  QByteArray data;
  for (const int field : {hour, day, month, year % 100}) data.append(static_cast<char>(field));
  const QString caption = QStringLiteral("Запрос ") +
                          (v1 ? ProfileArrayNameB(array) + QStringLiteral(" V1 за ")
                              : ProfileArrayNameC(array) + QStringLiteral(" за ")) +
                          DateToStr(start) + QStringLiteral(" ") + TimeToStr(start);
  const std::span<TPowerSlicesHour> records(buffer, static_cast<std::size_t>(capacity));
  int result = 19;
  for (int attempt = 0; attempt < std::max(1, SecondAttempts); ++attempt) {
    count = 0;
    bool otherHour = false;
    result = request_decode::ReadAndDecode(
        *this, address, meter_class::Power, ObjectOf(array), v1 ? 11 : 8, data, caption, message,
        [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
          return DecodePowerSlicesByTimeAnswer(answer, requested, v1, records, count, WithoutRequestWord(caption),
                                               otherHour, text, log);
        });
    if (!otherHour) return result;
  }
  return result;
}

int TDrvZOVSC::ReadPowerSliceCount(std::uint8_t address, int array, QString& message, std::uint32_t& count) {
  if (const int refused = CheckProfileArray(array, message)) return refused;
  const bool loss = array == LossArray;
  const int result = request_decode::ReadAndDecode(
      *this, address, loss ? meter_class::Loss : meter_class::Power, loss ? 1 : ObjectOf(array), loss ? 4 : 7,
      {}, QStringLiteral("Запрос Кол-во записей в ") + ProfileArrayNameD(array), message,
      [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
        return DecodePowerSliceCountAnswer(answer, array, count, text, log);
      });
  if (result == 0 && loss) LossProfile.SliceCount = static_cast<std::int32_t>(count);
  return result;
}

int TDrvZOVSC::ReadLossProfileSlice(std::uint8_t address, int array, std::uint32_t index, QString& message,
                                    TLossSliceRec& slice, TPowerSlicesHour& hour) {
  const QString caption =
      QStringLiteral("Запрос ") + ProfileArrayNameE(array) + QStringLiteral(" PP Запись №") + QString::number(index);
  std::int32_t interval = 0;
  const int parameters =
      request_decode::ReadAndDecode(*this, address, meter_class::Loss, 1, 2, QByteArray(1, '\0'), caption,
                                    message, [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                      return DecodeLossProfileParamsAnswer(answer, interval, text, log);
                                    });
  if (parameters != 0) return parameters;
  hour = TPowerSlicesHour();
  LossProfile.Interval = interval;
  QByteArray data(4, '\0');
  wirele::PutU32(reinterpret_cast<std::uint8_t*>(data.data()), index);
  return request_decode::ReadAndDecode(*this, address, meter_class::Loss, 1, 5, data, caption, message,
                                       [&](const TAnswerData& answer, QString& text, TDecodeLog& log) {
                                         return DecodeLossSliceAnswer(answer, index, LossProfile.Interval,
                                                                      slice, text, log);
                                       });
}
