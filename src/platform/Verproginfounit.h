#pragma once
// What the program knows about itself: its own file name, the maker's contact texts and what its
// version resource says. Filled once when built and only read afterwards, so readers on any
// thread take no lock.

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/VersionResource.h"

class TVerProgInf {
 public:
  /// The running program's record: ExeName = ProgramFileName().
  TVerProgInf();
  /// A record for another program file (its resource as GetFileVersionResource answers it).
  explicit TVerProgInf(const QString& exeName);
  TVerProgInf(const TVerProgInf&) = delete;
  TVerProgInf& operator=(const TVerProgInf&) = delete;
  ~TVerProgInf();

  QString ExeName;      ///< full path of the program file
  QString WebSite;      ///< the maker's web site (a build-time value, may be empty)
  QString SupportMail;  ///< the maker's support e-mail (a build-time value, may be empty)
  QString VersionText;  ///< file version "a.b.c.d"; empty without fixed file information
  std::int32_t VerMajor = 0;
  std::int32_t VerMinor = 0;
  std::int32_t VerRelease = 0;
  std::int32_t VerBuild = 0;
  QString CompanyName;     ///< "CompanyName" of the first translation; empty when absent
  QString LegalCopyright;  ///< "LegalCopyright" of the first translation; empty when absent

  /// Loads the resource and sets VersionText, CompanyName and LegalCopyright. Always true.
  bool ReadVersionInfo();
  /// Reads the whole resource of ExeName; false when the file has none (the old one is kept then).
  bool LoadVersionResource();
  /// Sets the four numbers from the fixed file information and returns "a.b.c.d", or "" and zeros.
  QString GetFileVersionText();
  /// Finds the first pair of the translation table; true when there is one.
  bool GetTranslation();
  QString GetCompanyName();
  QString GetLegalCopyright();

 private:
  QString stringOfFirstTranslation(const char* key);

  std::unique_ptr<TVersionResource> VersionData;  ///< null when the file has no resource
  const TTranslationPair* Translation = nullptr;  ///< points into VersionData; null until found
};

/// The running program's record, built on first use.
const TVerProgInf& VerProgInf();
