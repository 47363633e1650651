// The codec against glibc's iconv, which knows the code page independently of our table.
#include "platform/Win1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>

namespace win1251test {

using namespace Qt::StringLiterals;

namespace {

// Converts with iconv; nullopt when iconv refuses the input.
std::optional<QByteArray> Iconv(const char* to, const char* from, const QByteArray& input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray in = input;
  QByteArray out(input.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = static_cast<size_t>(in.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - static_cast<qsizetype>(outLeft));
  return out;
}

QByteArray Utf16le(QChar c) {
  const char16_t u = c.unicode();
  const char bytes[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return QByteArray(bytes, 2);
}

const char* CodePageName() {
  for (const char* name : {"WINDOWS-1251", "CP1251"}) {
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(cd);
      return name;
    }
  }
  return nullptr;
}

TEST(Win1251, DecodesEveryDefinedByteAsIconvDoes) {
  const char* codePage = CodePageName();
  if (!codePage) GTEST_SKIP() << "iconv knows no Windows-1251";
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    const QByteArray byte(1, static_cast<char>(b));
    const std::optional<QByteArray> expected = Iconv("UTF-16LE", codePage, byte);
    ASSERT_TRUE(expected) << "iconv refused byte " << b;
    const QString decoded = DecodeWin1251(byte);
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(Utf16le(decoded[0]), *expected) << "byte 0x" << std::hex << b;
  }
}

// Every character of the BMP: we encode exactly those iconv encodes, to the same byte.
TEST(Win1251, StrictEncoderAcceptsExactlyWhatIconvEncodes) {
  const char* codePage = CodePageName();
  if (!codePage) GTEST_SKIP() << "iconv knows no Windows-1251";
  int accepted = 0;
  for (int u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;  // halves of surrogate pairs are not characters
    if (u == 0x98) continue;                   // ours alone: the undefined byte's stand-in
    const QChar c(static_cast<char16_t>(u));
    const std::optional<QByteArray> expected = Iconv(codePage, "UTF-16LE", Utf16le(c));
    QByteArray ours;
    const bool ok = EncodeWin1251Strict(QString(c), ours);
    ASSERT_EQ(ok, expected.has_value()) << "U+" << std::hex << u;
    EXPECT_EQ(IsWin1251Char(c), ok);
    if (ok) {
      EXPECT_EQ(ours, *expected) << "U+" << std::hex << u;
      ++accepted;
    }
  }
  EXPECT_EQ(accepted, 255);
}

TEST(Win1251, EveryByteStringRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = DecodeWin1251(all);
  EXPECT_EQ(text[0x98], QChar(0x0098));
  QByteArray back;
  ASSERT_TRUE(EncodeWin1251Strict(text, back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(EncodeWin1251(text), all);
  EXPECT_EQ(DecodeWin1251(all.constData(), all.size()), text);
}

TEST(Win1251, KnownCharactersAndRefusals) {
  struct TCase {
    QString text;
    bool encodable;
    QByteArray bytes;        // strict result when encodable
    qsizetype badIndex;      // first character refused otherwise
    QByteArray lenient;      // EncodeWin1251
  };
  const TCase cases[] = {
      {u"€"_s, true, "\x88", -1, "\x88"},
      {u"№ Ёё"_s, true, "\xB9 \xA8\xB8", -1, "\xB9 \xA8\xB8"},
      {u"Ґґ"_s, true, "\xA5\xB4", -1, "\xA5\xB4"},
      {u"ab\u4E2D"_s, false, {}, 2, "ab?"},
      {u"\u00FF"_s, false, {}, 0, "?"},           // ÿ is in Latin-1, not in this code page
      {u"a\U0001F600b"_s, false, {}, 1, "a??b"},  // a pair of surrogates: one "?" each
      {QString(), true, {}, -1, {}},
  };
  for (const TCase& c : cases) {
    QByteArray out = "stale";
    qsizetype bad = -1;
    EXPECT_EQ(EncodeWin1251Strict(c.text, out, &bad), c.encodable) << c.text.toStdString();
    EXPECT_EQ(out, c.bytes) << c.text.toStdString();
    EXPECT_EQ(bad, c.badIndex) << c.text.toStdString();
    EXPECT_EQ(EncodeWin1251(c.text), c.lenient) << c.text.toStdString();
  }
}

}  // namespace

}  // namespace win1251test
