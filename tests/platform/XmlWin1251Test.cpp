// A TinyXML document printed as the program stores XML: Windows-1251 bytes, numeric references for
// what the code page lacks, nothing XML 1.0 cannot hold, and xmllint (a parser that is not ours)
// reading every attribute back as it was meant.
#include "platform/XmlWin1251.h"

#include <tinyxml.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SafeFile.h"

namespace xmlwin1251test {

namespace {

QByteArray Printed(const std::string& value) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "windows-1251", ""));
  auto* root = new TiXmlElement("DEVICE");
  root->SetAttribute("A", value);
  auto* child = new TiXmlElement("CHANNEL");
  child->LinkEndChild(new TiXmlElement("EMPTY"));
  root->LinkEndChild(child);
  document.LinkEndChild(root);
  return PrintXmlWin1251(document);
}

/// What xmllint reads as attribute A of the printed document, in UTF-8.
QByteArray LintedValue(const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.xml");
  if (!TSafeFile::WriteWhole(path, bytes)) return "<unwritten>";
  QProcess lint;
  lint.start("xmllint", {"--xpath", "string(/DEVICE/@A)", path});
  lint.waitForFinished(30000);
  if (lint.exitCode() != 0) return "<xmllint: " + lint.readAllStandardError() + ">";
  QByteArray value = lint.readAllStandardOutput();
  if (value.endsWith('\n')) value.chop(1);  // xmllint ends its answer with a line break
  return value;
}

TEST(XmlWin1251, LayoutIsIndentedWithCrLf) {
  EXPECT_EQ(Printed("x"),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
            "<DEVICE A=\"x\">\r\n"
            "  <CHANNEL>\r\n"
            "    <EMPTY/>\r\n"
            "  </CHANNEL>\r\n"
            "</DEVICE>\r\n");
}

TEST(XmlWin1251, AttributeValuesSurviveAsMeant) {
  struct Case {
    const char* what;
    std::string value;   // UTF-8 as set
    QByteArray inFile;   // the attribute as written, between the quotes
    QByteArray readBack; // what xmllint reads (UTF-8)
  };
  const Case cases[] = {
      {"Cyrillic in the code page", "Жув Q", "\xC6\xF3\xE2 Q", "Жув Q"},
      {"euro sign of the code page", "€", "\x88", "€"},
      {"outside the code page", "中😀", "&#20013;&#128512;", "中😀"},
      {"markup characters", "a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'", "a&b<c>\"d'"},
      {"a reference-like text stays text", "&#x41;&#xZZ", "&amp;#x41;&amp;#xZZ", "&#x41;&#xZZ"},
      {"line breaks and tabs kept", "a\tb\r\nc", "a&#9;b&#13;&#10;c", "a\tb\r\nc"},
      {"controls XML cannot hold are left out", std::string("a\x01" "b\x1F" "c", 5), "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes = Printed(c.value);
    EXPECT_TRUE(bytes.contains("<DEVICE A=\"" + c.inFile + "\">")) << bytes.toStdString();
    EXPECT_EQ(LintedValue(bytes), c.readBack);
  }
}

}  // namespace

}  // namespace xmlwin1251test
