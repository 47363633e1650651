// The RTF reader behind the support window: what it keeps (text, paragraph breaks, Windows-1251 and
// Unicode characters), what it drops (control words, tables, "{\*...}" groups, fallbacks, binary
// data) and what it refuses (bytes that are no RTF document).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <optional>

#include "shell/RtfText.h"

namespace rtftexttest {

namespace {

struct TRtfCase {
  const char* name;
  QByteArray rtf;
  std::optional<QString> text;  ///< nothing = refused
};

QByteArray Bytes(const char* text) {
  return QByteArray(text);
}
template <std::size_t N>
QByteArray Raw(const char (&text)[N]) {
  return QByteArray(text, qsizetype(N - 1));
}

const TRtfCase Cases[] = {
    // Refused: not an RTF document.
    {"empty", Bytes(""), std::nullopt},
    {"plain text", Bytes("hello"), std::nullopt},
    {"header cut short", Bytes("{\\rt"), std::nullopt},
    {"blank before the header", Bytes(" {\\rtf1 x}"), std::nullopt},
    // Text and the blank that ends a control word.
    {"text", Bytes("{\\rtf1 Hello}"), QStringLiteral("Hello")},
    {"one blank ends a control word", Bytes("{\\rtf1\\b bold\\b0  two}"), QStringLiteral("bold two")},
    {"escaped characters", Bytes("{\\rtf1 a\\\\b\\{c\\}}"), QStringLiteral("a\\b{c}")},
    {"text after the document", Bytes("{\\rtf1 a}b{c}"), QStringLiteral("a")},
    {"document cut short", Bytes("{\\rtf1 a{b"), QStringLiteral("ab")},
    {"backslash at the end", Bytes("{\\rtf1 a\\"), QStringLiteral("a")},
    // Windows-1251.
    {"hex escapes", Bytes("{\\rtf1 \\'c0\\'E1\\'b8}"), QStringLiteral("Абё")},
    {"raw bytes above 0x7F", Raw("{\\rtf1 \xc0\xe1}"), QStringLiteral("Аб")},
    {"broken hex escape", Bytes("{\\rtf1 a\\'zb}"), QStringLiteral("azb")},
    {"hex escape cut short", Bytes("{\\rtf1 a\\'4}"), QStringLiteral("a4")},
    // Breaks: source line ends wrap only; \par, \line, \tab and "\" + line end do break.
    {"breaks", Bytes("{\\rtf1 a\r\nb\\par c\\line d\\tab e\\\nf\\\r\ng}"),
     QStringLiteral("ab\nc\nd\te\nf\ng")},
    {"special characters",
     Bytes("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote a\\~b\\-c\\_d}"),
     QStringLiteral("—–•‘’“”a\u00A0bc\u2011d")},
    // Groups without text.
    {"tables and information",
     Bytes("{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}"
           "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}Body}"),
     QStringLiteral("Body")},
    {"starred groups", Bytes("{\\rtf1 a{\\*\\generator Riched20}{\\*\\unknown hidden{inner}}b}"),
     QStringLiteral("ab")},
    {"field keeps its result", Bytes("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK x}}{\\fldrslt{shown}}}}"),
     QStringLiteral("shown")},
    {"formatting group keeps its text", Bytes("{\\rtf1{\\b bold} plain}"), QStringLiteral("bold plain")},
    {"picture", Bytes("{\\rtf1 a{\\pict\\pngblip 89504e47}b}"), QStringLiteral("ab")},
    // Unicode and its fallbacks.
    {"unicode with fallback", Bytes("{\\rtf1 \\u1055?\\u1088?}"), QStringLiteral("Пр")},
    {"negative unicode", Bytes("{\\rtf1 \\u-1279?}"), QString(QChar(0xFB01))},
    {"no fallback", Bytes("{\\rtf1\\uc0 \\u1040 X}"), QStringLiteral("АX")},
    {"two fallbacks as hex escapes", Bytes("{\\rtf1\\uc2\\u1040\\'c0\\'c0Z}"), QStringLiteral("АZ")},
    {"fallback count ends at a brace", Bytes("{\\rtf1\\uc3\\u1040?{B}C}"), QStringLiteral("АBC")},
    {"fallback count belongs to its group", Bytes("{\\rtf1{\\uc0\\u1040?}\\u1041?}"), QStringLiteral("А?Б")},
    {"negative fallback count", Bytes("{\\rtf1\\uc-5\\u1040 X}"), QStringLiteral("АX")},
    {"huge fallback count", Bytes("{\\rtf1\\uc99999999999999 \\u1040 abc}"), QStringLiteral("А")},
    {"surrogate pair", Bytes("{\\rtf1 \\u-10179?\\u-8704?}"), QStringLiteral("\U0001F600")},
    {"lone surrogate", Bytes("{\\rtf1 \\u-10179?x}"), QStringLiteral("\uFFFDx")},
    {"control characters",
     Raw("{\\rtf1 a\\u0?b\x01"
         "c\\u9?d}"),
     QStringLiteral("abc\td")},
    {"unicode without a number", Bytes("{\\rtf1 \\u x}"), QStringLiteral("x")},
    // Binary data is skipped whatever it holds.
    {"binary data", Bytes("{\\rtf1 a\\bin3 {}\\b}"), QStringLiteral("ab")},
    {"binary data past the end", Bytes("{\\rtf1 a\\bin99 xyz"), QStringLiteral("a")},
    {"negative binary length", Bytes("{\\rtf1 a\\bin-4 b}"), QStringLiteral("ab")},
    {"long parameter", Bytes("{\\rtf1 a\\fs123456789012345678901234567890 b}"), QStringLiteral("ab")},
};

TEST(RtfText, ReadsTheTextOfADocument) {
  for (const TRtfCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QString> text = RtfToPlainText(c.rtf);
    ASSERT_EQ(text.has_value(), c.text.has_value());
    if (text) {
      EXPECT_EQ(*text, *c.text) << text->toStdString();
    }
  }
}

TEST(RtfText, DeepNestingNeedsNoRecursion) {
  constexpr int depth = 200000;
  const QByteArray rtf = "{\\rtf1 " + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "}";
  EXPECT_EQ(RtfToPlainText(rtf), QStringLiteral("x"));
}

}  // namespace

}  // namespace rtftexttest
