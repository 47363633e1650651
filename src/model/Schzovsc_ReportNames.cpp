// Month names of report captions and the names of report files.

#include <QDir>
#include <stdexcept>

#include "driver/DriverCatalogueTexts.h"  // MonthNames
#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/FileNameParts.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"  // OperationCancelledText

QString TSchZovSc::MonthNameOfMonth(int month) {
  if (month < 1 || month > 12) return QStringLiteral("неопределенно");
  return MonthNames[std::size_t(month - 1)];
}

QString TSchZovSc::MonthNameOf(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  return MonthNameOfMonth(month);
}

QString TSchZovSc::SelectSaveFolder() {
  const QString folder = Prompt().ChooseFolder(QStringLiteral("Выберите каталог для сохранения"), QString());
  if (folder.isEmpty()) return OperationCancelledText;
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TSchZovSc::ReportFileNameIn(const QString& folder, const QString& prefix, bool withPointName,
                                    const QString& extension) const {
  QString base = folder.isEmpty() ? ProgramFolder() : folder;
  if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('/');
  // The factory number and the point name come from the meter: each stays one name in the folder.
  QString name = prefix + CleanFileNamePart(DevInfo.GetFactoryNumber());
  const QString point = CleanFileNamePart(PointName);
  if (withPointName && ParamsReadTime != 0 && !point.isEmpty()) name += QLatin1Char('_') + point;
  name += FormatDateTime(QStringLiteral(" (yyyy.mm.dd hh.nn.ss)"), Now()) + extension;
  const QString path = base + name;
  // The cleaned parts cannot leave the folder; the check stays so that no later change can.
  if (!IsInsideFolder(path, base))
    throw std::runtime_error((QStringLiteral("Недопустимое имя файла отчета: ") + path).toStdString());
  return path;
}

namespace {

QString ChosenReportName(const TSchZovSc& meter, const QString& prefix, const QString& extension) {
  const QString folder = TSchZovSc::SelectSaveFolder();
  if (folder.contains(OperationCancelledText)) return folder;
  return meter.ReportFileNameIn(folder, prefix, true, extension);
}

}  // namespace

QString TSchZovSc::MakeReportFileName(const QString& extension) const {
  return ChosenReportName(*this, QStringLiteral("Report_Жув-Q_"), extension);
}

QString TSchZovSc::MakeEventReportFileName(const QString& extension) const {
  return ChosenReportName(*this, QStringLiteral("Event_report_Жув-Q_"), extension);
}
