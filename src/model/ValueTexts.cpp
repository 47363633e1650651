#include "model/ValueTexts.h"

#include <QFileInfo>
#include <cmath>
#include <numbers>

#include "driver/DevInfo.h"
#include "driver/DriverCatalogueTexts.h"  // EnergyPeriodNames, MonthNames
#include "model/CaptionTables.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"

namespace {

QString BitsText(int mask, int firstBit) {
  QString text;
  for (int bit = firstBit; bit < firstBit + 3; ++bit)
    text += (mask >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

// Whole degrees, halves to the even neighbour (the default rounding mode), written without decimals.
QString WholeDegrees(double degrees) {
  return QString::number(static_cast<long long>(std::nearbyint(degrees)));
}

// A decimal number 0..255 written with digits only.
bool ParseIPv4Part(const QString& part, std::uint8_t& out) {
  if (part.isEmpty() || part.size() > 3) return false;
  for (QChar c : part)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  const int value = part.toInt();
  if (value > 255) return false;
  out = std::uint8_t(value);
  return true;
}

}  // namespace

QString VoltagePhaseMaskToText(int mask) {
  return BitsText(mask, 0);
}

QString CurrentPhaseMaskToText(int mask) {
  return BitsText(mask, 3);
}

QChar BenchTestKindDigit(std::int32_t kind) {
  const auto k = static_cast<std::uint32_t>(kind);
  return k <= 7 || (k >= 10 && k <= 13) ? QLatin1Char('1') : QLatin1Char('0');
}

QString StatusWordToText(QStringList* lines, std::uint32_t word) {
  QString result;
  for (int bit = 0; bit < 32; ++bit) {
    const QString& text = (word >> bit) & 1u ? StatusBitTexts.Set[bit] : StatusBitTexts.Clear[bit];
    if (text.isEmpty()) continue;
    if (lines) lines->append(text);
    if (!result.isEmpty()) result += QStringLiteral("; ");
    result += text;
  }
  return result;
}

QString VectorAngleToText(double x, double y) {
  if (x == 0 && y == 0) return QStringLiteral("0");
  return WholeDegrees(std::atan2(y, x) * 180 / std::numbers::pi);
}

double PhaseAngleRadians(int phase, double x, double y) {
  if (phase < 0 || phase >= int(PhaseReferenceAngles.size())) return 0;
  const double reference = PhaseReferenceAngles[phase];
  if (x == 0 && y == 0) return reference;
  double a = reference - std::atan2(y, x);
  if (a < 0) a += 2 * std::numbers::pi;
  if (a > 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
  return a;
}

double PhaseAngleDegrees(int phase, double x, double y) {
  return PhaseAngleRadians(phase, x, y) * 180 / std::numbers::pi;
}

QString LoadAngleText(double degrees) {
  if (degrees > 120 && degrees < 300) return WholeDegrees(degrees - 120) + QStringLiteral("° C");
  if (degrees >= 300) return WholeDegrees(180 - (degrees - 300)) + QStringLiteral("° L");
  return WholeDegrees(120 - degrees) + QStringLiteral("° L");
}

QString PhaseAngleToText(int phase, double x, double y) {
  return LoadAngleText(PhaseAngleDegrees(phase, x, y));
}

QString StripSpaces(const QString& text) {
  QString result = text;
  result.remove(QLatin1Char(' '));
  return result;
}

bool ParseIPv4(const QString& text, std::array<std::uint8_t, 4>& bytes) {
  QString rest = StripSpaces(text);
  for (int i = 0; i < 3; ++i) {
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    if (point < 1 || !ParseIPv4Part(rest.left(point), bytes[i])) return false;
    rest.remove(0, point + 1);
  }
  return ParseIPv4Part(rest, bytes[3]);
}

QString EnergyPeriodCaption(int period) {
  if (period >= 0 && period < int(EnergyPeriodNames.size())) return EnergyPeriodNames[period];
  if (period < 13 || period > 36) return QString();
  const int k = period - 13;
  return (k % 2 == 0 ? QStringLiteral("За месяц ") : QStringLiteral("На начало месяца ")) + MonthNames[k / 2];
}

QString TariffCaption(int index) {
  if (index == 8) return QStringLiteral("По сумме тарифов");
  if (index < 0 || index > 8) return QString();
  return QStringLiteral("Тариф ") + QString::number(index + 1);
}

QString ProductionDateToText(const TDevInfo& info, TDateTime date) {
  if (info.GetFamily() != 7) return DateToStr(date);
  // Month and year come from the date itself, so any short date format gives the same text.
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return MonthNameCapitalised(month) + QLatin1Char(' ') +
         QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

bool CheckSaveFolder(const QString& path) {
  QString failure;
  if (path.isEmpty()) {
    failure = QStringLiteral("Не указан каталог сохранения!");
  } else {
    const qsizetype last = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (last < 0) return true;  // a bare file name: nothing to check
    QString folder = path.left(last + 1);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
      failure = QStringLiteral("Ошибка сохранения! Проверьте права на папку!");
  }
  if (failure.isEmpty()) return true;
  Prompt().Warn(WarningCaption, failure);
  return false;
}
