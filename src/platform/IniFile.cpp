#include "platform/IniFile.h"

#include "platform/NumberText.h"
#include "platform/SafeFile.h"
#include "platform/Win1251.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <optional>
#include <utility>

namespace {

// The class library trims every character up to and including the space, not Unicode blanks:
// a no-break space at the end of a value is part of the value.
QStringView TrimBlanks(QStringView s) {
  qsizetype begin = 0;
  qsizetype end = s.size();
  while (begin < end && s[begin].unicode() <= u' ') ++begin;
  while (end > begin && s[end - 1].unicode() <= u' ') --end;
  return s.sliced(begin, end - begin);
}

/// The case-folded characters of a name one at a time, a pair of surrogates as one character: the
/// same characters as the name's toCaseFolded(), without building that string.
class TFoldedChars {
 public:
  explicit TFoldedChars(QStringView text) : text_(text) {}
  bool AtEnd() const { return at_ == text_.size(); }
  char32_t Next() {
    char32_t c = text_[at_++].unicode();
    if (c < 0x80) return c - u'A' < 26u ? c + (u'a' - u'A') : c;
    if (QChar::isHighSurrogate(c) && at_ < text_.size() && text_[at_].isLowSurrogate())
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text_[at_++].unicode());
    return QChar::toCaseFolded(c);
  }

 private:
  QStringView text_;
  qsizetype at_ = 0;
};

bool IsTrimmed(const QString& s) { return TrimBlanks(s).size() == s.size(); }

bool HasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// Floating-point text in either decimal separator: files written where the separator was the
// other one still read. The program-wide separator is tried first.
std::optional<double> ParseFloat(const QString& text) {
  double value;
  if (TryStrToFloat(text, value)) return value;
  const QChar other = DecimalSeparator() == u'.' ? u',' : u'.';
  long double wide;
  if (TryTextToFloat(text, other, wide)) return static_cast<double>(wide);
  return std::nullopt;
}

}  // namespace

bool SameIniName(QStringView a, QStringView b) noexcept {
  TFoldedChars x(a), y(b);
  while (!x.AtEnd() && !y.AtEnd())
    if (x.Next() != y.Next()) return false;
  return x.AtEnd() && y.AtEnd();
}

size_t CaseFoldedHash(QStringView name, size_t seed) noexcept {
  // Each character is folded exactly as SameIniName folds it before it is mixed in, so "Port" and
  // "PORT" land in one bucket and the lookup finds them equal. Folding on the fly keeps a lookup in
  // a file of thousands of keys from building a folded copy of every name it looks for.
  for (TFoldedChars folded(name); !folded.AtEnd();) seed = qHash(folded.Next(), seed);
  return seed;
}

TMemIniFile::TMemIniFile(const QString& fileName) : fileName_(fileName) {
  if (fileName_.isEmpty() || !QFileInfo::exists(fileName_)) return;
  QFile file(fileName_);
  if (!file.open(QIODevice::ReadOnly)) {
    lastError_ = QStringLiteral("Cannot read \"%1\": %2").arg(fileName_, file.errorString());
    unreadable_ = true;
    return;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    lastError_ = QStringLiteral("Cannot read \"%1\": %2").arg(fileName_, file.errorString());
    unreadable_ = true;
    return;
  }
  LoadFromBytes(bytes);
}

void TMemIniFile::LoadFromBytes(const QByteArray& bytes) {
  sections_.clear();
  unreadable_ = false;
  lastError_.clear();
  // Read in place: a line is only looked at, and only its name and value are kept. Every line
  // break ends a line; the empty lines a CR LF makes that way are skipped as all empty lines are.
  const QString text = DecodeWin1251(bytes);
  std::optional<std::size_t> current;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    ParseLine(QStringView(text).sliced(start, i - start), current);
    start = i + 1;
  }
}

void TMemIniFile::SetStrings(const QStringList& lines) {
  sections_.clear();
  unreadable_ = false;
  lastError_.clear();
  // Index of the section that takes key lines; none before the first section and inside a
  // repeated section (the first one holds).
  std::optional<std::size_t> current;
  for (const QString& line : lines) ParseLine(line, current);
}

void TMemIniFile::ParseLine(QStringView line, std::optional<std::size_t>& current) {
  const QStringView s = TrimBlanks(line);
  if (s.isEmpty() || s[0] == u';') return;
  if (s.size() >= 2 && s.front() == u'[' && s.back() == u']') {
    const QString name = TrimBlanks(s.sliced(1, s.size() - 2)).toString();
    current.reset();
    if (FindSection(name)) return;
    sections_.push_back(TSection{name, {}, {}});
    current = sections_.size() - 1;
    return;
  }
  if (!current) return;
  const qsizetype separator = s.indexOf(u'=');
  if (separator <= 0) return;
  TSection& section = sections_[*current];
  QString key = TrimBlanks(s.first(separator)).toString();
  if (FindKey(section, key)) return;
  AppendKey(section, TKey{std::move(key), TrimBlanks(s.sliced(separator + 1)).toString()});
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const QString& name) const {
  for (const TSection& section : sections_) {
    if (SameIniName(section.name, name)) return &section;
  }
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const QString& name) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

const TMemIniFile::TKey* TMemIniFile::FindKey(const TSection& section, const QString& name) {
  const auto found = section.index.constFind(TName{name});
  return found != section.index.constEnd() ? &section.keys[*found] : nullptr;
}

void TMemIniFile::AppendKey(TSection& section, TKey key) {
  section.index.insert(TName{key.name}, section.keys.size());
  section.keys.push_back(std::move(key));
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident,
                                const QString& defaultValue) const {
  const TSection* found = FindSection(section);
  const TKey* key = found ? FindKey(*found, ident) : nullptr;
  return key ? key->value : defaultValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  TSection* found = FindSection(section);
  if (!found) {
    sections_.push_back(TSection{section, {}, {}});
    found = &sections_.back();
  }
  if (TKey* key = const_cast<TKey*>(FindKey(*found, ident))) {
    key->value = value;  // the key keeps its place and its spelling
    return;
  }
  AppendKey(*found, TKey{ident, value});
}

int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
  return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  int value;
  return TryStrToInt(ReadString(section, ident, QString()), value) ? value != 0 : defaultValue;
}

double TMemIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const {
  return ParseFloat(ReadString(section, ident, QString())).value_or(defaultValue);
}

void TMemIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::ReadSection(const QString& section, QStringList& keys) const {
  keys.clear();
  if (const TSection* found = FindSection(section)) {
    for (const TKey& key : found->keys) keys.append(key.name);
  }
}

void TMemIniFile::ReadSections(QStringList& sections) const {
  sections.clear();
  for (const TSection& section : sections_) sections.append(section.name);
}

void TMemIniFile::ReadSectionValues(const QString& section, QStringList& lines) const {
  lines.clear();
  if (const TSection* found = FindSection(section)) {
    for (const TKey& key : found->keys) lines.append(key.name + u'=' + key.value);
  }
}

bool TMemIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const {
  const TSection* found = FindSection(section);
  return found && FindKey(*found, ident);
}

void TMemIniFile::EraseSection(const QString& section) {
  if (const TSection* found = FindSection(section))
    sections_.erase(sections_.begin() + (found - sections_.data()));
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident) {
  TSection* found = FindSection(section);
  if (!found) return;
  const TKey* key = FindKey(*found, ident);
  if (!key) return;
  found->keys.erase(found->keys.begin() + (key - found->keys.data()));
  found->index.clear();
  for (std::size_t i = 0; i < found->keys.size(); ++i) found->index.insert(TName{found->keys[i].name}, i);
}

void TMemIniFile::Clear() { sections_.clear(); }

void TMemIniFile::GetStrings(QStringList& lines) const {
  lines.clear();
  for (const TSection& section : sections_) {
    lines.append(u'[' + section.name + u']');
    for (const TKey& key : section.keys) lines.append(key.name + u'=' + key.value);
    lines.append(QString());
  }
}

bool TMemIniFile::SaveToBytes(QByteArray& bytes, QString* error) const {
  // Refuse what would read back as something else: a line break would start a new line (and
  // could smuggle in a key), blanks around a name are trimmed away, "=" in a key moves the split.
  auto refuse = [&](const QString& where, const QString& why) {
    if (error) *error = QStringLiteral("Cannot write %1 to \"%2\": %3").arg(where, fileName_, why);
    return false;
  };
  QString text;
  for (const TSection& section : sections_) {
    const QString where = u'[' + section.name + u']';
    if (HasLineBreak(section.name))
      return refuse(where, QStringLiteral("the section name holds a line break"));
    if (!IsTrimmed(section.name))
      return refuse(where, QStringLiteral("the section name has blanks around it"));
    text += where + QStringLiteral("\r\n");
    for (const TKey& key : section.keys) {
      const QString at = where + u' ' + key.name;
      if (key.name.isEmpty()) return refuse(at, QStringLiteral("the key name is empty"));
      if (HasLineBreak(key.name) || key.name.contains(u'='))
        return refuse(at, QStringLiteral("the key name holds a line break or \"=\""));
      if (!IsTrimmed(key.name)) return refuse(at, QStringLiteral("the key name has blanks around it"));
      if (key.name.startsWith(u';') || (key.name.startsWith(u'[') && key.value.endsWith(u']')))
        return refuse(at, QStringLiteral("the line would not read back as a key"));
      if (HasLineBreak(key.value)) return refuse(at, QStringLiteral("the value holds a line break"));
      text += key.name + u'=' + key.value + QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n");
  }
  bytes = EncodeWin1251(text);
  return true;
}

bool TMemIniFile::UpdateFile() {
  if (fileName_.isEmpty()) {
    lastError_ = QStringLiteral("The INI file has no file name");
    return false;
  }
  if (unreadable_) return false;  // lastError_ still says why the file could not be read
  QByteArray bytes;
  if (!SaveToBytes(bytes, &lastError_)) return false;
  if (!TSafeFile::WriteWhole(fileName_, bytes, &lastError_)) return false;
  lastError_.clear();
  return true;
}
