// The verification protocol of one meter after an OMICRON run: the template of the meter's series,
// its header keys replaced by the meter's identity and the run's data, its tables filled from the
// meter's results, saved as "<factory number>.xlsx" (numbered when taken) in the day's folder of the
// protocols. The verdict and the file's name and path are kept for the run's database report only
// when the file was saved, so that a failed protocol never sends an earlier meter's file.
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronPlaceholders.h"
#include "bench/omicron/OmicronProtocolTables.h"
#include "driver/DevInfo.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "platform/FileNameParts.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/WorkbookSheet.h"
#include "shell/MakerTexts.h"
#include "shell/OmicronReportSettings.h"

namespace {

const QString TemplateFailure = QStringLiteral("Ошибка при открытии шаблона отчета");
const QString LayerFailure = QStringLiteral("Ошибка при получении доступа к пространству Excel");
const QString SaveFailure = QStringLiteral("Не удалось записать протокол: ");
const QString SheetName = QStringLiteral("Протокол");

/// The template of a meter family; empty for a family without one.
QString OmicronTemplateName(int family) {
  switch (family) {
    case 0:
      return QStringLiteral("PoverShablon_Q48.xlsx");
    case 1:
    case 2:
      return QStringLiteral("PoverShablon_Q64.xlsx");
    case 7:
      return QStringLiteral("PoverShablon_Q92.xlsx");
    default:
      return QString();
  }
}

/// A header key and its value: a text, or a number for "#.constant".
struct THeaderValue {
  QString Key;
  QString Text;
  std::optional<double> Number;
};

QString OmicronReleaseText(const TSchZovSc& meter, bool seriesQ92) {
  if (seriesQ92) return DateTimeToStr(meter.ProductionDate);
  if (meter.ProductionYearOnly != 0) return QString::number(meter.ProductionYear);
  return ProductionDateToText(meter.DevInfo, meter.ProductionDate);
}

QString OmicronVoltageText(const TDevInfo& info, bool seriesQ92) {
  const bool high = info.GetNominalVoltage() > 200;
  if (seriesQ92) return high ? QStringLiteral("230") : QStringLiteral("57,7");
  return high ? QStringLiteral("(120...230)/(208...400)") : QStringLiteral("57,7/100");
}

QString TypeText(int family, bool seriesQ92) {
  if (seriesQ92) return QStringLiteral("Жув-Q92");
  return family == 0 ? QStringLiteral("Жув-Q48") : QStringLiteral("Жув-Q64");
}

/// The header's keys in the order they are replaced, "#.Result" left to the tables.
std::vector<THeaderValue> HeaderValues(const TCntTestNSetupForm& form, const TSchZovSc& meter,
                                       TDateTime today) {
  const TDevInfo& info = meter.DevInfo;
  const int family = info.GetFamily();
  const bool q92 = form.IsSeriesQ92;
  const QString date = QStringLiteral("dd.mm.yyyy");
  return {
      {QStringLiteral("#.Date"), FormatDateTime(date, today), {}},
      {QStringLiteral("#.reportDate"), FormatDateTime(date, form.VerificationEndTime), {}},
      {QStringLiteral("#.factoryNum"), info.GetFactoryNumber(), {}},
      {QStringLiteral("#.IdAccr"), form.UniqueAccreditationRecordNumber, {}},
      {QStringLiteral("#.reliseSch"), OmicronReleaseText(meter, q92), {}},
      {QStringLiteral("#.fleshMemory"),
       meter.FlashUnprotected != 0 ? QStringLiteral("НЕ УСТАНОВЛЕНА") : QStringLiteral("УСТАНОВЛЕНА"),
       {}},
      {QStringLiteral("#.versionPO"),
       QString::number(meter.FirmwareMajor) + QLatin1Char('.') + QString::number(meter.FirmwareMinor),
       {}},
      {QStringLiteral("#.accuracyClass"),
       FloatToStr(info.GetActiveAccuracyClass()) + QStringLiteral("S/") +
           FloatToStr(info.GetReactiveAccuracyClass()),
       {}},
      {QStringLiteral("#.Company"), MakerName(), {}},
      {QStringLiteral("#.constant"),
       {},
       double(info.GetVerificationConstant(family == 0 && meter.WorkMode < 1))},
      {QStringLiteral("#.nominalVoltage"), OmicronVoltageText(info, q92), {}},
      // The meter whose protocol this is, not whichever meter the channel list has selected.
      {QStringLiteral("#.nominalAmperage"),
       q92 ? FloatToStr(info.GetNominalCurrent()) : QStringLiteral("1 .. 5"),
       {}},
      {QStringLiteral("#.Code"), info.GetModelName(), {}},
      {QStringLiteral("#.Type"), TypeText(family, q92), {}},
      {QStringLiteral("#.NameOfTheCompany"), form.NameOfTheCompany, {}},
  };
}

/// The file of the protocol in `folder`: the factory number made a plain name, "_1", "_2" ... added
/// while a file of that name exists.
struct TProtocolFile {
  QString Name;
  QString Path;
};

TProtocolFile ChooseProtocolFile(const QString& folder, const QString& factoryNumber) {
  const QString base = CleanFileNamePart(factoryNumber);
  TProtocolFile file{base + QStringLiteral(".xlsx"), QString()};
  for (int k = 1; QFileInfo::exists(folder + QLatin1Char('/') + file.Name); ++k)
    file.Name = base + QLatin1Char('_') + QString::number(k) + QStringLiteral(".xlsx");
  file.Path = folder + QLatin1Char('/') + file.Name;
  return file;
}

}  // namespace

bool TCntTestNSetupForm::WriteOmicronProtocol(TSchZovSc* meter, int meterIndex) {
  ProtocolPassed = false;
  ProtocolMeasured = false;
  ProtocolFileName.clear();
  ProtocolFilePath.clear();
  if (meter == nullptr) return false;
  const auto log = [this](const QString& text) { AddLog(text, false, clWindowText); };
  const TDateTime today = Date();
  const int family = meter->DevInfo.GetFamily();

  const QString templateName = OmicronTemplateName(family);
  std::optional<TSheetWorkbook> sheet;
  try {
    if (templateName.isEmpty()) throw EWorkbookError(QStringLiteral("no template for the family"));
    sheet.emplace(TSheetWorkbook::Open(ProgramPath(QStringLiteral("Templates/") + templateName)));
  } catch (const EWorkbookError&) {
    log(TemplateFailure);
    return false;
  }
  try {
    PrepareOmicronTableRows(*sheet, *this, meterIndex);
  } catch (const EWorkbookError&) {
    log(LayerFailure);
    return false;
  }

  for (const THeaderValue& value : HeaderValues(*this, *meter, today)) {
    if (value.Number)
      ReplacePlaceholderWithNumber(*sheet, value.Key, *value.Number);
    else
      ReplacePlaceholderWithText(*sheet, value.Key, value.Text);
  }
  const TOmicronVerdict verdict = FillOmicronTables(*sheet, *this, family, meterIndex);

  log(QStringLiteral("Выбираем имя файлу Excel"));
  const QString folder = OmicronReportSettings().ProtocolFolder + QLatin1Char('/') +
                         FormatDateTime(QStringLiteral("dd_mm_yy"), today);
  // A folder that cannot be made shows as the save's failure below.
  QDir().mkpath(folder);
  const TProtocolFile file = ChooseProtocolFile(folder, meter->DevInfo.GetFactoryNumber());

  log(QStringLiteral("Сохраняем Excel"));
  bool saved = false;
  try {
    if (!IsInsideFolder(file.Path, folder)) throw EWorkbookError(QStringLiteral("путь вне папки протоколов"));
    sheet->Save(file.Path, SheetName);
    saved = true;
  } catch (const EWorkbookError& error) {
    AddLog(SaveFailure + file.Path + QStringLiteral(": ") + QString::fromStdString(error.what()), false,
           clRed);
  }
  log(QStringLiteral("Конец сохраненеия файла"));
  if (!saved) return false;
  ProtocolPassed = verdict.Passed;
  ProtocolMeasured = verdict.Measured;
  ProtocolFileName = file.Name;
  ProtocolFilePath = file.Path;
  return true;
}
