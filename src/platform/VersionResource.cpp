#include "platform/VersionResource.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <mutex>

#include "platform/ProgramFolder.h"
#include "platform/VersionValues.h"

namespace {

constexpr std::uint16_t LanguageRussian = 0x0419;
constexpr std::uint16_t CodePageWindows1251 = 0x04E3;

std::uint32_t versionWord(unsigned high, unsigned low) {
  return (std::uint32_t(high) << 16) | (low & 0xFFFFu);
}

// One text per file however it was written: symbolic links and "a/../b" lead to the same resource.
QString fileKey(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool parsePair(const QString& text, TTranslationPair& pair) {
  if (text.size() != 8) return false;
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  if (!ok) return false;
  pair.Language = std::uint16_t(value >> 16);
  pair.CodePage = std::uint16_t(value & 0xFFFFu);
  return true;
}

struct TOverride {
  int Id;
  QString Key;
  std::optional<TVersionResource> Resource;
};

std::mutex overridesLock;
std::vector<TOverride> overrides;
int nextOverrideId = 1;

}  // namespace

TVersionValue TVersionResource::Query(const QString& subBlock) const {
  TVersionValue value;
  const QStringList parts = subBlock.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) {
    if (FixedInfo) {
      value.Kind = TVersionValue::TKind::Fixed;
      value.Fixed = &*FixedInfo;
    }
    return value;
  }
  if (parts.size() == 2 && parts[0].compare(QLatin1String("VarFileInfo"), Qt::CaseInsensitive) == 0 &&
      parts[1].compare(QLatin1String("Translation"), Qt::CaseInsensitive) == 0) {
    if (Translation) {
      value.Kind = TVersionValue::TKind::Translation;
      value.Pairs = *Translation;
    }
    return value;
  }
  TTranslationPair pair;
  if (parts.size() != 3 || parts[0].compare(QLatin1String("StringFileInfo"), Qt::CaseInsensitive) != 0 ||
      !parsePair(parts[1], pair))
    return value;
  for (const TVersionStringTable& table : StringTables) {
    if (table.Pair.Language != pair.Language || table.Pair.CodePage != pair.CodePage) continue;
    for (const auto& [key, text] : table.Strings) {
      if (key.compare(parts[2], Qt::CaseInsensitive) != 0) continue;
      value.Kind = TVersionValue::TKind::Text;
      value.Text = text;
      return value;
    }
  }
  return value;
}

TVersionResource BuiltInVersionResource() {
  const unsigned major = ZOV_VERSION_MAJOR, minor = ZOV_VERSION_MINOR;
  const unsigned patch = ZOV_VERSION_PATCH, tweak = ZOV_VERSION_TWEAK;
  TVersionResource resource;
  TFixedFileInfo fixed;
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = versionWord(major, minor);
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = versionWord(patch, tweak);
  resource.FixedInfo = fixed;
  const TTranslationPair pair{LanguageRussian, CodePageWindows1251};
  resource.Translation = std::vector<TTranslationPair>{pair};
  // Always four numbers, also when the project version names fewer.
  const QString version = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(tweak);
  resource.StringTables.push_back(
      {pair,
       {
           {QStringLiteral("CompanyName"), QString::fromUtf8(ZOV_COMPANY_NAME)},
           {QStringLiteral("FileDescription"), QString::fromUtf8(ZOV_FILE_DESCRIPTION)},
           {QStringLiteral("FileVersion"), version},
           {QStringLiteral("LegalCopyright"), QString::fromUtf8(ZOV_LEGAL_COPYRIGHT)},
           {QStringLiteral("ProductName"), QString::fromUtf8(ZOV_PRODUCT_NAME)},
           {QStringLiteral("ProductVersion"), version},
       }});
  return resource;
}

std::optional<TVersionResource> GetFileVersionResource(const QString& fileName) {
  if (fileName.isEmpty()) return std::nullopt;
  const QString key = fileKey(fileName);
  {
    const std::lock_guard guard(overridesLock);
    for (auto it = overrides.rbegin(); it != overrides.rend(); ++it)
      if (it->Key == key) return it->Resource;
  }
  if (key == fileKey(ProgramFileName())) return BuiltInVersionResource();
  return std::nullopt;
}

TVersionResourceOverride::TVersionResourceOverride(const QString& fileName,
                                                   std::optional<TVersionResource> resource) {
  const std::lock_guard guard(overridesLock);
  id_ = nextOverrideId++;
  overrides.push_back({id_, fileKey(fileName), std::move(resource)});
}

TVersionResourceOverride::~TVersionResourceOverride() {
  const std::lock_guard guard(overridesLock);
  std::erase_if(overrides, [this](const TOverride& entry) { return entry.Id == id_; });
}
