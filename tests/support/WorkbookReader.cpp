#include "support/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace zovtest {

bool TWorkbookCells::Read(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ZOV_TEST_SUPPORT_DIR "/read_workbook.py"), path});
  if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    error_ = QStringLiteral("openpyxl could not read ") + path + QStringLiteral(": ") +
             QString::fromUtf8(reader.readAllStandardError()) + reader.errorString();
    return false;
  }
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
  if (!doc.isObject()) {
    error_ = parse.errorString();
    return false;
  }
  root_ = doc.object();
  return true;
}

int TWorkbookCells::SheetCount() const { return int(root_.value("sheets").toArray().size()); }

QJsonObject TWorkbookCells::Sheet(int sheet) const { return root_.value("sheets").toArray().at(sheet).toObject(); }

QString TWorkbookCells::SheetTitle(int sheet) const { return Sheet(sheet).value("title").toString(); }

QJsonValue TWorkbookCells::Value(int sheet, const QString& reference) const {
  const QJsonValue cell = Sheet(sheet).value("cells").toObject().value(reference);
  return cell.isArray() ? cell.toArray().at(0) : QJsonValue();
}

QString TWorkbookCells::Date(int sheet, const QString& reference) const {
  return Value(sheet, reference).toObject().value("date").toString();
}

QString TWorkbookCells::NumberFormat(int sheet, const QString& reference) const {
  return Sheet(sheet).value("cells").toObject().value(reference).toArray().at(1).toString();
}

QStringList TWorkbookCells::Merged(int sheet) const {
  QStringList ranges;
  for (const QJsonValue& range : Sheet(sheet).value("merged").toArray()) ranges << range.toString();
  return ranges;
}

QString TWorkbookCells::Dimension(int sheet) const { return Sheet(sheet).value("dimension").toString(); }

int TWorkbookCells::MaxRow(int sheet) const { return Sheet(sheet).value("max_row").toInt(); }

QString TemplatesFolder() { return QStringLiteral(ZOV_TEMPLATES); }

bool InstallReportTemplates(const QString& folder) {
  for (const char* name : {"TemplatePower.xlsx", "TemplatePowerOld.xlsx", "TemplateEvent.xlsx",
                           "TemplateGroupOperations.xlsx", "TemplateCancelDTS.xlsx",
                           "TemplateNastr.xlsx", "TemplatePover.xlsx"}) {
    const QString target = folder + QLatin1Char('/') + QLatin1String(name);
    QFile::remove(target);
    if (!QFile::copy(TemplatesFolder() + QLatin1Char('/') + QLatin1String(name), target)) return false;
  }
  return true;
}

QStringList ProtocolTemplateNames() {
  return {QStringLiteral("PoverShablon_Q48.xlsx"), QStringLiteral("PoverShablon_Q64.xlsx"),
          QStringLiteral("PoverShablon_Q92.xlsx")};
}

bool InstallProtocolTemplates(const QString& folder) {
  const QString target = folder + QStringLiteral("/Templates/");
  if (!QDir().mkpath(target)) return false;
  for (const QString& name : ProtocolTemplateNames()) {
    QFile::remove(target + name);
    if (!QFile::copy(TemplatesFolder() + QLatin1Char('/') + name, target + name)) return false;
  }
  return true;
}

}  // namespace zovtest
