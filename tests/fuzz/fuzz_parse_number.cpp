// Number texts of instrument replies and script arguments: any text reads as a finite number (0 when it
// holds none), the scan never runs past the text, and a text accepted whole as one number reads the
// same as its number alone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const double parsed = TCntTestNSetupForm::ParseNumber(text);
  if (!std::isfinite(parsed)) std::abort();
  for (qsizetype from = 0; from < text.size() && from < 64; ++from) {
    const TNumberScan scan = ScanNumber(text, from);
    if (scan.End != -1 && (scan.End <= from || scan.End > text.size())) std::abort();
    if (scan.Valid && (scan.End == -1 || !std::isfinite(scan.Value))) std::abort();
  }
  double whole = -1;
  if (TryParseNumber(text, whole)) {
    if (!std::isfinite(whole)) std::abort();
    if (TCntTestNSetupForm::ParseNumber(text.trimmed()) != whole) std::abort();
  }
  return 0;
}
