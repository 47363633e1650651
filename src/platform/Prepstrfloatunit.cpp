#include "platform/Prepstrfloatunit.h"

#include <cmath>

#include "platform/NumberText.h"

QString NormalizeDecimalSeparator(const QString& text) {
  const QChar separator = DecimalSeparator();
  QString result = text;
  for (QChar& c : result)
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) c = separator;
  return result;
}

bool TryStrToFloatAnySeparator(const QString& text, double* value) {
  long double parsed;
  if (!TryStrToFloat(NormalizeDecimalSeparator(text), parsed)) return false;
  if (value) *value = double(parsed);
  return true;
}

long double StrToFloatAnySeparator(const QString& text) {
  long double parsed;
  if (!TryStrToFloat(NormalizeDecimalSeparator(text), parsed))
    throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
  return parsed;
}

QString FloatToTrimmedText(int digits, double value) {
  QString text = FloatToStrF(value, ffFixed, 18, digits);
  // Only fraction digits may go: "100" with no decimals keeps its zeros, and "NAN"/"INF" keep their letters.
  if (!std::isfinite(value) || !text.contains(DecimalSeparator())) return text;
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(DecimalSeparator())) text.chop(1);
  return text;
}
