// Numbers as text for test-set commands, verdict lines and protocols, and the reading of the numbers
// that scripts and instruments send.
#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "platform/NumberText.h"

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
