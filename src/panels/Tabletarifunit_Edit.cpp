// The tariff schedule panel's editing commands. They change only the edited copy and the edited
// holidays of the selected meter's table; the panel's write takes them to the meter.

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "panels/AddDayUnit.h"
#include "panels/CopyTarifUnit.h"
#include "panels/SetTarifUnit.h"
#include "panels/Tabletarifunit.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"

namespace {

const QString TariffFileFilter = QStringLiteral("Файлы тарифов (*.trf)|*.trf");
constexpr int MaxHolidays = 30;
/// "hh:nn тариф " before the tariff number of a cell.
constexpr int CellPrefixLength = 12;

/// The destinations chosen, in list order.
std::vector<int> ChosenRows(const QListWidget& list) {
  std::vector<int> rows;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) rows.push_back(i);
  return rows;
}

}  // namespace

void TTableTarifForm::TarifStringGridMouseDown(const QPoint& position) {
  const QModelIndex index = TarifStringGrid->indexAt(position);
  MouseCol = index.isValid() ? index.column() : -1;
  MouseRow = index.isValid() ? index.row() : -1;
  if (MouseCol >= 0 && MouseRow >= 0) TarifStringGrid->setCurrentCell(MouseRow, MouseCol);
}

void TTableTarifForm::SetMonTarifButtonClick() {
  EditTariffPeriod(true);
}

void TTableTarifForm::TarifStringGridDblClick() {
  EditTariffPeriod(false);
}

void TTableTarifForm::ChangeTarifCellNClick() {
  EditTariffPeriod(false);
}

void TTableTarifForm::EditTariffPeriod(bool fromButton) {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  const bool holiday = HDayTarifRadioButton->isChecked();
  if (holiday && HDayListBox->currentRow() < 0) {
    Prompt().Warn(QStringLiteral("Установка тарифа на праздник"),
                  QStringLiteral("Не указан праздничный день"), this);
    return;
  }
  TSetTarifForm& dialog = SetTarifDialog();
  dialog.MonLabel->setText(DTarifLabel->text());
  // The fixed top row names no half-hour: a press there prefills nothing.
  if (!fromButton && MouseCol >= 0 && MouseRow >= 1) {
    const int slot = (MouseRow - 1) * 8 + MouseCol;
    const QTime begin = QTime(0, 0).addSecs(slot * 30 * 60);
    dialog.BegTimePicker->setTime(begin);
    dialog.EndTimePicker->setTime(begin.addSecs(30 * 60));
    bool ok = false;
    const int tariff = TarifStringGrid->item(MouseRow, MouseCol)->text().mid(CellPrefixLength).toInt(&ok);
    if (ok) dialog.TarifCSpinEdit->setValue(tariff);
  }
  if (!dialog.ShowModal()) return;
  const int tariff = dialog.TarifCSpinEdit->value();
  if (holiday)
    meter->Tariffs.SetHolidayTariffForPeriod(HDayListBox->currentRow(), tariff, dialog.BegTime,
                                             dialog.EndTime);
  else
    meter->Tariffs.SetTariffForPeriod(MonthListBox->currentRow() + 1, DayWListBox->currentRow(), tariff,
                                      dialog.BegTime, dialog.EndTime);
  ShowSchedule();
}

void TTableTarifForm::AddHDayBitBtnClick() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  TAddDayForm& dialog = AddDayDialog();
  if (!dialog.ShowModal()) return;
  HDayTarifRadioButton->setChecked(true);
  if (meter->Tariffs.EditedHolidays.size() >= std::size_t(MaxHolidays)) {
    Prompt().Warn(QStringLiteral("Добавление праздничного дня"),
                  QStringLiteral("ПО счетчика расчитано на 30 праздничных дней!"), this);
    return;
  }
  meter->Tariffs.AddHoliday(nullptr, dialog.Date());
  FillHolidayList();
  ShowSchedule();
}

void TTableTarifForm::DelHDayBitBtnClick() {
  HDayTarifRadioButton->setChecked(true);
  TSchZovSc* meter = Meter();
  if (meter == nullptr || HDayListBox->currentRow() < 0) return;
  meter->Tariffs.DeleteHoliday(HDayListBox->currentRow());
  FillHolidayList();
  ShowSchedule();
}

void TTableTarifForm::CopyMonTarifButtonClick() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  TCopyTarifForm& dialog = CopyTarifDialog();
  dialog.Fill(ListTexts(*MonthListBox), MonthListBox->currentRow());
  if (!dialog.ShowModal()) return;
  const int source = dialog.SrcListBox->currentRow() + 1;
  bool filled = false;
  for (int dayType = 0; dayType < 7; ++dayType)
    filled = filled || meter->Tariffs.IsEditedDayScheduleSet(source, dayType);
  if (!filled) {
    Prompt().Warn(WarningCaption, QStringLiteral("Тарифное расписание на копируемый месяц не заполнено!"),
                  this);
    return;
  }
  for (int row : ChosenRows(*dialog.DstListBox)) meter->Tariffs.CopyMonth(source, row + 1);
}

void TTableTarifForm::CopyDayMonTarifButtonClick() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  const int month = MonthListBox->currentRow() + 1;
  QStringList items;
  for (const QString& day : ListTexts(*DayWListBox))
    items << MonthListBox->currentItem()->text() + QLatin1Char(' ') + day;
  TCopyTarifForm& dialog = CopyTarifDialog();
  dialog.Fill(items, DayWListBox->currentRow());
  if (!dialog.ShowModal()) return;
  const int source = dialog.SrcListBox->currentRow();
  if (!meter->Tariffs.IsEditedDayScheduleSet(month, source)) {
    Prompt().Warn(WarningCaption, QStringLiteral("Тарифное расписание на копируемый день не заполнено!"),
                  this);
    return;
  }
  for (int row : ChosenRows(*dialog.DstListBox)) meter->Tariffs.CopyDayType(month, source, row);
}

void TTableTarifForm::CopyHDayTarifButtonClick() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  if (meter->Tariffs.EditedHolidays.empty()) {
    Prompt().Warn(QStringLiteral("Копирование тарифа"), QStringLiteral("В списке нет праздничных дней!"),
                  this);
    return;
  }
  TCopyTarifForm& dialog = CopyTarifDialog();
  dialog.Fill(ListTexts(*HDayListBox), HDayListBox->currentRow());
  if (!dialog.ShowModal()) return;
  const int source = dialog.SrcListBox->currentRow();
  for (int row : ChosenRows(*dialog.DstListBox)) meter->Tariffs.CopyHolidaySchedule(source, row);
}

void TTableTarifForm::ReadFileTarifClick() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  if (!QueryTariffSchedule()) {
    if (meter->DevInfo.GetFamily() == 7) return;
    TPromptBox box;
    box.icon = TPromptIcon::Warning;
    box.buttons = TPromptButtons::OkCancel;
    box.caption = WarningCaption;
    box.text =
        QStringLiteral("Не удалось опросить счетчик. Желаете продолжить загрузку тарифного расписания?");
    box.parent = this;
    if (Prompt().Box(box) != TPromptAnswer::Ok) return;
  }
  const QString name = Prompt().OpenFile(QString(), ProgramFolder(), TariffFileFilter, this);
  if (name.isEmpty()) return;
  // The file is read aside: only a file read whole replaces the holidays and the days it holds, so a
  // malformed one leaves the table as it was instead of a mix the next write would send.
  TTarifTbl loaded;
  if (loaded.LoadFromFile(name)) {
    TTarifTbl& table = meter->Tariffs;
    table.ClearHolidays();
    for (int month = 0; month < 12; ++month)
      for (int dayType = 0; dayType < 7; ++dayType)
        if (loaded.EditedSchedule[month][dayType].Present)
          table.EditedSchedule[month][dayType] = loaded.EditedSchedule[month][dayType];
    table.EditedHolidays = loaded.EditedHolidays;
    table.HolidaysChanged = loaded.HolidaysChanged;
    table.ScheduleFilled = true;
  }
  FillHolidayList();
  ShowSchedule();
}

void TTableTarifForm::SaveFileTarifClick() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  TFileRequest request;
  request.start = ProgramFolder();
  request.filter = TariffFileFilter;
  request.defaultSuffix = QStringLiteral("trf");
  request.parent = this;
  request.confirmOverwrite = false;
  const QString name = Prompt().SaveFile(request);
  if (!name.isEmpty()) meter->Tariffs.SaveToFile(name);
}
