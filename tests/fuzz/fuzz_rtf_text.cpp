// The RTF reader of the support window on any bytes: it never fails, its text holds no lone
// surrogate and no control character but line breaks and tabs, and a text written out as RTF the
// way a word processor writes it (escapes, \par, \tab, \'xx) reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/Win1251.h"
#include "shell/RtfText.h"

namespace {

void CheckClean(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch.isHighSurrogate()) {
      if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) std::abort();
      ++i;
    } else if (ch.isLowSurrogate()) {
      std::abort();
    } else if (ch.unicode() < 0x20 && ch != QLatin1Char('\n') && ch != QLatin1Char('\t')) {
      std::abort();
    }
  }
}

/// The bytes as a document body, and the text the reader must find in it.
void WriteAsRtf(const QByteArray& bytes, QByteArray& rtf, QString& text) {
  rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 ";
  for (const char c : bytes) {
    const auto byte = std::uint8_t(c);
    if (c == '\n') {
      rtf += "\\par ";
      text += QLatin1Char('\n');
    } else if (c == '\t') {
      rtf += "\\tab ";
      text += QLatin1Char('\t');
    } else if (c == '\\' || c == '{' || c == '}') {
      rtf += '\\';
      rtf += c;
      text += QLatin1Char(c);
    } else if (byte >= 0x80) {
      rtf += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
      text += DecodeWin1251(&c, 1);
    } else if (byte >= 0x20) {
      rtf += c;
      text += QLatin1Char(c);
    }
  }
  rtf += '}';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const std::optional<QString> text = RtfToPlainText(bytes)) CheckClean(*text);

  QByteArray rtf;
  QString expected;
  WriteAsRtf(bytes, rtf, expected);
  const std::optional<QString> back = RtfToPlainText(rtf);
  if (!back || *back != expected) std::abort();
  return 0;
}
