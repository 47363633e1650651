// The texts of decoded event-journal records: the second time stamp and the description of a record,
// by journal layout and time form.

#include <array>
#include <bit>
#include <cstring>
#include <sstream>

#include "platform/DateTime.h"
#include "platform/DateTimeTextMs.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/EventRecords.h"
#include "protocol/EventRecords_Layout.h"
#include "protocol/ZovTsTu.h"

namespace {

const QString NoTime = QStringLiteral("-----------");
const QString NoTimeWithData = QStringLiteral("----------------------------------");
const QString NoRestart = QStringLiteral("-------");

// The self-diagnostics journal names its bits in words of its own, not those of the status tables.
const std::array<QString, 8> SelfDiagnosticsBitTexts = {
    QStringLiteral("Ошибка в таблице с коэффициентами во FLASH-памяти; "),
    QStringLiteral("Ошибка часов реального времени; "),
    QStringLiteral("Воздействие магнитным полем; "),
    QStringLiteral("Ошибка батарейки часов реального времени биты; "),
    QStringLiteral("Ошибка обмена с LCD дисплеем; "),
    QStringLiteral("Превышение максимального напряжения измерительных цепей; "),
    QStringLiteral("Потребление при отсутствии напряжения на измерительных цепях; "),
    QStringLiteral("Ошибка целостности профиля энергии; "),
};

QString TimeWithMs(TDateTime time) {
  return DateTimeToTextMs(QStringLiteral("dd.mm.yyyy hh:nn:ss"), true, time);
}

QString SeasonWord(bool summer) {
  return summer ? QStringLiteral("лето") : QStringLiteral("зима");
}

QString TwoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString HexByte(std::uint8_t value) {
  return QStringLiteral("%1").arg(unsigned{value}, 2, 16, QLatin1Char('0')).toUpper();
}

// A time of day from a record's raw fields. Fields outside a valid time are shown as their numbers in
// the h:nn:ss layout, so a damaged record still reads as what the meter sent.
QString TimeOfDayText(int hour, int minute, int second) {
  TDateTime time = 0;
  if (TryEncodeTime(hour, minute, second, 0, time)) return FormatDateTime(LongTimeFormat(), time);
  return QStringLiteral("%1:%2:%3").arg(hour).arg(TwoDigits(minute), TwoDigits(second));
}

float FloatAt(const TEventRecExt& record, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{record.Raw[offset + i]} << (8 * i);
  return std::bit_cast<float>(bits);
}

template <std::size_t N>
std::span<const std::uint8_t, N> RawHead(const TEventRecExt& record) {
  return std::span<const std::uint8_t, TEventRecExt::RawSize>(record.Raw).first<N>();
}

QString DiagnosticsText(std::uint8_t diagnostics, std::uint8_t seal) {
  QString text;
  for (std::size_t bit = 0; bit < SelfDiagnosticsBitTexts.size(); ++bit)
    if (diagnostics & (1u << bit)) text += SelfDiagnosticsBitTexts[bit];
  if (seal & 0x01) text += SealDiagnosticsTexts[0] + QStringLiteral("; ");
  return text.isEmpty() ? QStringLiteral("В норме") : text;
}

QString RestartText(const TEventRecExt& record) {
  const auto& raw = record.Raw;
  if (raw[3] == 0 && raw[4] == 0 && raw[5] == 0) return NoRestart;
  QString text = TwoDigits(raw[3]) + QLatin1Char('.') + TwoDigits(raw[4]) + QLatin1Char('.') +
                 QString::number(raw[5] + 2000) + QStringLiteral(" - ") +
                 TimeOfDayText(raw[2], raw[1], raw[0]) + QStringLiteral(".0");
  // Each reason has its own bit; a byte with no bit or several bits set names no reason.
  const std::uint8_t reason = raw[12];
  if (std::has_single_bit(reason) && reason <= 0x10) {
    const int number = std::countr_zero(reason) + 1;
    return text + QStringLiteral(" Причина перезагрузки №") + QString::number(number) + QStringLiteral(": ") +
           SystemDiagnosticsTexts[number] + QLatin1Char('.');
  }
  return text + QStringLiteral(" Причина перезагрузки не определенна");
}

QString LossText(const TEventRecExt& record) {
  const auto& raw = record.Raw;
  const int ms = raw[4] + 256 * raw[5];
  QString text = TwoDigits(raw[8] & 0x1F) + QLatin1Char('.') + TwoDigits(raw[9] & 0x0F) + QLatin1Char('.') +
                 QString::number((raw[10] & 0x7F) + 2000) + QStringLiteral(" в ") +
                 TimeOfDayText(raw[7] & 0x1F, raw[6] & 0x3F, ms / 1000) + QLatin1Char('.') +
                 QString::number(ms % 1000) + QStringLiteral(" - ");
  const float value = FloatAt(record, 0);
  if (value == 0)
    text += QStringLiteral(" ---.--,");
  else
    text += QLatin1Char(' ') + FloatToStr(FloorOfFloat(value * 100.0f) / 100);
  switch (raw[11] + 256 * raw[12]) {
    case 258:
      return text + QStringLiteral(" пересечение нижнего порога , вверх");
    case 257:
      return text + QStringLiteral(" пересечение верхнего порога, вверх");
    case 513:
      return text + QStringLiteral(" пересечение верхнего порога, вниз");
    case 514:
      return text + QStringLiteral(" пересечение нижнего порога, вниз");
    default:
      return text;
  }
}

QString TuCommandBody(const TEventRecExt& record) {
  const auto& raw = record.Raw;
  const bool toObject = (raw[7] & 0x10) != 0;
  QString body;
  if (toObject)
    body += QStringLiteral("Объект типа ") + QString::number(raw[9]) + QStringLiteral(" номер ") +
            QString::number(raw[10]) + QLatin1Char(' ');
  body += QStringLiteral("ТУ") + QString::number((raw[8] & 0x1F) + 1) + QLatin1Char(' ');
  switch (raw[7] >> 5) {
    case 0:
      body = QStringLiteral("Поступила команда: ") + body + QStringLiteral("вкл.");
      break;
    case 1:
      body = QStringLiteral("Поступила команда: ") + body + QStringLiteral("откл.");
      break;
    case 2:
      body += QStringLiteral("вкл.");
      break;
    case 3:
      body += QStringLiteral("откл.");
      break;
    case 4:
      body += QStringLiteral("откл. при пересечении порога мощности");
      break;
    case 5:
      body += QStringLiteral("откл. при превышении лимита энергии");
      break;
    case 6:
      body += QStringLiteral("сост. после повторного включения");
      break;
    default:
      break;
  }
  const std::uint8_t result = raw[12];
  if (result != 0) {
    body += QStringLiteral(" Результат 0х") + HexByte(result);
    if (result < TuErrorTexts.size()) body += QStringLiteral(" - ") + TuErrorTexts[result];
  }
  body += QStringLiteral(" [");
  if ((raw[7] & 0x80) == 0) {
    // Codes the tables do not name are shown as their numbers.
    const std::size_t channel = raw[7] & 0x0F;
    const std::size_t level = raw[8] >> 5;
    body += QStringLiteral("канал ") +
            (channel < InterfaceNames.size() ? InterfaceNames[channel] : QString::number(channel)) +
            QLatin1Char('-') +
            (level < AccessLevelNames.size() ? AccessLevelNames[level] : QString::number(level));
  }
  if (!toObject && raw[11] != 0)
    body += QStringLiteral(" время выдержки ТУ, мс ") + QString::number(raw[11] * 10);
  body += QStringLiteral(" маска TC 0x") + HexByte(raw[13]);
  body += QStringLiteral(" Ток");
  for (std::size_t phase = 0; phase < 3; ++phase)
    body += QLatin1Char(' ') + FloatToTrimmedText(3, FloatAt(record, 14 + 4 * phase));
  body += QStringLiteral(" Напряжение");
  for (std::size_t phase = 0; phase < 3; ++phase)
    body += QLatin1Char(' ') + FloatToTrimmedText(2, FloatAt(record, 26 + 4 * phase));
  return body;
}

// Journals whose CP56Time2a records carry data after their time.
QString DataRecordText(const TEventRecExt& record, EJournalLayout layout) {
  if (record.EventTime == 0) return NoTimeWithData;
  const QString prefix = TimeWithMs(record.EventTime) + QLatin1Char(' ') + SeasonWord(record.Summer == 1);
  const auto& raw = record.Raw;
  switch (layout) {
    case EJournalLayout::SelfDiagnostics:
      return prefix + QLatin1Char(' ') + DiagnosticsText(raw[14], raw[13]);
    case EJournalLayout::TsSignals:
      return prefix + QStringLiteral(" ТС") + QString::number((raw[7] & 0x7F) + 1) + QLatin1Char(' ') +
             ((raw[7] & 0x80) ? QStringLiteral("включен") : QStringLiteral("отключен"));
    case EJournalLayout::TuCommands:
      return prefix + QLatin1Char(' ') + TuCommandBody(record) + QLatin1Char(']');
    case EJournalLayout::AdminSessions:
      return prefix + QLatin1Char(' ') +
             ((raw[7] & 0x01) ? QStringLiteral("Закрыта сессия с уровнем доступа Администратор")
                              : QStringLiteral("Открыта сессия с уровнем доступа Администратор"));
    case EJournalLayout::ModbusTs: {
      // The module state carries its own time stamp.
      std::ostringstream text;
      zov_c::write_ts_external_state(
          text, zov_c::ts_external_state::from_bytes(RawHead<zov_c::ts_external_state::size>(record)));
      return QString::fromStdString(text.str());
    }
    case EJournalLayout::ModbusTu: {
      std::ostringstream text;
      zov_c::write_tu_external_event(
          text, zov_c::tu_external_event::from_bytes(RawHead<zov_c::tu_external_event::size>(record)));
      return QString::fromStdString(text.str());
    }
    default:
      return prefix;
  }
}

QString OrdinaryText(const TEventRecExt& record) {
  if (record.EventTime == 0) return NoTime;
  QString text = TimeWithMs(record.EventTime);
  if (record.IsCp56()) text += QLatin1Char(' ') + SeasonWord(record.Summer == 1);
  return text;
}

}  // namespace

QString EventSecondTimeText(const TEventRecExt& record, int row, int /*family*/) {
  if (JournalTimeCount(row) == 1) return QString();
  const TDateTime second = EventSecondTime(record);
  if (second == 0) return NoTime;
  QString text = TimeWithMs(second);
  if (record.IsCp56()) text += QLatin1Char(' ') + SeasonWord((record.Raw[3] & 0x80) != 0);
  return text;
}

QString EventRecordToText(const TEventRecExt& record, int row, int family) {
  const EJournalLayout layout = JournalLayout(row);
  const bool sixByteForm = family == 0 || family == 1;
  switch (layout) {
    case EJournalLayout::Restarts:
      return family == 0 ? RestartText(record) : OrdinaryText(record);
    case EJournalLayout::Loss:
      return sixByteForm ? OrdinaryText(record) : LossText(record);
    case EJournalLayout::Ordinary:
      return OrdinaryText(record);
    case EJournalLayout::SelfDiagnostics:
      // The 6-byte form keeps the diagnostic byte at raw[6] and has no seal byte.
      if (sixByteForm)
        return record.EventTime == 0
                   ? NoTime
                   : OrdinaryText(record) + QLatin1Char(' ') + DiagnosticsText(record.Raw[6], 0);
      return DataRecordText(record, layout);
    default:
      return sixByteForm ? OrdinaryText(record) : DataRecordText(record, layout);
  }
}
