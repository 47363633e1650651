#include "platform/XmlWin1251.h"

#include <tinyxml.h>

#include <QString>
#include <string>

#include "platform/Win1251.h"
#include "platform/WorkbookXml.h"  // AppendXmlText

namespace {

/// Escaped UTF-8 of a value; tab and line breaks as references, so that a parser keeps them in an
/// attribute value instead of turning them into blanks.
std::string Escaped(const char* value) {
  if (value == nullptr) return std::string();
  // Most values (numbers, times) need nothing done.
  bool plain = true;
  for (const char* c = value; *c != 0 && plain; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    plain = u >= 0x20 && u < 0x80 && u != '&' && u != '<' && u != '>' && u != '"';
  }
  if (plain) return value;
  std::string escaped;
  AppendXmlText(escaped, std::string_view(value != nullptr ? value : ""));
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

void OpenTag(std::string& out, const TiXmlElement& element, std::size_t indent) {
  out.append(indent, ' ');
  (out += '<') += element.ValueStr();
  for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
    ((((out += ' ') += a->NameTStr()) += "=\"") += Escaped(a->Value())) += '"';
}

void PrintNode(const TiXmlNode& node, int depth, std::string& out) {
  const std::size_t indent = std::size_t(depth) * 2;
  if (const TiXmlDeclaration* declaration = node.ToDeclaration()) {
    out += "<?xml version=\"";
    out += Escaped(declaration->Version());
    out += '"';
    if (*declaration->Encoding() != 0) (out += " encoding=\"") += Escaped(declaration->Encoding()) += '"';
    if (*declaration->Standalone() != 0) (out += " standalone=\"") += Escaped(declaration->Standalone()) += '"';
    out += "?>\r\n";
  } else if (const TiXmlElement* element = node.ToElement()) {
    OpenTag(out, *element, indent);
    const TiXmlNode* first = element->FirstChild();
    if (first == nullptr) {
      out += "/>\r\n";
    } else if (first->ToText() != nullptr && first->NextSibling() == nullptr) {
      ((((out += '>') += Escaped(first->Value())) += "</") += element->ValueStr()) += ">\r\n";
    } else {
      out += ">\r\n";
      for (const TiXmlNode* child = first; child != nullptr; child = child->NextSibling())
        PrintNode(*child, depth + 1, out);
      out.append(indent, ' ');
      ((out += "</") += element->ValueStr()) += ">\r\n";
    }
  } else if (const TiXmlText* text = node.ToText()) {
    out.append(indent, ' ');
    (out += Escaped(text->Value())) += "\r\n";
  } else if (const TiXmlComment* comment = node.ToComment()) {
    std::string body = Escaped(comment->Value());
    // "--" may not stand inside a comment.
    for (std::size_t at = body.find("--"); at != std::string::npos; at = body.find("--", at)) body.replace(at, 2, "- -");
    out.append(indent, ' ');
    ((out += "<!--") += body) += "-->\r\n";
  }
}

}  // namespace

void AppendXmlUtf8(std::string& out, const TiXmlNode& node, int depth) {
  PrintNode(node, depth, out);
}

void AppendXmlStartTagUtf8(std::string& out, const TiXmlElement& element, int depth) {
  OpenTag(out, element, std::size_t(depth) * 2);
  out += ">\r\n";
}

void AppendXmlEndTagUtf8(std::string& out, const TiXmlElement& element, int depth) {
  out.append(std::size_t(depth) * 2, ' ');
  ((out += "</") += element.ValueStr()) += ">\r\n";
}

QByteArray PrintXmlWin1251(const TiXmlDocument& document) {
  std::string utf8;
  for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
    PrintNode(*node, 0, utf8);
  return XmlUtf8ToWin1251(utf8);
}

QByteArray XmlUtf8ToWin1251(const std::string& utf8) {
  QByteArray bytes;
  bytes.reserve(qsizetype(utf8.size()));
  // Mostly ASCII: only the other characters go through the code page (the escaped text is valid UTF-8).
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      std::size_t end = i + 1;
      while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
      bytes.append(utf8.data() + i, qsizetype(end - i));
      i = end;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const QString c = QString::fromUtf8(utf8.data() + i, qsizetype(std::min(length, utf8.size() - i)));
    i += length;
    if (c.size() == 1 && IsWin1251Char(c[0]))
      bytes += EncodeWin1251(c);
    else if (!c.isEmpty())
      bytes += "&#" +
               QByteArray::number(quint32(c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : char32_t(c[0].unicode()))) +
               ";";
  }
  return bytes;
}
