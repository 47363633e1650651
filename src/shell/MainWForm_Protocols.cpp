// The programming protocol and the tariff programming protocol of the selected meter: one read of
// the meter, its values written into the named fields of the report form, then the preview.

#include <QAction>
#include <QStringList>
#include <array>
#include <exception>

#include "driver/DevInfo.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "platform/Report.h"
#include "platform/Verproginfounit.h"
#include "shell/MainWForm.h"
#include "shell/ProtocolTexts.h"

namespace {

const TMainActionRow ProtocolActionRows[] = {
    {"actProtoProgCounter", "Протоколы", "Протокол программирования счетчика...", "", "",
     &TMainForm::actProtoProgCounterExecute},
    {"actProtoProgTarif", "Протоколы", "Протокол программирования тарифов...", "", "",
     &TMainForm::actProtoProgTarifExecute},
};

const QString Dashes = QStringLiteral("---------");
const QString DateTimeFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

/// The same day eight calendar years on; 29 February falls back to the 28th.
TDateTime EightYearsOn(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  TDateTime next = 0;
  for (int d = day; d >= 28; --d)
    if (TryEncodeDate(year + 8, month, d, next)) return next;
  return EncodeDate(year + 8, month, day);
}

QString DateOrDashes(TDateTime date) {
  return date == 0 ? Dashes : DateToStr(date);
}

QString EnergyLine(const TSchZovSc& meter, const char* prefix, std::uint32_t count, const char* unit) {
  if (count == TIntervalData::Missing) return QStringLiteral("-----");
  return QLatin1String(prefix) + ProtocolEnergyText(meter, count) + QString::fromUtf8(unit);
}

/// The report form the data module keeps under that name; a program without the module has none.
TReport* ModuleForm(const THostedPanels& hosted, const char* name) {
  return hosted.SchSborDM != nullptr ? hosted.SchSborDM->ReportForm(QLatin1String(name)) : nullptr;
}

/// The value fields of the tariff protocol's energy table: row suffixes top to bottom (A+, A-, R+, R-,
/// A+ + A-, R+ + R-) and columns of tariffs 1 to 8 and the total (tariff index 8).
const char* const EnergyRowSuffixes[] = {"", "Aobr", "Rpr", "Robr", "ASumm", "RSumm"};
constexpr int EnergyColumns = TSchZovSc::TariffCount;
static_assert(EnergyColumns == 9, "eight tariffs and their sum");

QString EnergyCellName(int row, int column) {
  const QString head =
      column < 8 ? QStringLiteral("Tr%1FRLabel").arg(column + 1) : QStringLiteral("TSummFRLabel");
  return head + QLatin1String(EnergyRowSuffixes[row]);
}

/// The six cells of one tariff column.
void FillEnergyColumn(const TSchZovSc& meter, const TIntervalData& record,
                      const std::array<TReportObject*, 6>& cells) {
  const std::array<std::uint32_t, 4> counts{record.APlus, record.AMinus, record.RPlus, record.RMinus};
  std::array<double, 4> values{};
  std::array<bool, 4> missing{};
  for (std::size_t k = 0; k < counts.size(); ++k) {
    // Every count is converted, delivered or not: a meter without ratios fails here already.
    values[k] = meter.PulsesToValue(counts[k], false);
    missing[k] = counts[k] == TIntervalData::Missing;
    if (missing[k]) values[k] = 0;
  }
  for (std::size_t k = 0; k < counts.size(); ++k)
    cells[k]->Text = missing[k] ? QStringLiteral("-----") : FloatToFixed(values[k], 2);
  cells[4]->Text =
      missing[0] && missing[1] ? QStringLiteral("-----") : FloatToFixed(values[0] + values[1], 2);
  cells[5]->Text =
      missing[2] && missing[3] ? QStringLiteral("-----") : FloatToFixed(values[2] + values[3], 2);
}

}  // namespace

void TMainForm::ConnectProtocolActions() {
  BindActions(ProtocolActionRows);
}

void TMainForm::actProtoProgCounterExecute(QObject* /*sender*/) {
  TSchZovSc* meter = ChannelList.CurrentMeter;
  if (meter == nullptr) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет активного счетчика!"), this);
    return;
  }
  TReport* report = ModuleForm(Hosted, "frxReportProgr");
  if (report == nullptr) {
    NotBuiltYet(Action(QStringLiteral("actProtoProgCounter")));
    return;
  }
  if (!ChannelList.OpenCurrentChannel()) return;
  try {
    QString message;
    if (!ChannelList.ReadProgrammingProtocolDataOnce(message)) return;
    const TDevInfo& info = meter->DevInfo;
    if (info.IsEmpty()) return;
    const TReport& form = *report;
    const auto set = [&form](const char* name, const QString& text) {
      SetProtocolText(form, QLatin1String(name), text);
    };
    set("TipShFRLabel", info.GetModelName());
    set("ZavNomFRLabel", info.GetFactoryNumber());
    set("DtRealFRLabel", meter->ProductionYearOnly != 0 ? QString::number(meter->ProductionYear)
                                                        : ProductionDateToText(info, meter->ProductionDate));
    set("DtPovFRLabel", DateOrDashes(meter->VerificationDate));
    set("DtNextPovFRLabel",
        meter->VerificationDate == 0 ? Dashes : DateToStr(EightYearsOn(meter->VerificationDate)));
    set("PlantIdFRLabel", info.GetExecutionCode());
    set("NetNomFRLabel", QString::number(meter->Address));
    set("SetNameFRLabel", meter->PointName);
    set("ConstTelFRLabel", FloatToFixed(info.GetPulseConstant(), 1));
    set("ConstPovFRLabel",
        FloatToFixed(info.GetVerificationConstant(info.GetFamily() == 0 && meter->WorkMode < 1), 1));
    set("NomVoltFRLabel", FloatToStr(info.GetNominalVoltage()));
    set("NomCurrFRLabel", FloatToStr(info.GetNominalCurrent()));
    set("ClassActFRLabel", FloatToStr(info.GetActiveAccuracyClass()));
    set("ClassReactFRLabel", FloatToStr(info.GetReactiveAccuracyClass()));
    set("KoefCurrFRLabel", FloatToStr(meter->CurrentRatio.Value));
    set("KoefVoltFRLabel", FloatToStr(meter->VoltageRatio.Value));
    set("InterComFRLabel", QString::number(meter->CommercialSliceInterval));
    set("InterTehFRLabel", QString::number(meter->TechnicalSliceInterval));
    set("StateTSFRLabel", meter->TsState != 0 ? QStringLiteral("Включен") : QStringLiteral("Отключен"));
    const bool verification =
        meter->VerificationMode != TSchZovSc::NotKnownVerificationMode && (meter->VerificationMode & 1) != 0;
    set("RegFRLabel", verification ? QStringLiteral("Поверка") : QStringLiteral("Телеметрия"));
    set("PortsFRLabel", InterfaceListToText(info.GetFeatureList()));
    QString tariffs;
    meter->GetTariffCountText(tariffs);
    set("ShedFRLabel", tariffs);
    set("RegIndFRLabel", QStringLiteral("восьмитарифный"));
    set("PeriodFRLabel", QString::number(meter->DisplayScrollPeriod));
    set("NumberFRLabel", QStringLiteral("2"));
    set("JampFRLabel",
        meter->SeasonSwitchEnabled != 0 ? QStringLiteral("разрешен") : QStringLiteral("запрещен"));
    set("TimeShFRLabel", ProtocolMeterTimeText(meter->TimeZone, meter->SummerTimeNow != 0));
    const TDrvZOVSC* driver = ChannelList.GetCurrentDriver();
    set("BaudRFRLabel", driver != nullptr ? QString::number(driver->GetBaudRate()) : QString());
    // The protocol says only that the passwords are set, never what they are.
    set("Passw1FRLabel", QStringLiteral("есть"));
    set("Passw2FRLabel", QStringLiteral("есть"));
    set("VerPOFRLabel", QStringLiteral("%1.%2").arg(meter->FirmwareMajor).arg(meter->FirmwareMinor));
    set("TimeBreakFRLabel", QString::number(meter->RunTimeSinceReset));
    set("DateLastSFRLabel", FormatDateTime(DateTimeFormat, meter->LastAccessTime));
    const TIntervalData& energy = meter->Energy.Read()[0][0];
    set("APlusFRLabel", EnergyLine(*meter, "A+ ", energy.APlus, " кВт.ч"));
    set("AMinFRLabel", EnergyLine(*meter, "A- ", energy.AMinus, " кВт.ч"));
    set("RPlusFRLabel", EnergyLine(*meter, "R+ ", energy.RPlus, " кВар.ч"));
    set("RMinFRLabel", EnergyLine(*meter, "R- ", energy.RMinus, " кВар.ч"));
    set("DatePrtFRLabel", FormatDateTime(DateTimeFormat, Clock().Now()));
    TVerProgInf program;
    program.ReadVersionInfo();
    set("VersDFRLabel", program.VersionText);
    if (!report->Prepare()) throw EReportError(report->ErrorText());
    Hosted.SchSborDM->ShowPreview(*report);
  } catch (const std::exception& failure) {
    ShowReportFailure(failure, this);
  }
}

void TMainForm::actProtoProgTarifExecute(QObject* /*sender*/) {
  TSchZovSc* meter = ChannelList.CurrentMeter;
  if (meter == nullptr) {
    Prompt().Warn(WarningCaption, QStringLiteral("Нет активного счетчика!"), this);
    return;
  }
  TReport* report = ModuleForm(Hosted, "frxReportProgrTrf");
  TReportPreviewHooks* module = Hosted.SchSborDM;
  if (report == nullptr || module->ElementList(1) == nullptr) {
    NotBuiltYet(Action(QStringLiteral("actProtoProgTarif")));
    return;
  }
  if (!ChannelList.OpenCurrentChannel()) return;
  try {
    ChannelList.LogToCurrentChannel(QStringLiteral("Запрос данных для отчета из счетчика"));
    if (!ChannelList.ReadTariffProtocolDataOnce()) return;
    const TDevInfo& info = meter->DevInfo;
    if (info.IsEmpty()) return;

    ChannelList.LogToCurrentChannel(QStringLiteral("Подготовка отчета"));
    const QString model = TariffProtocolModelText(info.GetFamily());
    ChannelList.LogToCurrentChannel(QStringLiteral("Модель счетчика: ") + model);
    const TReport& form = *report;
    SetProtocolText(
        form, QStringLiteral("TitleMemo"),
        QStringLiteral("программирования тарифного расписания трех-фазного электронного счетчика ") + model);
    SetProtocolText(form, QStringLiteral("ZavNomFRLabel"), info.GetFactoryNumber());
    SetProtocolText(form, QStringLiteral("PlantIdFRLabel"), info.GetExecutionCode());
    SetProtocolText(form, QStringLiteral("VerPOFRLabel"),
                    QStringLiteral("%1.%2").arg(meter->FirmwareMajor).arg(meter->FirmwareMinor));

    // The lists are emptied first, so a second run lists the schedule once.
    QStringList& schedule = *module->ElementList(1);
    schedule.clear();
    int lowestTariff = 0;
    const int tariffCount = meter->Tariffs.CountTariffs(lowestTariff);
    meter->Tariffs.ListSchedule(schedule);
    module->BindUserDataSet(1, int(schedule.size()));
    QStringList& spacer = *module->ElementList(2);
    spacer.clear();
    spacer << QString();
    module->BindUserDataSet(2, int(spacer.size()));
    QStringList& display = *module->ElementList(3);
    display.clear();
    ChannelList.LogToCurrentChannel(QStringLiteral("Вызов функции: GetStrByAoutMenuMask"));
    module->BindUserDataSet(3, int(display.size()));

    SetProtocolText(form, QStringLiteral("DlitIndicFRLabel"),
                    QString::number(meter->DisplayScrollPeriod) + QStringLiteral(" сек."));
    SetProtocolText(form, QStringLiteral("SchProgrFRLabel"), TariffModeText(tariffCount));

    ChannelList.LogToCurrentChannel(QStringLiteral("Заполнение таблиц: TfrxMemoView"));
    std::array<std::array<TReportObject*, 6>, EnergyColumns> cells{};
    for (int row = 0; row < 6; ++row)
      for (int column = 0; column < EnergyColumns; ++column)
        cells[std::size_t(column)][std::size_t(row)] = &ProtocolMemo(form, EnergyCellName(row, column));
    // Column "Тариф N" shows tariff index N - 1, column "Всего" the sum over the tariffs (index 8).
    for (int tariff = 0; tariff < EnergyColumns; ++tariff)
      FillEnergyColumn(*meter, meter->Energy.Read()[std::size_t(tariff)][0], cells[std::size_t(tariff)]);
    SetProtocolText(form, QStringLiteral("TekDataFRLabel"), DateToStr(Clock().Now()) + QStringLiteral(" г."));

    ChannelList.LogToCurrentChannel(QStringLiteral("Подготовка отчета."));
    if (!report->Prepare())
      Prompt().Warn(WarningCaption, QStringLiteral("Не удалось подготовить отчет!"), this);
    ChannelList.LogToCurrentChannel(QStringLiteral("Запуск отчета"));
    module->ShowPreview(*report);
  } catch (const std::exception& failure) {
    ShowReportFailure(failure, this);
  }
}
