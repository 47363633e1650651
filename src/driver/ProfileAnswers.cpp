#include "driver/ProfileAnswers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "driver/WireLe.h"
#include "platform/ConvertError.h"
#include "platform/DateTime.h"

namespace {

constexpr int HeaderSize = static_cast<int>(TPowerSlicesHour::HeaderSize);
constexpr int SliceSize = static_cast<int>(TPowerSlicesHour::SliceSize);
constexpr int LossSliceUsed = 28;
constexpr double OneMs = 1.0 / 86400000.0;

QString PickName(int array, const char16_t* a0, const char16_t* a1, const char16_t* a2,
                 const char16_t* other) {
  switch (array) {
    case 0: return QString::fromUtf16(a0);
    case 1: return QString::fromUtf16(a1);
    case 2: return QString::fromUtf16(a2);
    default: return QString::fromUtf16(other);
  }
}

// Slices per hour of a period byte; 0 when the period bits are 0.
int SlicesOf(std::uint8_t periodByte) {
  const int period = periodByte & 0x7F;
  return period == 0 ? 0 : 60 / period;
}

QString ShortRecordText(int needed) {
  return QStringLiteral("Длина поля срезы мощности за час меньше ") + QString::number(needed);
}

// Encodes the time first and then the date, as the meters' record times have always been checked;
// empty on success, else the conversion's own text.
QString TimeThenDateError(int year, int month, int day, int hour, int minute) {
  try {
    (void)EncodeTime(hour, minute, 0, 0);
    (void)EncodeDate(year, month, day);
  } catch (const EConvertError& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

}  // namespace

std::array<std::uint8_t, TPowerSlicesHour::Size> TPowerSlicesHour::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  std::copy_n(Header, HeaderSize, bytes.begin());
  std::copy_n(Slices, sizeof Slices, bytes.begin() + HeaderSize);
  wirele::PutU32(bytes.data() + HeaderSize + sizeof Slices, SliceCount);
  return bytes;
}

TPowerSlicesHour TPowerSlicesHour::Decode(std::span<const std::uint8_t, Size> bytes) {
  TPowerSlicesHour record;
  std::copy_n(bytes.begin(), HeaderSize, record.Header);
  std::copy_n(bytes.begin() + HeaderSize, sizeof record.Slices, record.Slices);
  record.SliceCount = wirele::U32(bytes.data() + HeaderSize + sizeof record.Slices);
  return record;
}

float TLossSliceRec::Value(int k) const {
  return wirele::F32(Values + 4 * k);
}

std::array<std::uint8_t, TLossSliceRec::Size> TLossSliceRec::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  std::copy_n(Values, ValuesSize, bytes.begin());
  std::copy_n(Time, TimeSize, bytes.begin() + ValuesSize);
  bytes[ValuesSize + TimeSize] = Flag;
  wirele::PutU32(bytes.data() + 28, static_cast<std::uint32_t>(Interval));
  return bytes;
}

TLossSliceRec TLossSliceRec::Decode(std::span<const std::uint8_t, Size> bytes) {
  TLossSliceRec slice;
  std::copy_n(bytes.begin(), ValuesSize, slice.Values);
  std::copy_n(bytes.begin() + ValuesSize, TimeSize, slice.Time);
  slice.Flag = bytes[ValuesSize + TimeSize];
  slice.Interval = wirele::I32(bytes.data() + 28);
  return slice;
}

QString ProfileArrayNameA(int array) {
  return PickName(array, u"массиве коммерческих срезов", u"массиве технических срезов", u"", u"");
}

QString ProfileArrayNameB(int array) {
  return PickName(array, u"Массив коммерческих срезов ", u"Массив технических срезов ",
                  u"Массив технических срезов ", u"Массив технических срезов ");
}

QString ProfileArrayNameC(int array) {
  return PickName(array, u"Массив коммерческих срезов ", u"Массив технических срезов  ",
                  u"Массив срезов профиля потерь", u"");
}

QString ProfileArrayNameD(int array) {
  return PickName(array, u"массиве коммерческих срезов", u"массиве технических срезов", u"массиве срезов потерь",
                  u"");
}

QString ProfileArrayNameE(int array) {
  return PickName(array, u"", u"", u"массиве срезов потерь", u"");
}

int DecodePowerSliceHourAnswer(const TAnswerData& answer, TPowerSlicesHour& record, const QString& successText,
                               QString& message, TDecodeLog& log) {
  if (!CheckMinLength(answer, HeaderSize, ShortRecordText(HeaderSize), message, log)) return 19;
  std::copy_n(answer.data, HeaderSize, record.Header);
  const int slices = SlicesOf(record.Header[4]);
  const int expected = HeaderSize + SliceSize * slices;
  if (!CheckExactLength(answer, expected,
                        QStringLiteral("Длина поля срезы мощности за час не равна ") + QString::number(expected),
                        message, log))
    return 19;
  const QString error =
      TimeThenDateError(2000 + record.YearByte(), record.Month(), record.Day(), record.Hour(), 0);
  if (!error.isEmpty()) {
    message = QStringLiteral("Неверное время среза от счетчика ") + QString::number(record.Day()) +
              QStringLiteral(".") + QString::number(record.Month()) + QStringLiteral(".") +
              QString::number(record.YearByte()) + QStringLiteral(" ") + QString::number(record.Hour()) +
              QStringLiteral(":00:00") + error;
    log.Error(message);
    return 16;
  }
  std::copy_n(answer.data + HeaderSize, SliceSize * slices, record.Slices);
  record.SliceCount = static_cast<std::uint32_t>(slices);
  message = successText;
  log.Text(message);
  return 0;
}

int DecodePowerSlicesByTimeAnswer(const TAnswerData& answer, TDateTime requestedHour, bool zeroEachSlot,
                                  std::span<TPowerSlicesHour> buffer, int& count, const QString& successText,
                                  bool& otherHour, QString& message, TDecodeLog& log) {
  otherHour = false;
  count = 0;
  TPowerSlicesHour none;
  if (!buffer.empty()) buffer[0] = TPowerSlicesHour();
  int offset = 0;
  int slices = 0;  // a record without period bits keeps the count of the one before it
  while (offset < answer.length && static_cast<std::size_t>(count) < buffer.size()) {
    const int left = answer.length - offset;
    if (left < HeaderSize) {
      message = ShortRecordText(HeaderSize);
      log.Error(message);
      return 19;
    }
    TPowerSlicesHour& slot = buffer[static_cast<std::size_t>(count)];
    if (zeroEachSlot) slot = TPowerSlicesHour();
    std::copy_n(answer.data + offset, HeaderSize, slot.Header);
    if (SlicesOf(slot.Header[4]) != 0) slices = SlicesOf(slot.Header[4]);
    const int needed = HeaderSize + SliceSize * slices;
    if (left < needed) {
      message = ShortRecordText(needed);
      log.Error(message);
      return 19;
    }
    std::copy_n(answer.data + offset + HeaderSize, SliceSize * slices, slot.Slices);
    slot.SliceCount = static_cast<std::uint32_t>(slices);
    offset += needed;
    ++count;
  }
  const TPowerSlicesHour& first = buffer.empty() ? none : buffer[0];
  TDateTime firstTime = 0;
  if (!TryEncodeDateTime(2000 + first.YearByte(), first.Month(), first.Day(), first.Hour(), 0, 0, 0, firstTime)) {
    message = QStringLiteral("Неверное время среза от счетчика ") + QString::number(first.YearByte()) +
              QStringLiteral(".") + QString::number(first.Month()) + QStringLiteral(".") +
              QString::number(first.Day()) + QStringLiteral(" ") + QString::number(first.Hour()) +
              QStringLiteral(":00:00");
    log.Error(message);
    return 16;
  }
  if (std::fabs(firstTime - requestedHour) < OneMs) {
    message = successText;
    log.Text(message);
    return 0;
  }
  message = QStringLiteral("Пришли данные за другое время ") +
            FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), firstTime);
  log.Error(message);
  otherHour = true;
  return 19;
}

int DecodePowerSliceCountAnswer(const TAnswerData& answer, int array, std::uint32_t& count, QString& message,
                                TDecodeLog& log) {
  if (!CheckExactLength(answer, 2,
                        QStringLiteral("Длина поля количества элементов в списке класса PWR не равна 2"), message,
                        log))
    return 19;
  count = wirele::U16(answer.data);
  message = QStringLiteral("Кол-во записей в ") + ProfileArrayNameD(array) + QStringLiteral(" ") +
            QString::number(count);
  log.Text(message);
  return 0;
}

int DecodeLossProfileParamsAnswer(const TAnswerData& answer, std::int32_t& interval, QString& message,
                                  TDecodeLog& log) {
  if (!CheckMinLength(answer, 2, QStringLiteral("Длина поля параметров профиля потерь меньше 2"), message, log))
    return 19;
  interval = answer.data[1];
  return 0;
}

int DecodeLossSliceAnswer(const TAnswerData& answer, std::uint32_t index, std::int32_t interval,
                          TLossSliceRec& slice, QString& message, TDecodeLog& log) {
  if (!CheckMinLength(answer, LossSliceUsed,
                      QStringLiteral("Длина поля среза профиля потерь меньше ") + QString::number(LossSliceUsed),
                      message, log))
    return 19;
  TLossSliceRec filled;
  std::copy_n(answer.data, TLossSliceRec::ValuesSize, filled.Values);
  std::copy_n(answer.data + TLossSliceRec::ValuesSize, TLossSliceRec::TimeSize, filled.Time);
  filled.Flag = answer.data[TLossSliceRec::ValuesSize + TLossSliceRec::TimeSize];
  filled.Interval = interval;
  slice = filled;
  message = QStringLiteral("Профиль №") + QString::number(index) + QStringLiteral(" записан");
  log.Text(message);
  const int minute = slice.Time[2] & 0x3F;
  const int hour = slice.Time[3] & 0x1F;
  const int day = slice.Time[4] & 0x1F;
  const int month = slice.Time[5] & 0x0F;
  const int year = 2000 + (slice.Time[6] & 0x7F);
  const QString error = TimeThenDateError(year, month, day, hour, minute);
  if (!error.isEmpty()) {
    message = QStringLiteral("Неверное время среза от счетчика ") + QString::number(day) + QStringLiteral(".") +
              QString::number(month) + QStringLiteral(".") + QString::number(year) + QStringLiteral(" ") +
              QString::number(hour) + QStringLiteral(":00:00") + error;
    log.Error(message);
    return 16;
  }
  return 0;
}
