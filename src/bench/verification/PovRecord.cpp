#include "bench/verification/PovRecord.h"

#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"

#include <QStringList>

#include <array>
#include <limits>

namespace {

constexpr int MaxFields = 10;

/// The fields of a data line; false when fewer than nine are there.
bool SplitFields(const QString& line, std::array<QString, MaxFields>& fields) {
  qsizetype at = 0;
  // Fields 1 to 8 each need their ";".
  for (int i = 0; i < 8; ++i) {
    const qsizetype end = line.indexOf(u';', at);
    if (end < 0) return false;
    fields[i] = line.mid(at, end - at);
    at = end + 1;
  }
  const qsizetype ninthEnd = line.indexOf(u';', at);
  if (ninthEnd < 0) {
    fields[8] = line.mid(at);
    fields[9] = QStringLiteral("1");
    return true;
  }
  fields[8] = line.mid(at, ninthEnd - at);
  at = ninthEnd + 1;
  const qsizetype tenthEnd = line.indexOf(u';', at);
  fields[9] = tenthEnd < 0 ? line.mid(at) : line.mid(at, tenthEnd - at);
  return true;
}

bool ReadFieldNumber(const QString& text, double& value, const char* message, QString& error) {
  if (TryStrToFloatAnySeparator(text, &value)) return true;
  error = QString::fromUtf8(message);
  return false;
}

bool ReadWhole(const QString& text, std::int32_t& value, const char* message, QString& error) {
  if (TryParseWholeNumber(text, value)) return true;
  error = QString::fromUtf8(message);
  return false;
}

/// Blanks and control characters off both ends, as the class library trims.
QString Trimmed(const QString& s) {
  qsizetype begin = 0;
  qsizetype end = s.size();
  while (begin < end && s[begin].unicode() <= u' ') ++begin;
  while (end > begin && s[end - 1].unicode() <= u' ') --end;
  return s.mid(begin, end - begin);
}

std::int32_t LoadKindOf(const QString& field) {
  std::int32_t kind = 0;
  if (field.contains(u'C')) kind = 2;
  if (field.contains(u'L')) kind = 1;
  if (field.contains(QStringLiteral("Unknown"))) kind = 3;
  return kind;
}

std::int32_t EnergyKindOf(const QString& field) {
  std::int32_t kind = 2;
  if (field.contains(QStringLiteral("Active"))) kind = 0;
  if (field.contains(QStringLiteral("Reactive"))) kind = 1;
  return kind;
}

}  // namespace

QString TextBeforeSlash(const QString& cell) {
  const qsizetype slash = cell.indexOf(u'/');
  return slash < 0 ? cell : cell.left(slash);
}

QString TextAfterSlash(const QString& cell) {
  const qsizetype slash = cell.indexOf(u'/');
  if (slash < 0) return QStringLiteral("0");
  // "230/" has nothing between the slash and the last character: an empty text.
  const qsizetype length = cell.size() - slash - 2;
  return length > 0 ? cell.mid(slash + 1, length) : QString();
}

bool TryParseWholeNumber(const QString& text, std::int32_t& value) {
  qsizetype at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    negative = text[at] == u'-';
    ++at;
  }
  if (at == text.size()) return false;
  // The magnitude may reach 2^31: the negative end of the range is one further than the positive one.
  std::int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at].unicode();
    if (c < u'0' || c > u'9') return false;
    magnitude = magnitude * 10 + (c - u'0');
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

bool ParseTestTableLine(const QString& line, TpovRecord& row, QString& error) {
  row.Reset();
  std::array<QString, MaxFields> f;
  if (!SplitFields(line, f)) {
    error = QStringLiteral("Ошибка в формате Файла! (число столбцов)");
    return false;
  }
  if (!ReadFieldNumber(TextBeforeSlash(f[0]), row.U, "Не удалось получить значение напряжения", error))
    return false;
  if (!ReadFieldNumber(TextAfterSlash(f[0]), row.dU,
                       "Не удалось получить значение допустимого отклонения напряжения", error))
    return false;
  if (!ReadFieldNumber(TextBeforeSlash(f[1]), row.I, "Не удалось получить значение тока", error))
    return false;
  if (!ReadFieldNumber(TextAfterSlash(f[1]), row.dI,
                       "Не удалось получить значение допустимого отклонения тока", error))
    return false;
  if (!ReadFieldNumber(f[2], row.PowerFactor, "Не удалось получить значение коэффициента мощности", error))
    return false;
  row.LoadKind = LoadKindOf(f[3]);
  const QString mask = Trimmed(f[4]);
  if (mask.size() != 6) {
    error = QStringLiteral("Не удалось получить маску фаз");
    return false;
  }
  for (int k = 0; k < 6; ++k)
    if (mask[k] == u'1') row.PhaseMask = static_cast<std::uint8_t>(row.PhaseMask | (1u << k));
  if (!ReadWhole(f[5], row.TestTime, "Не удалось получить значение времени проведения теста", error)) return false;
  if (!ReadWhole(f[6], row.PointsPerCycle, "Не удалось получить кол-во точек в цикле проведения теста", error))
    return false;
  row.EnergyKind = EnergyKindOf(f[7]);
  if (!ReadFieldNumber(f[8], row.ErrorLimit, "Не удалось получить значение пределов погрешности", error))
    return false;
  row.ErrorLimitNeg = -row.ErrorLimit;
  std::int32_t always = 0;
  row.AlwaysRun = TryParseWholeNumber(f[9], always) && always != 0;
  return true;
}

QString TpovRecordToText(const TpovRecord& row) {
  const QStringList fields{FloatToStr(row.U),
                           FloatToStr(row.I),
                           FloatToStr(row.PowerFactor),
                           QString::number(row.LoadKind),
                           QString::number(static_cast<std::int8_t>(row.PhaseMask)),
                           QString::number(row.TestTime),
                           QString::number(row.PointsPerCycle),
                           QString::number(row.EnergyKind),
                           FloatToStr(row.ErrorLimit),
                           QString::number(row.AlwaysRun ? 1 : 0)};
  return fields.join(u';');
}
