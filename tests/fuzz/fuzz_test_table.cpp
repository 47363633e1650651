// Test-table file bytes: every line is split and read as the bench form reads it; a line that reads
// must give a row within the field ranges, a line that does not must say why.
#include "bench/omicron/OmicronNumbers.h"
#include "bench/verification/PovRecord.h"
#include "platform/TextLines.h"
#include "platform/Win1251.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList lines =
      SplitTextLines(DecodeWin1251(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  for (const QString& line : lines) {
    if (line.contains(u'\r') || line.contains(u'\n')) std::abort();
    if (line.contains(QStringLiteral("frequency_counter_configuration("))) {
      // The counter's arguments, as the form's configuration reads them.
      for (const QString& argument : line.mid(line.indexOf(u'(') + 1).split(u',')) AsciiToLong(argument);
      continue;
    }
    if (line.contains(QStringLiteral("Напряжение"))) continue;
    TpovRecord row;
    QString error;
    if (!ParseTestTableLine(line, row, error)) {
      if (error.isEmpty()) std::abort();
      continue;
    }
    if (row.LoadKind < 0 || row.LoadKind > 3 || row.EnergyKind < 0 || row.EnergyKind > 2) std::abort();
    if (row.PhaseMask > 0x3F) std::abort();
    if (row.ErrorLimit == row.ErrorLimit && row.ErrorLimitNeg != -row.ErrorLimit) std::abort();
  }
  return 0;
}
