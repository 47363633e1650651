// The parameter dialog's "Параметры LCD" tab: whether the display shows current measurements with
// the transformation ratios applied; its query and write.

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "driver/Drvzovsc.h"
#include "editors/SetPrmButtons.h"
#include "editors/SetPrmUnit.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/PanelExchange.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

void TSetPrmForm::BuildLcdTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  CheckBoxLCDITransfCoeff =
      Named(new QCheckBox(QStringLiteral("Текущие измерения с учетом коэффициентов трансформации"), page),
            "CheckBoxLCDITransfCoeff");
  column->addWidget(CheckBoxLCDITransfCoeff);
  QueryLCDParams = NamedButton(QStringLiteral("Запросить"), "QueryLCDParams", page);
  SaveLCDParams = NamedButton(QStringLiteral("Записать"), "SaveLCDParams", page);
  AddButtons(column, QueryLCDParams, SaveLCDParams);
  QueryButtons[pgLcd] = QueryLCDParams;
  GuardedConnect(QueryLCDParams, &QPushButton::clicked, this, &TSetPrmForm::QueryLCDParamsClick);
  GuardedConnect(SaveLCDParams, &QPushButton::clicked, this, &TSetPrmForm::SaveLCDParamsClick);
}

void TSetPrmForm::FillLcdTab() {
  const TSchZovSc& m = *FMeter;
  const bool supported = m.HasDisplayWithRatios != 0;
  CheckBoxLCDITransfCoeff->setEnabled(supported);
  if (supported) CheckBoxLCDITransfCoeff->setChecked(m.DisplayWithRatios != 0);
}

bool TSetPrmForm::QueryDisplayWithRatios() {
  if (!BeginQuery(18)) return false;
  TSchZovSc& m = *FMeter;
  QString error;
  std::uint8_t value = 0;
  if (m.Driver->ReadDisplayWithTransformationRatios(m.Address, error, value) != 0)
    return FailQuery(QStringLiteral("Обмен данными"), QStringLiteral("Не удалось считать параметр LCD: ") + error);
  m.DisplayWithRatios = value;
  return EndQuery();
}

void TSetPrmForm::QueryLCDParamsClick() {
  if (QueryDisplayWithRatios()) FillFromMeter();
}

void TSetPrmForm::SaveLCDParamsClick() {
  if (FMeter == nullptr || FChannels == nullptr) return;
  TSchZovSc& m = *FMeter;
  if (m.NeedsParameterReread()) return;
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка параметров LCD"), 1)) return;
  // Only family 2 takes the flag; other meters get the session and the query alone.
  if (m.HasDisplayWithRatios != 0 && m.DevInfo.GetFamily() == 2) {
    // A box the user left as the fill set it sends the meter's own byte: a meter may hold a value
    // other than 0 and 1, which the box can only show as ticked.
    const bool checked = CheckBoxLCDITransfCoeff->isChecked();
    const std::uint8_t value = checked == (m.DisplayWithRatios != 0) ? m.DisplayWithRatios : checked ? 1 : 0;
    if (m.Driver->WriteDisplayWithTransformationRatios(m.Address, value, FError) != 0) {
      Fail(FError);
      return;
    }
    FChannels->SetProgress(QStringLiteral("Запись параметров LCD в счетчик"), 1);
  }
  if (CloseRun()) QueryLCDParamsClick();
}
