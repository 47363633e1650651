// Saving and reading prepared reports.

#include "platform/ReportFile.h"

#include <QFile>
#include <tinyxml.h>

#include "platform/ReportXml.h"
#include "platform/SafeFile.h"

namespace {
constexpr const char* RootName = "ZovPreparedReport";
constexpr const char* Version = "1";
}  // namespace

QString UnknownReportFormatText() { return QStringLiteral("Неизвестный формат файла отчета"); }

QByteArray SavedReportBytes(const TPreparedReport& report) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  out += RootName;
  out += " version=\"";
  out += Version;
  out += "\">\n";
  for (const TPreparedPage& page : report.Pages) {
    out += "<Page";
    AppendReportNumberAttribute(out, "width", page.Width);
    AppendReportNumberAttribute(out, "height", page.Height);
    out += ">\n";
    for (const TReportObject& object : page.Objects) {
      AppendReportObjectXml(out, object);
      out += '\n';
    }
    out += "</Page>\n";
  }
  out += "</";
  out += RootName;
  out += ">\n";
  return QByteArray(out.data(), qsizetype(out.size()));
}

TPreparedReport ParseSavedReport(const QByteArray& bytes) {
  const QString failure = UnknownReportFormatText();
  TiXmlDocument doc;
  ParseReportXml(doc, bytes, failure);
  const TiXmlElement* root = doc.RootElement();
  const char* version = root->Attribute("version");
  if (std::string_view(root->Value()) != RootName || version == nullptr || std::string_view(version) != Version)
    throw EReportError(failure);
  TPreparedReport report;
  int objects = 0;
  qint64 pictureBytes = 0;
  for (const TiXmlElement* p = root->FirstChildElement(); p != nullptr; p = p->NextSiblingElement()) {
    if (std::string_view(p->Value()) != "Page" || int(report.Pages.size()) >= TReportXmlLimits::MaxPages)
      throw EReportError(failure);
    TPreparedPage page;
    page.Width = ReadReportNumber(*p, "width", -1, TReportXmlLimits::MaxCoordinate, failure);
    page.Height = ReadReportNumber(*p, "height", -1, TReportXmlLimits::MaxCoordinate, failure);
    if (page.Width <= 0 || page.Height <= 0) throw EReportError(failure);
    for (const TiXmlElement* o = p->FirstChildElement(); o != nullptr; o = o->NextSiblingElement()) {
      if (!IsReportObjectElement(*o) || ++objects > TReportXmlLimits::MaxObjects) throw EReportError(failure);
      page.Objects.push_back(ReadReportObjectXml(*o, failure, pictureBytes));
    }
    report.Pages.push_back(std::move(page));
  }
  return report;
}

void SaveReportFile(const TPreparedReport& report, const QString& path) {
  QString error;
  if (!TSafeFile::WriteWhole(path, SavedReportBytes(report), &error)) throw EReportError(error);
}

TPreparedReport LoadReportFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EReportError(path + QStringLiteral(": ") + file.errorString());
  if (file.size() > TReportXmlLimits::MaxFileBytes) throw EReportError(UnknownReportFormatText());
  return ParseSavedReport(ReadReportXmlBytes(file));
}
