// Trap-journal records as a meter sends them, turned into the journal view's lines: whatever the
// bytes, each record gets its heading, no line keeps a control character, and the text never grows
// beyond one character per byte. The first byte splits the rest into that many records.
#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panels/TrapEventUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const int count = data[0] % 8 + 1;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  QList<QByteArray> records;
  const qsizetype part = bytes.size() / count;
  for (int r = 0; r < count; ++r)
    records << (r + 1 == count ? bytes.mid(r * part) : bytes.mid(r * part, part));
  for (const bool raw : {false, true}) {
    const QStringList lines = TrapRecordLines(records, raw);
    int headings = 0;
    qsizetype length = 0;
    for (const QString& line : lines) {
      if (line.startsWith(QLatin1String("Record ")) && line.endsWith(QLatin1Char(':'))) ++headings;
      for (const QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) std::abort();
      length += line.size();
    }
    if (headings < count) std::abort();
    if (length > bytes.size() + count * 16) std::abort();
  }
  return 0;
}
