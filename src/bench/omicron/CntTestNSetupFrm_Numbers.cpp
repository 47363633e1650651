// Numbers as text for test-set commands, verdict lines and protocols, and the reading of the numbers
// that scripts and instruments send.
#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "bench/omicron/OmicronResults.h"
#include "platform/NumberText.h"

#include <cmath>
#include <numbers>

QString TCntTestNSetupForm::FormatNumber(double value, bool point) {
  // The general form with the program's separator, which is then swapped for the one asked for. An
  // exponent text keeps its mantissa digits even for a value without a fractional part (1.5E20), so
  // the text always reads back as the value.
  const QString general = FloatToStr(value);
  const qsizetype separator = general.indexOf(DecimalSeparator());
  if (separator < 0) return general;
  return general.left(separator) + (point ? u'.' : u',') + general.mid(separator + 1);
}

double TCntTestNSetupForm::ParseNumber(const QString& text) {
  // Blanks before the number are skipped; whatever follows it is not read. A text without a number,
  // or with one beyond a double, is 0.
  qsizetype at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  const TNumberScan scan = ScanNumber(text, at);
  return scan.Valid ? scan.Value : 0.0;
}

QString TCntTestNSetupForm::FormatNumberRounded(double value, int decimals, bool point) {
  // Rounded as the quotient by the step 10^-n to a whole number (halves to even under the default
  // rounding mode), times the step. A quotient beyond 2^52 already is whole (or not finite): the
  // value then stays as it is.
  const double step = std::pow(10.0, -decimals);
  const double quotient = value / step;
  if (!std::isfinite(quotient) || std::fabs(quotient) >= 4503599627370496.0) return FormatNumber(value, point);
  // Adding 0 makes a rounded -0 a plain 0.
  return FormatNumber(std::nearbyint(quotient) * step + 0.0, point);
}

bool TCntTestNSetupForm::IsWithinAbsolute(double measured, double nominal, double limit) {
  return std::fabs(measured - nominal) < limit;
}

double TCntTestNSetupForm::AbsoluteDeviation(double measured, double nominal, double) {
  return measured - nominal;
}

bool TCntTestNSetupForm::IsWithinRelative(double measured, double nominal, double limit) {
  return IsWithinReduced(measured, nominal, nominal, limit);
}

double TCntTestNSetupForm::RelativeError(double measured, double nominal, double limit) {
  return ReducedError(measured, nominal, nominal, limit);
}

bool TCntTestNSetupForm::IsWithinReduced(double measured, double nominal, double normalising, double limit) {
  if (normalising == 0) return true;
  return std::fabs(ReducedError(measured, nominal, normalising, limit)) <= limit;
}

double TCntTestNSetupForm::ReducedError(double measured, double nominal, double normalising, double) {
  if (normalising == 0) return 0;
  return (measured - nominal) / normalising * 100;
}

QString TCntTestNSetupForm::PowerFactorText(int section, double currentAngle, double voltageAngle, int rowKind) {
  double shift = std::trunc(voltageAngle) - std::trunc(currentAngle);
  if (shift < 0) shift += 360;
  const double radians = shift * std::numbers::pi / 180;
  double value = 0;
  if (section == SectionActivePower && rowKind != 2)
    value = std::cos(radians);
  else if (section == SectionReactivePower || rowKind == 1)
    value = std::sin(radians);
  QString text = FormatNumberRounded(value, 2, false);
  // Inductive in the first and third quadrant, capacitive in the second and fourth; none on an axis.
  if ((shift > 0 && shift < 90) || (shift > 180 && shift < 270))
    text += u'L';
  else if ((shift > 90 && shift < 180) || (shift > 270 && shift < 360))
    text += u'C';
  return text;
}

QString TCntTestNSetupForm::PowerFactorText(double currentAngle, double voltageAngle, int rowKind) const {
  return PowerFactorText(CurrentSection, currentAngle, voltageAngle, rowKind);
}
