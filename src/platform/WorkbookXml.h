#pragma once
// Small pieces of the workbook layer's XML work: cell references, numbers and texts as a workbook
// stores them, and a depth check run before a template part is handed to TinyXML, which recurses
// once per element level without a limit of its own.

#include <QString>
#include <string>
#include <string_view>

/// The deepest element nesting a template part may have (real sheets need about six levels).
constexpr int WorkbookMaxXmlDepth = 64;

/// The element nesting depth of an XML text, counted without parsing it fully: comments, CDATA,
/// processing instructions and declarations are skipped, quoted attribute values too. Stops early
/// and returns a value above `limit` as soon as the depth passes it.
int XmlElementDepth(std::string_view text, int limit = WorkbookMaxXmlDepth);

/// Whether the text is well-formed UTF-8. Checked before TinyXML parses a text as UTF-8: it steps
/// over a whole multi-byte sequence from its first byte, so a sequence cut short by the end of the
/// text would carry it past the terminating zero.
bool IsWholeUtf8(std::string_view text);

/// Column letters of a 0-based column ("A", "Z", "AA", ... "XFD").
std::string ColumnLetters(int column);
/// Splits "AB12" (also "$AB$12") into a 0-based column and a 1-based row; false for anything else.
bool ParseCellReference(std::string_view reference, int& column, int& row);

/// The number with "." as its separator, shortest text that reads back to the same double.
void AppendNumber(std::string& out, double value);
/// The text escaped for an element's content or an attribute value, without the characters XML 1.0
/// cannot hold (controls other than tab, LF, CR; unpaired surrogates; U+FFFE, U+FFFF), as UTF-8.
void AppendXmlText(std::string& out, const QString& text);
/// The same for a UTF-8 text.
void AppendXmlText(std::string& out, std::string_view utf8);
/// The text without the characters XML 1.0 cannot hold (the ones AppendXmlText leaves out), unescaped.
QString XmlSafeText(const QString& text);

/// The serial number a workbook stores for a date-time: equal to the days since 30.12.1899 from
/// 1 March 1900 on; one less before it, where the workbook counts the 29 February 1900 it invented.
double WorkbookDateSerial(double dateTime);
