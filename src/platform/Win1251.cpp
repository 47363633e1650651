#include "platform/Win1251.h"

#include <array>

namespace {

// Characters of bytes 0x80..0xFF in the Windows-1251 code page. 0x98 is not defined by the code
// page and stands for U+0098 so that the mapping stays one-to-one over all 256 bytes.
// clang-format off
constexpr char16_t kHighHalf[128] = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я, U+0410..U+044F in order
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

// All 256 bytes, so that decoding is one look-up per byte without a branch.
constexpr std::array<char16_t, 256> MakeDecodeTable() {
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 128; ++b) table[b] = static_cast<char16_t>(b);
  for (int b = 128; b < 256; ++b) table[b] = kHighHalf[b - 128];
  return table;
}
constexpr std::array<char16_t, 256> kDecode = MakeDecodeTable();

// Encodable characters above 0x7F lie in two ranges: U+0080..U+0491 (Latin-1 signs and
// Cyrillic) and U+2000..U+2122 (punctuation, the euro, numero and trade mark signs). One table
// per range answers them; 0 marks a character the code page does not have.
template <char16_t First, char16_t End>
constexpr std::array<unsigned char, End - First> MakeEncodeTable() {
  std::array<unsigned char, End - First> table{};
  for (int b = 128; b < 256; ++b) {
    const char16_t c = kHighHalf[b - 128];
    if (c >= First && c < End) table[c - First] = static_cast<unsigned char>(b);
  }
  return table;
}
constexpr auto kEncodeCyrillic = MakeEncodeTable<0x0080, 0x0492>();
constexpr auto kEncodePunctuation = MakeEncodeTable<0x2000, 0x2123>();

constexpr bool EveryCharacterHasATable() {
  for (const char16_t c : kHighHalf) {
    if (!((c >= 0x0080 && c < 0x0492) || (c >= 0x2000 && c < 0x2123))) return false;
  }
  return true;
}
static_assert(EveryCharacterHasATable(), "a character of the code page lies outside both encoding tables");

// The byte of a character, or -1 when the code page has none.
inline int EncodeChar(char16_t c) {
  if (c < 0x80) return c;
  unsigned char b = 0;
  if (c < 0x0492) b = kEncodeCyrillic[c - 0x0080];
  else if (c >= 0x2000 && c < 0x2123) b = kEncodePunctuation[c - 0x2000];
  return b != 0 ? b : -1;
}

}  // namespace

QString DecodeWin1251(const char* data, qsizetype size) {
  if (size <= 0) return QString();
  QString text(size, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  for (qsizetype i = 0; i < size; ++i) out[i] = kDecode[in[i]];
  return text;
}

QString DecodeWin1251(const QByteArray& bytes) { return DecodeWin1251(bytes.constData(), bytes.size()); }

bool EncodeWin1251Strict(const QString& text, QByteArray& out, qsizetype* badIndex) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = EncodeChar(in[i]);
    if (b < 0) {
      out.clear();
      if (badIndex) *badIndex = i;
      return false;
    }
    bytes[i] = static_cast<char>(b);
  }
  out = bytes;
  return true;
}

QByteArray EncodeWin1251(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = EncodeChar(in[i]);
    bytes[i] = static_cast<char>(b < 0 ? '?' : b);
  }
  return bytes;
}

bool IsWin1251Char(QChar c) { return EncodeChar(c.unicode()) >= 0; }
