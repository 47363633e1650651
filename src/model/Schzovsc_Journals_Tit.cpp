// The telemetry (TIT) event buffer of the meter object: its acknowledgement, the batch-by-batch
// read, and the decoding of every buffered event into the texts the telemetry panel shows.

#include <vector>

#include "driver/Drvzovsc.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "platform/DateTime.h"

using meter_steps::Say;
using meter_steps::Step;

namespace {

constexpr int HighestSource = 14;
constexpr int TimeCorrectionSource = 12;
constexpr int TelemetryStateSource = 13;
constexpr int SettingsUpdateSource = 14;

/// State bits 0..2 tell which phase voltages are missing.
constexpr std::uint16_t MissingVoltageBits = 0x7;
/// Sources other than 12..14 report one event per cause bit 0..11.
constexpr int CauseBitCount = 12;

/// The name of an event's source in the header of its record. Source 0 passes the source check
/// but names no quantity.
QString SourceName(int source) {
  if (source < 1) return QStringLiteral("Неизвестный источник события");
  return TitValueNames.Long[static_cast<std::size_t>(source - 1)];
}

/// The interface a time correction or a settings update came through: bits 12..15 of the state.
const QString& InterfaceOf(std::uint16_t state) {
  return InterfaceNameText(state >> 12);
}

QString TelemetryStateText(std::uint16_t state) {
  QString text;
  if ((state & MissingVoltageBits) != 0) text = QStringLiteral("Отсутствует напряжение ");
  for (std::size_t bit = 0; bit < StateBitTexts.size(); ++bit)
    text += (state >> bit) & 1 ? StateBitTexts[bit].SetText : StateBitTexts[bit].ClearText;
  return text;
}

/// The event's time from its CP56Time2a bytes.
struct TTitTime {
  int Year = 0;  ///< since 2000
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  bool Summer = false;

  explicit TTitTime(const std::uint8_t (&bytes)[7]) {
    const int milliseconds = bytes[0] | (bytes[1] << 8);
    Second = milliseconds / 1000;
    Millisecond = milliseconds % 1000;
    Minute = bytes[2] & 0x3F;
    Hour = bytes[3] & 0x1F;
    Summer = (bytes[3] & 0x80) != 0;
    Day = bytes[4] & 0x1F;
    Month = bytes[5] & 0x0F;
    Year = bytes[6] & 0x7F;
  }

  QString Text() const {
    const auto n = [](int value) { return QString::number(value); };
    return n(Year) + QLatin1Char('.') + n(Month) + QLatin1Char('.') + n(Day) + QLatin1Char(' ') + n(Hour) +
           QLatin1Char(':') + n(Minute) + QLatin1Char(':') + n(Second) + QLatin1Char('.') + n(Millisecond);
  }
};

}  // namespace

bool TSchZovSc::DecodeTitEvent(const TEventTitRec& raw, TTitDecodeState& state,
                               std::vector<TEventParTitRec>& entries, QString& error) {
  const int source = raw.Param;
  if (source > HighestSource) {
    error = QStringLiteral("Неизвестный источник события : ") + QString::number(source);
    return false;
  }
  const TTitTime time(raw.Time);
  TEventParTitRec entry;
  if (!TryEncodeDateTime(2000 + time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second,
                         time.Millisecond, entry.Time)) {
    error = QStringLiteral("Ошибка в поле времени! : ") + state.Header + QStringLiteral(" (Время события ") +
            time.Text() + QLatin1Char(')');
    return false;
  }
  ++state.Counter;
  state.Header = QStringLiteral("Запись №") + QString::number(state.Counter) +
                 QStringLiteral(" в журнале событий : ") + SourceName(source);
  entry.Source = raw.Param;
  entry.Summer = time.Summer ? 1 : 0;
  entry.Value = raw.Value;
  const std::uint16_t word = raw.Mask;
  switch (source) {
    case TimeCorrectionSource:
      entry.Text = QStringLiteral("Корректировка времени по интерфейсу :") + InterfaceOf(word);
      entry.Value = static_cast<std::int8_t>(word & 0xFF);  // the correction, signed
      entries.push_back(entry);
      break;
    case TelemetryStateSource:
      entry.Text = TelemetryStateText(word);
      entries.push_back(entry);
      break;
    case SettingsUpdateSource:
      entry.Text = QStringLiteral("Обновление уставок по интерфейсу :") + InterfaceOf(word);
      entries.push_back(entry);
      break;
    default:
      for (int bit = 0; bit < CauseBitCount; ++bit) {
        if (((word >> bit) & 1) == 0) continue;
        entry.Text = PkeEventCauses[static_cast<std::size_t>(bit)];
        entries.push_back(entry);
      }
      break;
  }
  return true;
}

bool TSchZovSc::AcknowledgeTitEvents(QString& error, TStepReporter* steps) {
  Say(steps, QStringLiteral("Квитирование событий"));
  return Driver->AcknowledgeTitEvents(Address, error) == 0;
}

bool TSchZovSc::ReadTitEventBuffer(QString& error, TStepReporter* steps) {
  TitEvents.clear();
  TitEventCount = 0;
  std::uint32_t next = 0;
  std::uint32_t endNumber = 0;
  TTitDecodeState state;
  std::vector<TEventTitRec> batch;
  do {
    Say(steps, QStringLiteral("Запрос буфера событий с №") + QString::number(next));
    if (Driver->ReadTitEventBuffer(Address, next, error, batch, endNumber) != 0) return false;
    // A batch without records below the end number would be asked for again and again.
    if (batch.empty() && next < endNumber) {
      error = QStringLiteral("Счетчик не передал записи буфера событий с №") + QString::number(next);
      return false;
    }
    next += static_cast<std::uint32_t>(batch.size());
    Step(steps);
    for (const TEventTitRec& raw : batch)
      if (!DecodeTitEvent(raw, state, TitEvents, error)) return false;
  } while (next < endNumber);
  TitEventCount = static_cast<std::int32_t>(TitEvents.size());
  return true;
}
