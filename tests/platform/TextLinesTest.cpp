// The one line splitter of text files: CR LF, LF and a lone CR end a line; a break at the very end
// adds no line, an empty line inside is one.
#include <gtest/gtest.h>

#include "platform/TextLines.h"

namespace textlinestest {

namespace {

TEST(SplitTextLines, BreaksAndEmptyLines) {
  struct TCase {
    const char* text;
    QStringList lines;
  };
  const TCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"a\n\r", {"a", ""}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitTextLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

}  // namespace

}  // namespace textlinestest
