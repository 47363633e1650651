// The energy panel's period tabs: the energy and loss energy of the chosen tariff at the 37
// accounting periods, their resets in the meter, and the current loss power.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

#include "comm/ByteTextUtils.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "panels/EnergyUnit.h"
#include "panels/PanelExchange.h"
#include "platform/DateTime.h"
#include "platform/DateTimeTextMs.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"

namespace {

const QString MissingText = QStringLiteral("-----");
const QString PeriodProgressText = QStringLiteral("Открытие сеанса");
/// One step for the session and one per period.
constexpr int PeriodSteps = TSchZovSc::EnergyPeriodCount + 1;

bool ValidSlot(int slot) {
  return slot >= 0 && slot < TSchZovSc::TariffCount;
}

}  // namespace

int TEnergyForm::TariffMask() const {
  // Bit n of the little-endian mask bytes is tariff slot n.
  std::array<std::uint8_t, 4> bytes{};
  SetBit(bytes.data(), TariffSlot());
  return static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                          static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool TEnergyForm::QueryIntervals(bool loss, QString& error) {
  error.clear();
  if (GetChannels() == nullptr) return false;
  if (TariffSlot() < 0) {
    error = QStringLiteral("Неверно выбран тариф!");
    return false;
  }
  const int mask = TariffMask();
  return RunMeterExchange(*GetChannels(),
                          {loss ? QStringLiteral("Запрос энергии потерь за интервалы")
                                : QStringLiteral("Запрос энергии за интервалы"),
                           PeriodProgressText, PeriodSteps,
                           [mask, loss](TSchZovSc& meter, QString& text, TStepReporter& steps) {
                             return loss ? meter.ReadLossEnergies(mask, text, &steps)
                                         : meter.ReadEnergies(mask, text, &steps);
                           }},
                          error);
}

bool TEnergyForm::QueryIntervalEnergy(QString& error) {
  return QueryIntervals(false, error);
}

bool TEnergyForm::QueryIntervalLossEnergy(QString& error) {
  return QueryIntervals(true, error);
}

void TEnergyForm::QPeriodButtonClick() {
  RunQueryButton(&TEnergyForm::QueryIntervalEnergy);
}
void TEnergyForm::QPeriodLossButtonClick() {
  RunQueryButton(&TEnergyForm::QueryIntervalLossEnergy);
}
void TEnergyForm::DelButtonClick() {
  ResetList(false);
}
void TEnergyForm::DelLossButtonClick() {
  ResetList(true);
}

void TEnergyForm::ResetList(bool loss) {
  TAllChannelsZovSc* channels = GetChannels();
  TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  // The energy list is not cleared in a meter whose parameters are in doubt.
  if (!loss && meter->NeedsParameterReread()) return;
  const QString question = loss ? QStringLiteral("Вы действительно хотите произвести сброс энергии потерь?")
                                : QStringLiteral("Вы действительно хотите произвести сброс счетчика?");
  if (Prompt().AskYesNo(QStringLiteral("Удаление показаний"), question, this) != TPromptAnswer::Yes) return;
  if (!channels->EnsureAccessLevel(TBaseSchZovSc::SellerLevel)) return;
  // The level dialog ran the message loop: go on only with the same meter selected.
  if (SelectedMeter() != meter || !channels->OpenCurrentChannel()) return;
  QString error;
  if (meter->OpenSession(error, true) != 0) return;
  const int result = loss ? meter->Driver->ClearLossEnergyList(meter->Address, error)
                          : meter->Driver->ClearEnergyList(meter->Address, error);
  const QString done = loss ? QStringLiteral("Показания счетчика по энергии потерь удалены!")
                            : QStringLiteral("Показания счетчика удалены!");
  Prompt().Warn(WarningCaption, result == 0 ? done : error, this);
  meter->CloseSession(error, true);
}

bool TEnergyForm::QueryLossPower() {
  if (GetChannels() == nullptr) return false;
  int result = 0;
  QString error;
  const bool done = RunMeterExchange(
      *GetChannels(),
      {QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 18,
       [&result](TSchZovSc& meter, QString& text, TStepReporter& /*steps*/) {
         TDateTime time = 0;
         std::uint8_t summer = 0;
         double active = 0;
         double reactive = 0;
         result = meter.Driver->ReadCurrentLossPower(meter.Address, text, time, summer, active, reactive);
         if (result != 0) return false;
         meter.LossPowerTime = time;
         meter.LossPowerSummer = summer;
         meter.LossPowerActive = active;
         meter.LossPowerReactive = reactive;
         return true;
       }},
      error);
  // Only a failed read has a box of its own here; the channel and session routines showed theirs.
  if (!done && result != 0) {
    const QString caption = QStringLiteral("Обмен данными");
    if (result == 1 || result == 9)
      Prompt().Warn(caption, QStringLiteral("Функция не поддерживается счетчиком!"), this);
    else
      Prompt().Warn(caption, QStringLiteral("Не удалось считать текущую мощность потерь : ") + error, this);
  }
  return done;
}

void TEnergyForm::QTekLossButtonClick() {
  if (SelectedMeter() == nullptr) return;
  QueryLossPower();
  ShowEnergy();
}

void TEnergyForm::ShowIntervals() {
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  LastTimeLabel->show();
  const bool loss = PageControl1->currentWidget() == EnergyLossTabSheet;
  QTableWidget* grid = loss ? IntervalLossStringGrid : IntervalStringGrid;
  if (loss) {
    PowerLossLabel->setText(
        meter->LossPowerTime == 0
            ? QStringLiteral("Неизвестно")
            : QStringLiteral("Метка времени ") +
                  DateTimeToTextMs(QStringLiteral("dd.mm.yyyy hh:nn:ss"), true, meter->LossPowerTime) +
                  QLatin1Char(' ') +
                  (meter->LossPowerSummer != 0 ? QStringLiteral("лето") : QStringLiteral("зима")) +
                  QStringLiteral(" Активная мощность : ") + FloatToTrimmedText(3, meter->LossPowerActive) +
                  QStringLiteral(" Вт.") + QStringLiteral(" Реактивная мощность : ") +
                  FloatToTrimmedText(3, meter->LossPowerReactive) + QStringLiteral(" вар."));
  }
  grid->setRowCount(TSchZovSc::EnergyPeriodCount);
  const int slot = TariffSlot();
  const TDateTime readTime =
      !ValidSlot(slot)
          ? 0
          : (loss ? meter->LossEnergyReadTime : meter->EnergyReadTime)[static_cast<std::size_t>(slot)];
  if (readTime == 0) {
    LastTimeLabel->setText(QStringLiteral("Данные не опрашивались"));
    ClearValueCells(grid);
    return;
  }
  LastTimeLabel->setText(QStringLiteral("Опрос данных произведен : ") +
                         FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), readTime));
  const auto& periods = (loss ? meter->LossEnergy : meter->Energy).Read()[static_cast<std::size_t>(slot)];
  try {
    for (int period = 0; period < TSchZovSc::EnergyPeriodCount; ++period)
      FillEnergyRow(grid, period + 1, periods[static_cast<std::size_t>(period)]);
  } catch (...) {
    // No value of the meter shown before may stay under this meter's read time.
    ClearValueCells(grid);
    throw;
  }
}

void TEnergyForm::FillEnergyRow(QTableWidget* grid, int row, const TIntervalData& record) {
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  const bool pulses = ImpCheckBox->isChecked();
  const std::array<std::uint32_t, 4> counts = {record.APlus, record.AMinus, record.RPlus, record.RMinus};
  std::array<double, 4> values{};
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] == TIntervalData::Missing) continue;
    // Doubles from here on: the sums below never wrap at 32 bits.
    values[k] = pulses ? static_cast<double>(counts[k]) : meter->PulsesToValue(counts[k], false);
  }
  const auto text = [&](std::size_t k) {
    return counts[k] == TIntervalData::Missing ? MissingText : FloatToTrimmedText(4, values[k]);
  };
  const auto sum = [&](std::size_t a, std::size_t b) {
    return counts[a] == TIntervalData::Missing && counts[b] == TIntervalData::Missing
               ? MissingText
               : FloatToTrimmedText(4, values[a] + values[b]);
  };
  for (std::size_t k = 0; k < counts.size(); ++k) SetCell(grid, row, static_cast<int>(k) + 1, text(k));
  SetCell(grid, row, 5, sum(0, 1));
  SetCell(grid, row, 6, sum(2, 3));
}
