#include "model/ADERegTests.h"

#include <tinyxml.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include "driver/AdeRegisters.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFile.h"
#include "platform/WorkbookXml.h"

namespace {

// ---- Built-in entries ---------------------------------------------------------------------------

struct TValues {
  double normalT, scopeT, normalD, scopeD;
};

/// Registers that share their expected values, with the values of the Q48 and the Q64 table.
struct TGroup {
  std::initializer_list<std::int32_t> codes;
  TValues q48;
  TValues q64;
};

constexpr TValues Zeros{0, 0, 0, 0};

// Both series check the same registers in the same order; they differ only in some values.
constexpr std::initializer_list<TGroup> BuiltInGroups = {
    {{35}, {1, 0, 1, 0}, {1, 0, 1, 0}},                                             // GAIN
    {{70, 72}, {4000, 0, 2500, 0}, {4000, 0, 2500, 0}},                             // APCFDEN, VARCFDEN
    {{143}, {10, 0, 4, 0}, {10, 0, 4, 0}},                                          // FREQOS
    {{66, 67}, {1, 0, 2, 0}, {1, 0, 2, 0}},                                         // WDIV, VARDIV
    {{22}, {28, 0, 28, 0}, {28, 0, 28, 0}},                                         // COMPMODE
    {{23}, {248, 0, 248, 0}, {248, 0, 248, 0}},                                     // LCYCMODE
    {{39, 40, 41, 54, 55, 56, 36, 37, 38, 60, 61, 62}, Zeros, Zeros},               // gains, offsets
    {{20}, {252, 0, 252, 0}, Zeros},                                                // MMODE
    {{21, 19}, Zeros, Zeros},                                                       // WAVMODE, OPMODE
    {{57}, {-5, 30, -5, 30}, {-5, 30, -15, 30}},                                    // AWATTOS
    {{58, 59}, {-30, 30, -30, 30}, {-30, 30, -30, 30}},                             // BWATTOS, CWATTOS
    {{51, 52, 53}, {0, 100, 0, 100}, {0, 100, 0, 100}},                             // VRMSOS
    {{135, 136, 137}, {6.2e-6, 2e-7, 6.2e-6, 2e-7}, {6.2e-6, 2e-7, 6.2e-6, 2e-7}},  // IRMSLSB
    {{138, 139, 140}, {8.7e-5, 3e-6, 3.3e-4, 2e-5}, {8.7e-5, 3e-6, 3.3e-4, 2e-5}},  // VRMSLSB
    {{42, 43, 44, 45, 46, 47}, {-1600, 200, 1700, 150}, {-1600, 300, 1700, 300}},   // WG, VARG
    {{63, 64, 65}, {-4, 4, -17, 5}, {-4, 2, -4, 2}},                                // PHCAL
    {{129, 130, 131, 132, 133, 134},
     {1.25e-5, 1e-7, 4e-6, 1e-7},
     {1.25e-5, 1e-6, 4e-5, 1e-6}},  // WATT/VARLSB
};

constexpr std::size_t BuiltInCount = 50;

template <TValues TGroup::*Column>
constexpr std::array<TADERegTest, BuiltInCount> BuildBuiltIns() {
  std::array<TADERegTest, BuiltInCount> table{};
  std::size_t n = 0;
  for (const TGroup& group : BuiltInGroups) {
    const TValues& v = group.*Column;
    for (const std::int32_t code : group.codes) table[n++] = {code, v.normalT, v.scopeT, v.normalD, v.scopeD};
  }
  // A group list that does not fill the table exactly fails the build here.
  if (n != BuiltInCount) throw "built-in register tests: wrong count";
  return table;
}

constexpr std::array<TADERegTest, BuiltInCount> BuiltInQ48 = BuildBuiltIns<&TGroup::q48>();
constexpr std::array<TADERegTest, BuiltInCount> BuiltInQ64 = BuildBuiltIns<&TGroup::q64>();
// Family 7 has no table of its own yet: one entry that a meter's chip register 0 never fails.
constexpr std::array<TADERegTest, 1> BuiltInQ92 = {TADERegTest{0, 0, 0, 0, 0}};

// ---- Reading ------------------------------------------------------------------------------------

const char* const RootName = "ADE";
const char* const RegistersName = "Registers";
const char* const CommentText = "ADE Registers test info: normal values and scopes.";
const char* const IndexAttribute = "index";
const char* const NormalValueTAttribute = "NormalValueT";
const char* const ScopeTAttribute = "ScopeT";
const char* const NormalValueDAttribute = "NormalValueD";
const char* const ScopeDAttribute = "ScopeD";

// The XML library parses nested elements recursively, without a limit of its own: a planted file of
// a few hundred kilobytes of nested tags would exhaust the stack. A register table has a few dozen
// tags; a file with more than these is not one.
constexpr std::size_t MaxTags = 10000;
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

/// The whole attribute value as a number of type T in the C form; false when the attribute is
/// missing, is not entirely such a number, is out of range, or (doubles) is not finite.
template <class T>
bool NumberAttribute(const TiXmlElement& element, const char* name, T& out) {
  const char* raw = element.Attribute(name);
  if (raw == nullptr) return false;
  const std::string_view text = Trimmed(raw);
  if (text.empty()) return false;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return false;
  }
  out = value;
  return true;
}

bool ReadEntry(const TiXmlElement& element, TADERegTest& entry) {
  return NumberAttribute(element, IndexAttribute, entry.Code) &&
         NumberAttribute(element, NormalValueTAttribute, entry.NormalValueT) &&
         NumberAttribute(element, ScopeTAttribute, entry.ScopeT) &&
         NumberAttribute(element, NormalValueDAttribute, entry.NormalValueD) &&
         NumberAttribute(element, ScopeDAttribute, entry.ScopeD);
}

/// The entries of the document's Registers element, in file order; empty when the document has no
/// root, no Registers, or Registers does not begin with an element.
TADERegTests EntriesOf(const TiXmlDocument& document) {
  TADERegTests entries;
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) return entries;
  const TiXmlElement* registers = root->FirstChildElement(RegistersName);
  if (registers == nullptr) return entries;
  const TiXmlNode* first = registers->FirstChild();
  for (const TiXmlElement* element = first ? first->ToElement() : nullptr; element != nullptr;
       element = element->NextSiblingElement()) {
    TADERegTest entry;
    if (ReadEntry(*element, entry)) entries.push_back(entry);
  }
  return entries;
}

// ---- Writing ------------------------------------------------------------------------------------

std::string XmlDoubleText(double value) {
  char buffer[32];
  // The general form with six significant digits is the C "%g" form, independent of the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string IntText(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool IsXmlNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsXmlNameChar(char c) {
  return IsXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

/// The register's name when it makes a well-formed element name, else "REG" + code, so that the
/// file stays readable for registers without a name (the family-7 entry with code 0).
std::string ElementName(std::int32_t code) {
  const QByteArray name = AdeRegisterName(code).toLatin1();
  const bool usable = !name.isEmpty() && IsXmlNameStart(name.front()) &&
                      std::all_of(name.begin(), name.end(), IsXmlNameChar) && !name.startsWith("xml") &&
                      !name.startsWith("XML");
  return usable ? name.toStdString() : "REG" + IntText(code);
}

/// The document's bytes in the library's printed layout, as its own save writes them.
std::string PrintedDocument(const TiXmlDocument& document) {
  char* bytes = nullptr;
  std::size_t size = 0;
  FILE* stream = open_memstream(&bytes, &size);
  if (stream == nullptr) return std::string();
  document.Print(stream, 0);
  const bool ok = std::fclose(stream) == 0;
  std::string text = ok && bytes != nullptr ? std::string(bytes, size) : std::string();
  std::free(bytes);
  return text;
}

QString ProgramFile(const char* name) {
  return ProgramPath(QString::fromLatin1(name));
}

}  // namespace

TADERegTests AdeRegisterTestsQ48(BuiltInQ48.begin(), BuiltInQ48.end());
TADERegTests AdeRegisterTestsQ92(BuiltInQ92.begin(), BuiltInQ92.end());
TADERegTests AdeRegisterTestsQ64(BuiltInQ64.begin(), BuiltInQ64.end());

std::span<const TADERegTest> BuiltInAdeRegisterTestsQ48() {
  return BuiltInQ48;
}
std::span<const TADERegTest> BuiltInAdeRegisterTestsQ64() {
  return BuiltInQ64;
}
std::span<const TADERegTest> BuiltInAdeRegisterTestsQ92() {
  return BuiltInQ92;
}

TAdeRegTestsOutcome ReadAdeRegisterTestsXmlText(const std::string& text, TADERegTests& table,
                                                std::span<const TADERegTest> builtIns) {
  TADERegTests entries;
  if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')) <= MaxTags) {
    TiXmlDocument document;
    // TinyXML steps over a whole UTF-8 sequence from its first byte, so a sequence cut short at the
    // end would carry it past the text; a text that is not valid UTF-8 is read byte by byte, as
    // its own declaration may ask for anyway (windows-1251).
    document.Parse(text.c_str(), nullptr, IsWholeUtf8(text) ? TIXML_ENCODING_UNKNOWN : TIXML_ENCODING_LEGACY);
    if (!document.Error()) entries = EntriesOf(document);
  }
  // An empty table would pass every meter without a single check: a file that yields nothing
  // counts as no file.
  const bool read = !entries.empty();
  if (!read) entries.assign(builtIns.begin(), builtIns.end());
  table = std::move(entries);
  return read ? TAdeRegTestsOutcome::Read : TAdeRegTestsOutcome::Unusable;
}

TAdeRegTestsOutcome ReadAdeRegisterTestsXml(const QString& fileName, TADERegTests& table,
                                            std::span<const TADERegTest> builtIns) {
  QFile file(fileName);
  std::string text;
  if (file.open(QIODevice::ReadOnly) && file.size() <= MaxFileSize) text = file.readAll().toStdString();
  const TAdeRegTestsOutcome outcome = ReadAdeRegisterTestsXmlText(text, table, builtIns);
  // Told apart after the reading, so that a file that vanishes meanwhile counts as missing.
  if (outcome == TAdeRegTestsOutcome::Unusable && !QFileInfo::exists(fileName)) return TAdeRegTestsOutcome::Missing;
  return outcome;
}

std::string AdeRegisterTestsXmlText(const TADERegTests& table) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement(RootName);
  document.LinkEndChild(root);
  root->LinkEndChild(new TiXmlComment(CommentText));
  auto* registers = new TiXmlElement(RegistersName);
  root->LinkEndChild(registers);
  for (const TADERegTest& entry : table) {
    const double values[] = {entry.NormalValueT, entry.ScopeT, entry.NormalValueD, entry.ScopeD};
    // "%g" would write inf or nan, which no reader takes back: such an entry is left out.
    if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }))
      continue;
    auto* element = new TiXmlElement(ElementName(entry.Code));
    element->SetAttribute(IndexAttribute, IntText(entry.Code));
    element->SetAttribute(NormalValueTAttribute, XmlDoubleText(entry.NormalValueT));
    element->SetAttribute(ScopeTAttribute, XmlDoubleText(entry.ScopeT));
    element->SetAttribute(NormalValueDAttribute, XmlDoubleText(entry.NormalValueD));
    element->SetAttribute(ScopeDAttribute, XmlDoubleText(entry.ScopeD));
    registers->LinkEndChild(element);
  }
  return PrintedDocument(document);
}

bool WriteAdeRegisterTestsXml(const QString& fileName, const TADERegTests& table) {
  const std::string text = AdeRegisterTestsXmlText(table);
  if (text.empty()) return false;
  return TSafeFile::WriteWhole(fileName, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::vector<TAdeRegTestsLoad> LoadAdeRegisterTests() {
  const struct {
    const char* file;
    TADERegTests* table;
    std::span<const TADERegTest> builtIns;
  } tables[] = {{AdeRegisterTestsFileQ64, &AdeRegisterTestsQ64, BuiltInQ64},
                {AdeRegisterTestsFileQ48, &AdeRegisterTestsQ48, BuiltInQ48},
                {AdeRegisterTestsFileQ92, &AdeRegisterTestsQ92, BuiltInQ92}};
  std::vector<TAdeRegTestsLoad> loads;
  for (const auto& t : tables) {
    const QString path = ProgramFile(t.file);
    loads.push_back({path, t.table, ReadAdeRegisterTestsXml(path, *t.table, t.builtIns)});
  }
  return loads;
}

bool SaveAdeRegisterTests() {
  bool ok = WriteAdeRegisterTestsXml(ProgramFile(AdeRegisterTestsFileQ64), AdeRegisterTestsQ64);
  ok = WriteAdeRegisterTestsXml(ProgramFile(AdeRegisterTestsFileQ48), AdeRegisterTestsQ48) && ok;
  ok = WriteAdeRegisterTestsXml(ProgramFile(AdeRegisterTestsFileQ92), AdeRegisterTestsQ92) && ok;
  return ok;
}
