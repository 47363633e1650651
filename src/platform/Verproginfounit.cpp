#include "platform/Verproginfounit.h"

#include "platform/ProgramFolder.h"
#include "platform/VersionValues.h"

TVerProgInf::TVerProgInf() : TVerProgInf(ProgramFileName()) {}

TVerProgInf::TVerProgInf(const QString& exeName)
    : ExeName(exeName),
      WebSite(QString::fromUtf8(ZOV_WEB_SITE)),
      SupportMail(QString::fromUtf8(ZOV_SUPPORT_MAIL)) {
  ReadVersionInfo();
}

TVerProgInf::~TVerProgInf() = default;

bool TVerProgInf::ReadVersionInfo() {
  // A missing resource is not an error here: every reader below copes with one.
  LoadVersionResource();
  VersionText = GetFileVersionText();
  CompanyName = GetCompanyName();
  LegalCopyright = GetLegalCopyright();
  return true;
}

bool TVerProgInf::LoadVersionResource() {
  std::optional<TVersionResource> resource = GetFileVersionResource(ExeName);
  if (!resource) return false;
  // The translation found earlier points into the old buffer, which goes away now.
  Translation = nullptr;
  VersionData = std::make_unique<TVersionResource>(std::move(*resource));
  return true;
}

QString TVerProgInf::GetFileVersionText() {
  VerMajor = VerMinor = VerRelease = VerBuild = 0;
  if (!VersionData) return QString();
  const TVersionValue value = VersionData->Query(QStringLiteral("\\"));
  if (!value.Found() || value.Fixed->dwSignature != VersionFixedInfoSignature) return QString();
  VerMajor = std::int32_t(value.Fixed->dwFileVersionMS >> 16);
  VerMinor = std::int32_t(value.Fixed->dwFileVersionMS & 0xFFFFu);
  VerRelease = std::int32_t(value.Fixed->dwFileVersionLS >> 16);
  VerBuild = std::int32_t(value.Fixed->dwFileVersionLS & 0xFFFFu);
  return QStringLiteral("%1.%2.%3.%4").arg(VerMajor).arg(VerMinor).arg(VerRelease).arg(VerBuild);
}

bool TVerProgInf::GetTranslation() {
  if (Translation) return true;
  if (!VersionData) return false;
  const TVersionValue value = VersionData->Query(QStringLiteral("\\VarFileInfo\\Translation"));
  if (!value.Found() || value.Pairs.empty()) return false;
  Translation = value.Pairs.data();
  return true;
}

QString TVerProgInf::stringOfFirstTranslation(const char* key) {
  if (!GetTranslation()) return QString();
  const QString block = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                            .arg(Translation->Language, 4, 16, QLatin1Char('0'))
                            .arg(Translation->CodePage, 4, 16, QLatin1Char('0'))
                            .arg(QLatin1String(key));
  return VersionData->Query(block).Text;
}

QString TVerProgInf::GetCompanyName() {
  return stringOfFirstTranslation("CompanyName");
}

QString TVerProgInf::GetLegalCopyright() {
  return stringOfFirstTranslation("LegalCopyright");
}

const TVerProgInf& VerProgInf() {
  static const TVerProgInf record;
  return record;
}
