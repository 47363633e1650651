#pragma once
// A TinyXML document written the way the program's XML files are stored: Windows-1251 bytes, CR LF
// line ends, two blanks of indent per level. Characters the code page lacks become numeric character
// references, and characters XML 1.0 cannot hold at all are left out, so that whatever text a meter or
// a data file supplied, the file stays well-formed. TinyXML's own printer is not used: it passes
// "&#x" through unescaped and writes control characters as references XML 1.0 forbids.

#include <QByteArray>

#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

/// The document's declaration, elements (with their attributes in order), texts and comments.
QByteArray PrintXmlWin1251(const TiXmlDocument& document);

// The same in pieces, for documents too large to hold as one tree: each part is built, printed as
// UTF-8 and freed before the next, and the text is converted once at the end.
/// A node and its subtree at the given indent depth.
void AppendXmlUtf8(std::string& out, const TiXmlNode& node, int depth);
/// Only the start tag of an element (with its attributes), or only its end tag.
void AppendXmlStartTagUtf8(std::string& out, const TiXmlElement& element, int depth);
void AppendXmlEndTagUtf8(std::string& out, const TiXmlElement& element, int depth);
/// Text made by the functions above, as stored: Windows-1251 with numeric references.
QByteArray XmlUtf8ToWin1251(const std::string& utf8);
