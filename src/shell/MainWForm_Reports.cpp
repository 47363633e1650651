// The meter's menu "Отчеты": the text and the Excel report of the selected meter, read afresh first
// when the user wants (or when its parameters were never read), and reports saved earlier opened
// again: our prepared reports in the preview, ".QRP" files through the viewer library.

#include <QFileInfo>
#include <exception>

#include "driver/DriverCatalogueTexts.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "platform/Report.h"
#include "platform/ReportFile.h"
#include "shell/AddressLessQuery.h"
#include "shell/MainWForm.h"
#include "shell/MeterPropertiesPanel.h"
#include "shell/ProtocolTexts.h"

namespace {

const TMainActionRow ReportActionRows[] = {
    {"actReportTxt", "Отчеты", "Текстовый отчет...", "", "", &TMainForm::actReportTxtExecute},
    {"actReportExcel", "Отчеты", "Табличный отчет (Excel)...", "", "", &TMainForm::actReportExcelExecute},
    {"actLoadReport", "Отчеты", "Открыть отчет из файла...", "", "", &TMainForm::actLoadReportExecute},
};

}  // namespace

void TMainForm::ConnectReportActions() {
  BindActions(ReportActionRows);
}

void TMainForm::actReportTxtExecute(QObject* /*sender*/) {
  WriteMeterReport(false);
}

void TMainForm::actReportExcelExecute(QObject* /*sender*/) {
  WriteMeterReport(true);
}

void TMainForm::WriteMeterReport(bool excel) {
  TSchZovSc* meter = ChannelList.CurrentMeter;
  if (meter == nullptr) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет активного счетчика!"), this);
    return;
  }
  TReportQuerySettings* dialog = Hosted.SettingValues.ReportQuery;
  if (dialog == nullptr) {
    NotBuiltYet(Action(excel ? QStringLiteral("actReportExcel") : QStringLiteral("actReportTxt")));
    return;
  }
  // A meter never read has nothing to report yet: it is read without asking.
  bool read = meter->ParamsReadTime == 0;
  if (!read) {
    TPromptBox box;
    box.icon = TPromptIcon::Question;
    box.buttons = TPromptButtons::YesNo;
    box.caption = QStringLiteral("Отчет по счетчику");
    box.text = QStringLiteral("Перечитать данные из счетчика?");
    box.parent = this;
    read = Prompt().Box(box) == TPromptAnswer::Yes;
  }
  if (read) {
    if (!ChannelList.OpenCurrentChannel()) return;
    if (!dialog->ExecuteQuery()) return;
    const TReportQueryRead choice = ReportQueryReadOf(*dialog);
    if (!ChannelList.ReadMeterDataOnce(meter, choice.tariffMask, choice.journalMask, choice.parts,
                                       choice.start, choice.end))
      return;
  }
  // Without a read the dialog still holds its last confirmed folder and choice.
  const TReportQueryChoices choices = dialog->RememberedChoices();
  if (excel)
    meter->WriteExcelReport(choices.ReportPath, choices.runExcel, false, false);
  else
    meter->WriteTextReport(choices.ReportPath, choices.runExcel);
  // The panel shows what was just read, whether or not the file was written.
  if (Hosted.MeterProperties != nullptr) Hosted.MeterProperties->ShowMeterProperties();
}

void TMainForm::actLoadReportExecute(QObject* /*sender*/) {
  const QString fileName = Prompt().OpenFile(
      TFileRequest{{}, ReportsOpenDialog.InitialDir, ReportsOpenDialog.Filter, QString(), this});
  if (fileName.isEmpty()) return;
  ReportsOpenDialog.FileName = fileName;
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the upper-case extension goes to the viewer library; "report.qrp" is tried as ours.
  if (dot >= 0 && name.mid(dot) == QLatin1String(".QRP")) {
    DllViewQRP.ViewReport(fileName);
    return;
  }
  TReport* report =
      Hosted.SchSborDM != nullptr ? Hosted.SchSborDM->ReportForm(QStringLiteral("frxReportView")) : nullptr;
  if (report == nullptr) {
    NotBuiltYet(Action(QStringLiteral("actLoadReport")));
    return;
  }
  try {
    report->Prepared() = LoadReportFile(fileName);
    Hosted.SchSborDM->ShowPreview(*report);
  } catch (const std::exception& failure) {
    ShowReportFailure(failure, this);
  }
}
