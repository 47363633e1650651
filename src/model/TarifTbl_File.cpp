// The tariff text file: one "key=value" setting per line, Windows-1251, CR LF line ends.
//
//   3_0_07:30=2              month 3, day type 0, the half-hour from 07:30 has tariff 2
//   CountHDay=2              then HDay0=..., HDay1=... with the holiday dates (dd.mm.yyyy)
//   01.05.2005_07:30=2       and 48 lines per holiday keyed by its date
//
// Dates are always dd.mm.yyyy, whatever the display format, so that a file moves between machines.

#include <QFile>
#include <QRegularExpression>

#include "model/CaptionTables.h"
#include "model/TarifTbl.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "platform/Win1251.h"

namespace {

// The reader's table of dates holds this many holidays.
constexpr int MaxFileHolidays = 100;

const QString CountKey = QStringLiteral("CountHDay");
const QString DateKey = QStringLiteral("HDay");

QString FileDate(TDateTime date) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy"), date);
}

bool ParseFileDate(const QString& text, TDateTime& out) {
  static const QRegularExpression form(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
  const QRegularExpressionMatch m = form.match(text);
  return m.hasMatch() &&
         TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), out);
}

void AddDayLines(const QString& keyPrefix, const TTariffBytes& bytes, QStringList& lines) {
  for (int slot = 0; slot < TariffSlotCount; ++slot)
    lines << keyPrefix + TariffSlotTime(slot) + QLatin1Char('=') + QString::number(int(bytes[slot]) + 1);
}

QString DayKeyPrefix(int month, int dayType) {
  return QStringLiteral("%1_%2_").arg(month).arg(dayType);
}

// Why a file cannot be read; the text goes after "Ошибка в файле тарифов! ".
enum class TFileFault { LineIndexes, ValueOrName, TariffValue, HolidayCount };

QString FaultText(TFileFault fault) {
  switch (fault) {
    case TFileFault::LineIndexes:
      return QStringLiteral("Ошибка в файле тарифов! (индексы строк)");
    case TFileFault::ValueOrName:
      return QStringLiteral("Ошибка в файле тарифов! (значение или имя параметра)");
    case TFileFault::TariffValue:
      return QStringLiteral("Ошибка в файле тарифов! (значение тарифа)");
    case TFileFault::HolidayCount:
      return QStringLiteral("Ошибка в файле тарифов! (кол-во праздничных дней)");
  }
  return QString();
}

struct TFileFailure {
  TFileFault fault;
};

// The lines of a loaded file with the reader's checks; a failed check throws TFileFailure.
class TTariffFileLines {
 public:
  explicit TTariffFileLines(QStringList lines) : lines_(std::move(lines)) {}

  int Count() const { return int(lines_.size()); }

  /// True with the rest of line `index` after key + "=" when that rest is not empty. Keys compare
  /// without case, as the settings files' keys do.
  bool Value(int index, const QString& key, QString& value) const {
    if (index < 0 || index >= Count()) return false;
    const QString& line = lines_[index];
    if (line.size() <= key.size() + 1 || line[key.size()] != QLatin1Char('=') ||
        !line.startsWith(key, Qt::CaseInsensitive))
      return false;
    value = line.mid(key.size() + 1);
    return true;
  }

  /// The 48 tariff lines of one day from `first`, keys keyPrefix + slot time.
  TTariffBytes Day(int first, const QString& keyPrefix) const {
    if (first + TariffSlotCount > Count()) throw TFileFailure{TFileFault::LineIndexes};
    TTariffBytes bytes{};
    for (int slot = 0; slot < TariffSlotCount; ++slot) {
      QString text;
      int tariff = 0;
      if (!Value(first + slot, keyPrefix + TariffSlotTime(slot), text) || !TryStrToInt(text, tariff))
        throw TFileFailure{TFileFault::ValueOrName};
      if (tariff < 1 || tariff > 8) throw TFileFailure{TFileFault::TariffValue};
      bytes[slot] = std::uint8_t(tariff - 1);
    }
    return bytes;
  }

 private:
  QStringList lines_;
};

// Splits at LF, dropping the CR of CR LF; a final line end does not start another line.
QStringList SplitLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return lines;
}

}  // namespace

QByteArray TTarifTbl::ToFileBytes() const {
  QStringList lines;
  for (int m = 1; m <= 12; ++m)
    for (int d = 0; d <= 6; ++d)
      if (const TTariffBytes* bytes = GetEditedDaySchedule(m, d))
        AddDayLines(DayKeyPrefix(m, d), *bytes, lines);
  if (!EditedHolidays.empty()) {
    lines << CountKey + QLatin1Char('=') + QString::number(EditedHolidays.size());
    for (std::size_t j = 0; j < EditedHolidays.size(); ++j)
      lines << DateKey + QString::number(j) + QLatin1Char('=') + FileDate(EditedHolidays[j].Date);
    for (const THDayTarif& holiday : EditedHolidays)
      AddDayLines(FileDate(holiday.Date) + QLatin1Char('_'), holiday.Tariffs, lines);
  }
  QByteArray bytes;
  for (const QString& line : lines) bytes += EncodeWin1251(line) + "\r\n";
  return bytes;
}

bool TTarifTbl::SaveToFile(const QString& fileName) const {
  QString error;
  if (!TSafeFile::WriteWhole(fileName, ToFileBytes(), &error)) {
    Prompt().Warn(WarningCaption, QStringLiteral("Не удалось записать тарифы в файл (") + fileName +
                                      QStringLiteral(") : ") + error);
    return false;
  }
  return true;
}

bool TTarifTbl::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Prompt().Warn(WarningCaption, QStringLiteral("Не удалось открыть файл (") + fileName +
                                      QStringLiteral(") : ") + file.errorString());
    return false;
  }
  return LoadFromBytes(file.readAll());
}

bool TTarifTbl::LoadFromBytes(const QByteArray& bytes) {
  const TTariffFileLines lines(SplitLines(DecodeWin1251(bytes)));
  if (lines.Count() == 0) return false;

  try {
    int at = 0;
    for (int m = 1; m <= 12; ++m)
      for (int d = 0; d <= 6; ++d) {
        if (at == lines.Count()) return true;
        QString ignored;
        if (!lines.Value(at, DayKeyPrefix(m, d) + TariffSlotTime(0), ignored))
          continue;  // day not in the file
        StoreDaySchedule(m, d, lines.Day(at, DayKeyPrefix(m, d)), false);
        at += TariffSlotCount;
      }

    QString text;
    if (at == lines.Count() || !lines.Value(at, CountKey, text)) return true;
    int count = 0;
    if (!TryStrToInt(text, count) || count < 0 || count > MaxFileHolidays)
      throw TFileFailure{TFileFault::HolidayCount};
    if (lines.Count() <= at + 49 * count) throw TFileFailure{TFileFault::LineIndexes};

    std::vector<TDateTime> dates(count);
    for (int j = 0; j < count; ++j)
      if (!lines.Value(at + 1 + j, DateKey + QString::number(j), text) || !ParseFileDate(text, dates[j]))
        throw TFileFailure{TFileFault::ValueOrName};

    const int firstDay = at + 1 + count;
    for (int j = 0; j < count; ++j) {
      const TTariffBytes tariffs =
          lines.Day(firstDay + j * TariffSlotCount, FileDate(dates[j]) + QLatin1Char('_'));
      if (j == 0) {
        // The file's holidays replace the list once the first of them has been read whole.
        EditedHolidays.clear();
        HolidaysChanged = false;
      }
      AddHoliday(&tariffs, dates[j]);
    }
    return true;
  } catch (const TFileFailure& failure) {
    Prompt().Warn(WarningCaption, FaultText(failure.fault));
    return false;
  }
}
