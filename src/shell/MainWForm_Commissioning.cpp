// The commissioning protocol of a metering point: the input form, then the two-page protocol of the
// selected meter filled from what the user entered and from a fresh read of the meter.

#include <QAction>
#include <exception>

#include "driver/DriverCatalogueTexts.h"
#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"
#include "platform/Report.h"
#include "shell/CommissioningReport.h"
#include "shell/MainWForm.h"
#include "shell/ProtocolTexts.h"

namespace {

const TMainActionRow CommissioningActions[] = {
    {"actProtoNaladka", "Протоколы", "Протокол наладки узла учета...", "", "", &TMainForm::actProtoNaladkaExecute},
};

}  // namespace

void TMainForm::ConnectCommissioningActions() {
  BindActions(CommissioningActions);
}

TReportObject* TMainForm::FindReportMemo(const TReport& report, const QString& name) {
  TReportObject* object = report.FindObject(name);
  return object != nullptr && object->Kind == TReportObjectKind::Memo ? object : nullptr;
}

void TMainForm::actProtoNaladkaExecute(QObject* /*sender*/) {
  if (ChannelList.CurrentMeter == nullptr) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет активного счетчика!"), this);
    return;
  }
  TCommissioningInput* form = Hosted.PrepVklForm;
  if (form == nullptr) {
    NotBuiltYet(Action(QStringLiteral("actProtoNaladka")));
    return;
  }
  try {
    form->PutRecord(RepVklEditData);
    if (!form->ShowModalOk()) return;
    form->TakeRecord(RepVklEditData);
    RepVklEditData.DtMeasure = Now();
    BuildCommissioningReport();
  } catch (const std::exception& failure) {
    ShowReportFailure(failure, this);
  }
}

void TMainForm::BuildCommissioningReport() {
  TSchZovSc* meter = ChannelList.CurrentMeter;
  if (meter == nullptr) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет активного счетчика!"), this);
    return;
  }
  try {
    if (!ChannelList.OpenCurrentChannel() || !ChannelList.ReadCommissioningDataOnce()) return;
    if (meter->DevInfo.IsEmpty()) return;
    TReport* report = Hosted.SchSborDM != nullptr ? Hosted.SchSborDM->ReportForm(QStringLiteral("frxReportVkl")) : nullptr;
    if (report == nullptr) throw EReportError(QStringLiteral("Нет формы отчета frxReportVkl"));
    FillCommissioningReport(*report, *meter, RepVklEditData, Hosted.TekDataCharts,
                            Hosted.PrepVklForm != nullptr ? Hosted.PrepVklForm->SelectedScheme() : QString());
    if (!report->Prepare()) throw EReportError(report->ErrorText());
    Hosted.SchSborDM->ShowPreview(*report);
  } catch (const std::exception& failure) {
    ShowReportFailure(failure, this);
  }
}
