#pragma once
// The class library's in-memory INI file. The whole file is read at construction and written
// whole by UpdateFile (through a temporary file renamed over the old one).
//
// Format rules:
// - the file is Windows-1251; lines end in CR LF, LF or CR and are trimmed of blanks and control
//   characters (everything up to and including the space);
// - empty lines, lines starting with ";" and lines before the first section are skipped;
// - "[name]" starts a section; "key=value" is split at the first "=" and both sides trimmed;
//   a line without "=" or with an empty key holds no value and is skipped;
// - section and key names are compared without case (ASCII and Cyrillic alike);
// - for a repeated section or key the first one holds; the repeats are dropped on rewrite;
// - values are kept verbatim (no quotes are stripped); an empty value reads as "".
// UpdateFile writes "[section]", its "key=value" lines and one empty line per section, in the
// order of the file, with new keys at the end of their section and new sections at the end.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

/// Whether two section or key names are the same name: equal once case-folded.
bool SameIniName(QStringView a, QStringView b) noexcept;
/// A hash of the name as SameIniName folds it, so that a hash table keyed by names finds a key
/// however its case was written.
size_t CaseFoldedHash(QStringView name, size_t seed) noexcept;

class TMemIniFile {
public:
  /// Reads the file; a missing file reads as empty. An empty name makes an INI that has no file.
  explicit TMemIniFile(const QString& fileName);

  QString FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);
  /// Decimal, or hexadecimal after "0x", "0X" or "$" (StrToIntDef: unsigned hexadecimal may fill
  /// all 32 bits, "$FFFFFFFF" is -1); anything else gives the default.
  int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
  void WriteInteger(const QString& section, const QString& ident, int value);
  /// Any non-zero integer is true, zero false; a value that is not an integer gives the default.
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  /// Writes "1" or "0".
  void WriteBool(const QString& section, const QString& ident, bool value);
  /// A decimal number with either "." or "," as separator (the program-wide one tried first);
  /// anything else, "inf" and "nan" included, gives the default.
  double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
  /// Writes FloatToStr(value), with the program-wide decimal separator as the class library did.
  void WriteFloat(const QString& section, const QString& ident, double value);

  /// The key names of a section in file order (empty when the section does not exist).
  void ReadSection(const QString& section, QStringList& keys) const;
  /// All section names in file order.
  void ReadSections(QStringList& sections) const;
  /// The "key=value" lines of a section in file order.
  void ReadSectionValues(const QString& section, QStringList& lines) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);
  void Clear();

  /// The contents as the lines UpdateFile writes (an empty line after each section).
  void GetStrings(QStringList& lines) const;
  /// Replaces the contents by the given lines, read by the rules above.
  void SetStrings(const QStringList& lines);

  /// Replaces the contents by the given file bytes (Windows-1251), as the constructor does.
  void LoadFromBytes(const QByteArray& bytes);
  /// The file bytes UpdateFile writes. False, with the reason in *error, when a name or value
  /// could not be read back as written (a line break in it, a key with "=", a name with blanks
  /// around it). Characters outside the code page are written as "?".
  bool SaveToBytes(QByteArray& bytes, QString* error = nullptr) const;

  /// Writes the file whole. False, keeping the old file, with the reason in LastError().
  bool UpdateFile();
  /// Why the last UpdateFile failed, or why the file could not be read at construction.
  QString LastError() const { return lastError_; }

private:
  struct TKey {
    QString name;
    QString value;
  };
  /// A key name in the index: hashed and compared without case, character by character, so that a
  /// lookup folds nothing into a new string.
  struct TName {
    QString text;
    friend bool operator==(const TName& a, const TName& b) noexcept { return SameIniName(a.text, b.text); }
    // Hashed as it is compared: equal names must hash alike.
    friend size_t qHash(const TName& name, size_t seed) noexcept { return CaseFoldedHash(name.text, seed); }
  };
  struct TSection {
    QString name;
    std::vector<TKey> keys;
    // Key name -> position in keys: a settings file holds thousands of keys in one section, and
    // every read and write looks one up.
    QHash<TName, std::size_t> index;
  };

  /// Takes one line by the rules above into the section `current` names, or starts a section.
  void ParseLine(QStringView line, std::optional<std::size_t>& current);

  const TSection* FindSection(const QString& name) const;
  TSection* FindSection(const QString& name);
  static const TKey* FindKey(const TSection& section, const QString& name);
  /// Appends a key that the section does not hold yet.
  static void AppendKey(TSection& section, TKey key);

  QString fileName_;
  std::vector<TSection> sections_;
  QString lastError_;
  // Set when the file exists but could not be read: writing it back would replace its contents
  // with nothing, so UpdateFile refuses until the contents are replaced as a whole.
  bool unreadable_ = false;
};
