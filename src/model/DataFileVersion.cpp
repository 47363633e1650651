#include "model/DataFileVersion.h"

#include "model/CaptionTables.h"
#include "platform/Win1251.h"
#include "protocol/EventRecords.h"

namespace {

struct TJournalBlocks {
  const char* tag;
  int blocks;
};
// "VerFile02.00" has no count of its own in the layout's history; both neighbours carry 36.
constexpr TJournalBlocks JournalBlocksByTag[] = {
    {"VerFile01.00", 36}, {"VerFile02.00", 36}, {"VerFile02.01", 36}, {"VerFile02.02", 39},
    {"VerFile02.03", 39}, {"VerFile02.04", 43}, {"VerFile02.05", 48},
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

TDataFileVersion::TDataFileVersion(std::span<const std::uint8_t, TagSize> tag)
    : tag_(reinterpret_cast<const char*>(tag.data()), TagSize) {}

QByteArray TDataFileVersion::CurrentTag() {
  return DataFileVersionTags[0].toLatin1();
}

bool TDataFileVersion::IsAccepted() const {
  if (!tag_.startsWith("VerFile") || tag_[9] != '.') return false;
  for (const int at : {7, 8, 10, 11})
    if (!IsDigit(tag_[at])) return false;
  return tag_ <= CurrentTag();
}

QString TDataFileVersion::UnsupportedText() const {
  QString shown = DecodeWin1251(tag_);
  for (QChar& c : shown)
    if (!c.isPrint()) c = QLatin1Char('?');
  return QStringLiteral("Неподдерживаемая версия файла! [") + shown + QLatin1Char(']');
}

int TDataFileVersion::JournalBlocks() const {
  for (const TJournalBlocks& known : JournalBlocksByTag)
    if (tag_ == known.tag) return known.blocks;
  return DefaultJournalBlocks;
}

std::size_t TDataFileVersion::JournalRecordSize() const {
  return Above("VerFile02.00") ? TEventRecExt::Size : TEventRecOld::Size;
}
