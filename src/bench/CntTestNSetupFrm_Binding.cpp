// Binding meters to the bench: the available and bound lists of "Счетчики" and the copy of the
// bound list into the active bench's meter list.
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <vector>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/CUManage.h"
#include "platform/Prompt.h"

namespace {

constexpr int MeterRole = Qt::UserRole;

TSchZovSc* ItemMeter(const QListWidgetItem* item) {
  return static_cast<TSchZovSc*>(item->data(MeterRole).value<void*>());
}

void AppendMeter(QListWidget* list, const QString& text, TSchZovSc* meter) {
  auto* item = new QListWidgetItem(text, list);
  item->setData(MeterRole, QVariant::fromValue(static_cast<void*>(meter)));
}

/// Selects the first item of a list that has items; its button is usable exactly then.
void SelectFirst(QListWidget* list, QPushButton* button) {
  const bool any = list->count() > 0;
  list->clearSelection();
  if (any) list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  button->setEnabled(any);
}

}  // namespace

QString TCntTestNSetupForm::MeterItemText(TSchZovSc* meter) {
  const int port = meter->Driver != nullptr ? meter->Driver->GetComPort() : 0;
  return QStringLiteral("Канал %1 Счетчик %2").arg(port).arg(meter->Address);
}

int TCntTestNSetupForm::BenchMeterLimit() const {
  return SelectUstRG.ItemIndex() == 1 ? 3 : 12;
}

void TCntTestNSetupForm::FillBindingLists() {
  SrcList->clear();
  DstList->clear();
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return ResetBindingSelection();
  if (channels->CUState) channels->CUState->BoundMeters.clear();
  for (const auto& channel : channels->Channels)
    for (const auto& meter : channel->Meters) AppendMeter(SrcList, MeterItemText(meter.get()), meter.get());
  ResetBindingSelection();
}

void TCntTestNSetupForm::ResetBindingSelection() {
  SelectFirst(SrcList, IncludeBtn);
  SelectFirst(DstList, ExcludeBtn);
}

void TCntTestNSetupForm::MoveSelected(QListWidget* source, QListWidget* target) {
  // The rows are taken before any goes: removing the current item selects another one.
  std::vector<int> rows;
  for (int row = source->count() - 1; row >= 0; --row)
    if (source->item(row)->isSelected()) rows.push_back(row);
  for (int row : rows) {
    QListWidgetItem* item = source->takeItem(row);
    AppendMeter(target, item->text(), ItemMeter(item));
    delete item;
  }
}

void TCntTestNSetupForm::IncludeBtnClick() {
  if (BenchRun != nullptr) return;
  const int limit = BenchMeterLimit();
  if (DstList->count() >= limit) {
    Prompt().Warn(QStringLiteral("Привязка счетчика к установке"),
                  QStringLiteral("Установка одновременно работает только с %1 счетчиками").arg(limit), this);
    return;
  }
  MoveSelected(SrcList, DstList);
  ResetBindingSelection();
}

void TCntTestNSetupForm::ExcludeBtnClick() {
  if (BenchRun != nullptr) return;
  MoveSelected(DstList, SrcList);
  ResetBindingSelection();
}

TSchZovSc* TCntTestNSetupForm::GetBoundMeter(unsigned index) const {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || channels->ActiveBench == nullptr) return nullptr;
  const std::vector<void*>& bound = channels->ActiveBench->BoundMeters;
  return index < bound.size() ? static_cast<TSchZovSc*>(bound[index]) : nullptr;
}

std::vector<TSchZovSc*> TCntTestNSetupForm::BoundMeters() const {
  std::vector<TSchZovSc*> meters;
  for (unsigned i = 0; TSchZovSc* meter = GetBoundMeter(i); ++i) meters.push_back(meter);
  return meters;
}

bool TCntTestNSetupForm::BindMetersToBench() {
  if (DstList->count() == 0) {
    Prompt().Warn(QStringLiteral("Работа с установкой"), QStringLiteral("К установке не привязаны счетчики"), this);
    return false;
  }
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || channels->ActiveBench == nullptr) return false;
  std::vector<void*>& bound = channels->ActiveBench->BoundMeters;
  bound.clear();
  for (int row = 0; row < DstList->count(); ++row) {
    TSchZovSc* meter = ItemMeter(DstList->item(row));
    bound.push_back(meter);
    if (UseSharePassCBox->isChecked()) {
      meter->AccessLevel = UserLevelComboBox->currentIndex();
      meter->Password = PassEdit->text();
    }
  }
  return true;
}
