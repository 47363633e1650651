// The energy panel's daily and monthly tabs: the stored day-start and month-start records of the
// chosen tariff, newest first, with the energy of each day or month between two start rows.

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/EnergyUnit.h"
#include "panels/PanelExchange.h"
#include "platform/DateTime.h"

namespace {

/// All stored records: days of energy, days of loss energy, months.
constexpr std::uint8_t AllDays = 123;
constexpr std::uint8_t AllLossDays = 44;
constexpr std::uint8_t AllMonths = 36;

const QString SessionText = QStringLiteral("Открытие сеанса");

/// The count of a "last N" choice: the spin's value, which its range keeps within 1..255.
std::uint8_t CountOf(const QSpinBox* spin) {
  return static_cast<std::uint8_t>(spin->value());
}

/// The energy between two start records, register by register: missing when either start is
/// missing or the newer is smaller (the register was reset between them), never a wrapped count.
std::uint32_t Between(std::uint32_t newer, std::uint32_t older) {
  if (newer == TIntervalData::Missing || older == TIntervalData::Missing || newer < older)
    return TIntervalData::Missing;
  return newer - older;
}

}  // namespace

bool TEnergyForm::QueryDayEnergy(QString& error) {
  error.clear();
  if (GetChannels() == nullptr) return false;
  const int mask = TariffMask();
  const std::uint8_t days = !CheckBoxQALL->isChecked() && rbLastNDaysPowerQuery->isChecked()
                                ? CountOf(seCountDaysPowerQuery)
                                : AllDays;
  return RunMeterExchange(*GetChannels(),
                          {QStringLiteral("Запрос энергии по суткам"), SessionText, 1,
                           [mask, days](TSchZovSc& meter, QString& text, TStepReporter& steps) {
                             if (meter.ParamsReadTime == 0) {
                               // Its failure is not this query's; a cancel still ends the query. The
                               // run began with one step: the read grows the bar by its own.
                               QString paramsText;
                               if (!meter.ReadParametersFirst(paramsText, &steps) &&
                                   IsCancelledText(paramsText)) {
                                 text = paramsText;
                                 return false;
                               }
                             }
                             if (meter.DevInfo.GetFamily() == 7 && !meter.DevInfo.HasLoadProfile()) {
                               text = QStringLiteral("Функция не поддерживается счетчиком");
                               return false;
                             }
                             if (meter.ReadDayEnergies(mask, days, text, &steps)) return true;
                             // The user asked to stop: the load-profile fallback could send thousands of
                             // requests.
                             if (IsCancelledText(text)) return false;
                             return meter.ReadDayEnergiesFromSlices(mask, false, days, text, &steps);
                           }},
                          error);
}

bool TEnergyForm::QueryDayLossEnergy(QString& error) {
  error.clear();
  if (GetChannels() == nullptr) return false;
  const int mask = TariffMask();
  const std::uint8_t days = !CheckBoxQALL->isChecked() && rbLastNDaysLossPowerQuery->isChecked()
                                ? CountOf(seCountDaysLossPowerQuery)
                                : AllLossDays;
  return RunMeterExchange(*GetChannels(),
                          {QStringLiteral("Запрос энергии потерь по суткам"), SessionText, 1,
                           [mask, days](TSchZovSc& meter, QString& text, TStepReporter& steps) {
                             return meter.ReadDayEnergyRecords(mask, true, days, text, &steps);
                           }},
                          error);
}

bool TEnergyForm::QueryMonthEnergy(QString& error) {
  error.clear();
  if (GetChannels() == nullptr) return false;
  const int mask = TariffMask();
  // "Запросить все" is not consulted here: the months follow their own choice in every run.
  const std::uint8_t months = !rbAll36MontchPowerQuery->isChecked() && rbLastN36MontchPowerQuery->isChecked()
                                  ? CountOf(cxCountMonthPowerQery)
                                  : AllMonths;
  return RunMeterExchange(*GetChannels(),
                          {QStringLiteral("Запрос энергии по месяцам"), SessionText, 1,
                           [mask, months](TSchZovSc& meter, QString& text, TStepReporter& steps) {
                             return meter.ReadMonthEnergies(mask, months, text, &steps);
                           }},
                          error);
}

void TEnergyForm::QEnergDaysButtonClick() {
  RunQueryButton(&TEnergyForm::QueryDayEnergy);
}
void TEnergyForm::QEnergDaysLossButtonClick() {
  RunQueryButton(&TEnergyForm::QueryDayLossEnergy);
}
void TEnergyForm::QEnergy36MonthTabSheetButtonClick() {
  RunQueryButton(&TEnergyForm::QueryMonthEnergy);
}

void TEnergyForm::ShowDays() {
  const TSchZovSc* meter = SelectedMeter();
  const int slot = TariffSlot();
  if (meter == nullptr || slot < 0) return;
  const bool loss = PageControl1->currentWidget() == EnergyDaysLossTabSheet;
  ShowRecords(loss ? EnergDaysLossStringGrid : EnergDaysStringGrid,
              (loss ? meter->DayLossEnergy : meter->DayEnergy)[static_cast<std::size_t>(slot)], false);
}

void TEnergyForm::ShowMonths() {
  const TSchZovSc* meter = SelectedMeter();
  const int slot = TariffSlot();
  if (meter == nullptr || slot < 0) return;
  ShowRecords(Energy36MonthTabSheetStringGrid, meter->MonthEnergy[static_cast<std::size_t>(slot)], true);
}

void TEnergyForm::ShowRecords(QTableWidget* grid, const std::vector<TIntervalData>& records, bool months) {
  // "На начало дня 09.03.2024" and "За день …"; "На начало месяца март 2024 г." and "За месяц …".
  const auto caption = [months](bool start, TDateTime time) {
    if (!months)
      return (start ? QStringLiteral("На начало дня ") : QStringLiteral("За день ")) +
             FormatDateTime(QStringLiteral("dd.mm.yyyy"), time);
    return (start ? QStringLiteral("На начало месяца ") : QStringLiteral("За месяц ")) +
           TSchZovSc::MonthNameOf(time) + QLatin1Char(' ') + FormatDateTime(QStringLiteral("yyyy"), time) +
           QStringLiteral(" г.");
  };
  const int count = static_cast<int>(records.size());
  // The header and 2n - 1 data rows; the header and one empty row without records.
  grid->setRowCount(count == 0 ? 1 : 2 * count - 1);
  ClearGridRow(grid, 1, true);
  int row = 1;
  try {
    for (int i = 0; i < count; ++i) {
      const TIntervalData& record = records[static_cast<std::size_t>(i)];
      SetCell(grid, row, 0, caption(true, record.Time));
      FillEnergyRow(grid, row++, record);
      if (i == 0) continue;
      const TIntervalData& newer = records[static_cast<std::size_t>(i - 1)];
      TIntervalData energy;
      energy.Time = record.Time;
      energy.APlus = Between(newer.APlus, record.APlus);
      energy.AMinus = Between(newer.AMinus, record.AMinus);
      energy.RPlus = Between(newer.RPlus, record.RPlus);
      energy.RMinus = Between(newer.RMinus, record.RMinus);
      SetCell(grid, row, 0, caption(false, record.Time));
      FillEnergyRow(grid, row++, energy);
    }
  } catch (...) {
    ClearValueCells(grid);
    throw;
  }
}
