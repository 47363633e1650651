// Running the document tools as child processes with argument lists.

#include "support/DocumentTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace zovtest {

namespace {

bool Run(const QString& program, const QStringList& arguments, QByteArray* output, QString* error, int timeoutMs) {
  if (!ToolInstalled(program)) {
    if (error != nullptr) *error = program + QStringLiteral(" is not installed");
    return false;
  }
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (error != nullptr)
      *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()) +
               process.errorString();
    process.kill();
    process.waitForFinished();
    return false;
  }
  if (output != nullptr) *output = process.readAllStandardOutput();
  return true;
}

}  // namespace

bool ToolInstalled(const QString& program) { return QFileInfo(program).isExecutable(); }

QString PdfText(const QString& pdf, QString* error) {
  QByteArray out;
  if (!Run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")},
           &out, error, 60000))
    return {};
  return QString::fromUtf8(out);
}

QImage PdfPageImage(const QString& pdf, int page, int dpi, QString* error) {
  QTemporaryDir folder;
  const QString prefix = folder.filePath(QStringLiteral("page"));
  const QString number = QString::number(page);
  if (!Run(QStringLiteral("/usr/bin/pdftoppm"),
           {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
            QStringLiteral("-l"), number, QStringLiteral("-singlefile"), pdf, prefix},
           nullptr, error, 60000))
    return {};
  return QImage(prefix + QStringLiteral(".png"));
}

namespace {

/// Converts a document with LibreOffice to `format` ("pdf", "csv:…") into `folder`; the new
/// file's path (its base name and `extension`), empty on failure.
QString Convert(const QString& document, const QString& folder, const QString& format, const QString& extension,
                QString* error) {
  // LibreOffice wants a profile of its own: one per call keeps parallel tests apart.
  QTemporaryDir profile;
  if (!Run(QStringLiteral("/usr/bin/soffice"),
           {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder, document},
           nullptr, error, 180000))
    return {};
  const QString made = QDir(folder).filePath(QFileInfo(document).completeBaseName() + extension);
  if (!QFileInfo::exists(made)) {
    if (error != nullptr) *error = QStringLiteral("soffice made no ") + made;
    return {};
  }
  return made;
}

}  // namespace

QString ConvertToPdf(const QString& document, const QString& folder, QString* error) {
  return Convert(document, folder, QStringLiteral("pdf"), QStringLiteral(".pdf"), error);
}

QString ConvertToCsv(const QString& document, const QString& folder, QString* error) {
  // Comma-separated, texts quoted, UTF-8 (76): the first sheet as LibreOffice reads it.
  return Convert(document, folder, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral(".csv"),
                 error);
}

}  // namespace zovtest
