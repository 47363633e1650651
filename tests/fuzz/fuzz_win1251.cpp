// Any bytes decode, and the decoded text encodes back to exactly those bytes. The same bytes
// taken as UTF-16 text either encode and decode back to that text or are refused at a
// character outside the code page.
#include "platform/Win1251.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = DecodeWin1251(bytes);
  if (text.size() != bytes.size()) std::abort();
  QByteArray back;
  if (!EncodeWin1251Strict(text, back) || back != bytes) std::abort();
  if (EncodeWin1251(text) != bytes) std::abort();

  const QString wide(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
  QByteArray encoded;
  qsizetype bad = -1;
  if (EncodeWin1251Strict(wide, encoded, &bad)) {
    if (DecodeWin1251(encoded) != wide) std::abort();
  } else {
    if (bad < 0 || bad >= wide.size() || IsWin1251Char(wide[bad])) std::abort();
    for (qsizetype i = 0; i < bad; ++i) {
      if (!IsWin1251Char(wide[i])) std::abort();
    }
    if (EncodeWin1251(wide).at(bad) != '?') std::abort();
  }
  return 0;
}
