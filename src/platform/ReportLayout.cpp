// Reading report layouts.

#include "platform/ReportLayout.h"

#include <QFile>
#include <tinyxml.h>

#include "platform/ReportXml.h"

std::unique_ptr<TReport> ParseReportLayout(const QByteArray& bytes, const QString& layoutName) {
  const QString failure = QStringLiteral("Отчет поврежден: ") + layoutName;
  TiXmlDocument doc;
  ParseReportXml(doc, bytes, failure);
  const TiXmlElement* root = doc.RootElement();
  if (std::string_view(root->Value()) != "Report") throw EReportError(failure);
  auto report = std::make_unique<TReport>();
  report->Name = QString::fromUtf8(root->Attribute("name") != nullptr ? root->Attribute("name") : "");
  report->Description = QString::fromUtf8(root->Attribute("description") != nullptr ? root->Attribute("description") : "");
  qint64 pictureBytes = 0;
  for (const TiXmlElement* p = root->FirstChildElement(); p != nullptr; p = p->NextSiblingElement()) {
    if (std::string_view(p->Value()) != "Page") throw EReportError(failure);
    auto page = std::make_unique<TReportPage>();
    page->Name = QString::fromUtf8(p->Attribute("name") != nullptr ? p->Attribute("name") : "");
    page->PaperWidth = ReadReportNumber(*p, "width", 210, 10000, failure) * ReportUnitsPerMm;
    page->PaperHeight = ReadReportNumber(*p, "height", 297, 10000, failure) * ReportUnitsPerMm;
    const double margins = ReadReportNumber(*p, "margins", 10, 1000, failure) * ReportUnitsPerMm;
    page->MarginLeft = page->MarginTop = page->MarginRight = page->MarginBottom = margins;
    if (page->PrintableHeight() <= 0 || page->PrintableWidth() <= 0) throw EReportError(failure);
    for (const TiXmlElement* b = p->FirstChildElement(); b != nullptr; b = b->NextSiblingElement()) {
      if (std::string_view(b->Value()) != "Band") throw EReportError(failure);
      auto band = std::make_unique<TReportBand>();
      band->Name = QString::fromUtf8(b->Attribute("name") != nullptr ? b->Attribute("name") : "");
      const std::string_view kind(b->Attribute("kind") != nullptr ? b->Attribute("kind") : "fixed");
      if (kind == "master") band->Kind = TReportBandKind::Master;
      else if (kind != "fixed") throw EReportError(failure);
      band->DataSet = QString::fromUtf8(b->Attribute("dataset") != nullptr ? b->Attribute("dataset") : "");
      band->Height = ReadReportNumber(*b, "height", 0, TReportXmlLimits::MaxCoordinate, failure);
      if (band->Height < 0) throw EReportError(failure);
      for (const TiXmlElement* o = b->FirstChildElement(); o != nullptr; o = o->NextSiblingElement()) {
        if (!IsReportObjectElement(*o)) throw EReportError(failure);
        band->Objects.push_back(std::make_unique<TReportObject>(ReadReportObjectXml(*o, failure, pictureBytes)));
      }
      page->Bands.push_back(std::move(band));
    }
    report->Pages.push_back(std::move(page));
  }
  return report;
}

std::unique_ptr<TReport> LoadReportLayout(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EReportError(QStringLiteral("Отчет поврежден: ") + path);
  return ParseReportLayout(ReadReportXmlBytes(file), path);
}
