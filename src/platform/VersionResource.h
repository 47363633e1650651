#pragma once
// The version resource of a program file, standing in for what Windows keeps in the file's
// VERSIONINFO block: fixed file information, a translation table and string tables per
// (language, code page). The running program's own resource is built from the build's version
// values; no other file has one unless a test installs it.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

/// Marks valid fixed file information, as VS_FIXEDFILEINFO::dwSignature does.
inline constexpr std::uint32_t VersionFixedInfoSignature = 0xFEEF04BDu;

/// The fields of VS_FIXEDFILEINFO the program reads.
struct TFixedFileInfo {
  std::uint32_t dwSignature = VersionFixedInfoSignature;
  std::uint32_t dwFileVersionMS = 0;
  std::uint32_t dwFileVersionLS = 0;
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
};

/// One entry of "\VarFileInfo\Translation": language first, then code page.
struct TTranslationPair {
  std::uint16_t Language = 0;
  std::uint16_t CodePage = 0;
};

/// The strings of one (language, code page) block of "\StringFileInfo".
struct TVersionStringTable {
  TTranslationPair Pair;
  std::vector<std::pair<QString, QString>> Strings;  ///< key, value, in resource order
};

/// What one query into a version resource found.
struct TVersionValue {
  enum class TKind { None, Fixed, Translation, Text };
  TKind Kind = TKind::None;
  const TFixedFileInfo* Fixed = nullptr;    ///< for "\"
  std::span<const TTranslationPair> Pairs;  ///< for "\VarFileInfo\Translation"
  QString Text;                             ///< for "\StringFileInfo\<lang><cp>\<key>"
  bool Found() const { return Kind != TKind::None; }
};

/// A whole version resource. Each part may be missing, as in a real file.
class TVersionResource {
 public:
  std::optional<TFixedFileInfo> FixedInfo;
  std::optional<std::vector<TTranslationPair>> Translation;  ///< absent = no "\VarFileInfo\Translation"
  std::vector<TVersionStringTable> StringTables;

  /// Looks a value up by its Windows query name: "\" (fixed information),
  /// "\VarFileInfo\Translation", "\StringFileInfo\<lang><cp>\<key>" with language and code page as
  /// eight hexadecimal digits. Names compare without case, as Windows compares them.
  TVersionValue Query(const QString& subBlock) const;
};

/// The running program's resource, built from the build's version values.
TVersionResource BuiltInVersionResource();

/// The version resource of a file, or nothing when the file has none. Only the running program's
/// file has one (tests may install others).
std::optional<TVersionResource> GetFileVersionResource(const QString& fileName);

/// Test seam: while alive, GetFileVersionResource answers `resource` for `fileName`
/// (std::nullopt = the file has no resource). Scopes nest; the latest wins.
class TVersionResourceOverride {
 public:
  TVersionResourceOverride(const QString& fileName, std::optional<TVersionResource> resource);
  ~TVersionResourceOverride();
  TVersionResourceOverride(const TVersionResourceOverride&) = delete;
  TVersionResourceOverride& operator=(const TVersionResourceOverride&) = delete;

 private:
  int id_;
};
