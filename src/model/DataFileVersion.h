#pragma once
// The version tags of meter data files and the layout rules that hang on them. A tag is the file's
// first 12 bytes; tags compare as byte strings, so "VerFile01.00" < "VerFile02.00" < ... <
// "VerFile02.05". Only tags of the form "VerFile" + two digits + "." + two digits up to the current
// one are read: anything else (a newer layout, or a file that is no data file at all) is refused
// before the meter object is touched.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

class TDataFileVersion {
 public:
  static constexpr std::size_t TagSize = 12;
  /// Journal blocks of a tag of the accepted form that is not in the table.
  static constexpr int DefaultJournalBlocks = 48;

  /// The tag as it stands in the first 12 bytes.
  explicit TDataFileVersion(std::span<const std::uint8_t, TagSize> tag);
  /// The tag written: row 0 of DataFileVersionTags.
  static QByteArray CurrentTag();

  /// "VerFile" + dd.dd and not greater than the current tag.
  bool IsAccepted() const;
  /// "Неподдерживаемая версия файла! [" + tag + "]", bytes that print nothing shown as "?".
  QString UnsupportedText() const;

  bool Is0100() const { return tag_ == "VerFile01.00"; }
  bool Above(const char* tag) const { return tag_ > QByteArray(tag); }
  bool Below(const char* tag) const { return tag_ < QByteArray(tag); }

  /// The journal blocks of the tag's layout; DefaultJournalBlocks for a tag without a count of its own.
  int JournalBlocks() const;
  /// 112 from "VerFile02.01" on, 24 before.
  std::size_t JournalRecordSize() const;

 private:
  QByteArray tag_;
};
