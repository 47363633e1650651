#include "panels/AuotMenuUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"

TAuotMenuForm* AuotMenuForm = nullptr;

namespace {

QStringList TariffViewEntries() {
  QStringList entries;
  QString tariffs = QStringLiteral("1");
  for (int k = 0; k < 7; ++k) {
    if (k > 0) tariffs += QLatin1Char(',') + QString::number(k + 1);
    entries << QStringLiteral("Сумма по всем тарифам и тариф ") + tariffs;
  }
  return entries;
}

}  // namespace

TAuotMenuForm::TAuotMenuForm(QWidget* parent) : TScrollWindow(parent) {
  setObjectName(QStringLiteral("AuotMenuForm"));
  setWindowTitle(QStringLiteral("Настройка параметров индикатора"));
  QWidget* c = Client();
  GroupBox1 = Named(new QGroupBox(QStringLiteral("Режим листания"), c), "GroupBox1");
  Label1 = Named(new QLabel(QStringLiteral("Период отображения параметров (с):"), c), "Label1");
  PeriodAuotMenuCSpinEdit = NamedSpin(c, "PeriodAuotMenuCSpinEdit", 5, 20, 10);
  Label2 = Named(new QLabel(QStringLiteral("Время возврата в режим листания (с):"), c), "Label2");
  TimeoutAuotMenuCSpinEdit = NamedSpin(c, "TimeoutAuotMenuCSpinEdit", 10, 9999, 15);
  PodsvetLabel = Named(new QLabel(QStringLiteral("Время действия подсветки (с):"), c), "PodsvetLabel");
  PodsvetCSEdit = NamedSpin(c, "PodsvetCSEdit", 0, 20, 0);
  PodsvetLabel->setEnabled(false);
  PodsvetCSEdit->setEnabled(false);
  GroupBox2 = Named(new QGroupBox(QStringLiteral("Ручной режим индикации"), c), "GroupBox2");
  ViewEnergyLabel =
      Named(new QLabel(QStringLiteral("Отображение энергии по тарифам :"), c), "ViewEnergyLabel");
  ViewEnergyComboBox = Named(new QComboBox(c), "ViewEnergyComboBox");
  ViewEnergyComboBox->addItems(TariffViewEntries());
  ViewEnergyLabel->setEnabled(false);
  EnergyBySumCheckBox = Named(
      new QCheckBox(QStringLiteral("Энергия отображается как сумма модулей энергий двух направлений"), c),
      "EnergyBySumCheckBox");
  EnergyBySumCheckBox->setEnabled(false);
  Label3 = Named(new QLabel(QStringLiteral("Отображаемые параметры:"), c), "Label3");
  ParAuotMenuCheckListBox = Named(new QListWidget(c), "ParAuotMenuCheckListBox");
  for (const QString& caption : EnergyCaptions) {
    auto* item = new QListWidgetItem(caption, ParAuotMenuCheckListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  CheckBoxSellALL = Named(new QCheckBox(QStringLiteral("Выбрать все"), c), "CheckBoxSellALL");
  OkButton = Named(new QPushButton(QStringLiteral("Записать"), c), "OkButton");
  OkButton->setDefault(true);
  Button1 = Named(new QPushButton(QStringLiteral("Запросить"), c), "Button1");
  paramsMask.fill(0);

  auto* scroll = new QGridLayout(GroupBox1);
  scroll->addWidget(Label1, 0, 0);
  scroll->addWidget(PeriodAuotMenuCSpinEdit, 0, 1);
  scroll->addWidget(Label2, 1, 0);
  scroll->addWidget(TimeoutAuotMenuCSpinEdit, 1, 1);
  auto* manual = new QGridLayout(GroupBox2);
  manual->addWidget(ViewEnergyLabel, 0, 0);
  manual->addWidget(ViewEnergyComboBox, 0, 1);
  manual->addWidget(EnergyBySumCheckBox, 1, 0, 1, 2);
  auto* backlight = new QHBoxLayout;
  backlight->addWidget(PodsvetLabel);
  backlight->addWidget(PodsvetCSEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBoxSellALL);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(OkButton);
  auto* column = new QVBoxLayout(c);
  column->addWidget(GroupBox1);
  column->addLayout(backlight);
  column->addWidget(GroupBox2);
  column->addWidget(Label3);
  column->addWidget(ParAuotMenuCheckListBox, 1);
  column->addLayout(buttons);

  GuardedConnect(CheckBoxSellALL, &QCheckBox::toggled, this, &TAuotMenuForm::CheckBoxSellALLClick);
  GuardedConnect(OkButton, &QPushButton::clicked, this, &TAuotMenuForm::OkButtonClick);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TAuotMenuForm::Button1Click);
}

bool TAuotMenuForm::AllChecked() const {
  for (int i = 0; i < ItemCount; ++i)
    if (ParAuotMenuCheckListBox->item(i)->checkState() != Qt::Checked) return false;
  return true;
}

void TAuotMenuForm::ShowMask() {
  for (int i = 0; i < ItemCount; ++i)
    ParAuotMenuCheckListBox->item(i)->setCheckState((paramsMask[i / 8] >> (i % 8)) & 1 ? Qt::Checked
                                                                                       : Qt::Unchecked);
  // The tick follows the items; ticking it here must not check them all.
  const QSignalBlocker quiet(CheckBoxSellALL);
  CheckBoxSellALL->setChecked(AllChecked());
}

void TAuotMenuForm::FormShow(QObject* /*sender*/) {
  ShowMask();
}

void TAuotMenuForm::CheckBoxSellALLClick() {
  const Qt::CheckState state = CheckBoxSellALL->isChecked() ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < ItemCount; ++i) ParAuotMenuCheckListBox->item(i)->setCheckState(state);
}

void TAuotMenuForm::OkButtonClick() {
  SetModalResult(mrOk);
}

bool TAuotMenuForm::ModalCloseQuery() {
  paramsMask.fill(0);
  for (int i = 0; i < ItemCount; ++i)
    if (ParAuotMenuCheckListBox->item(i)->checkState() == Qt::Checked)
      paramsMask[i / 8] = static_cast<std::uint8_t>(paramsMask[i / 8] | (1u << (i % 8)));
  return true;
}

void TAuotMenuForm::Button1Click() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels != nullptr)
    channels->BeginProgress(QStringLiteral("Запрос параметров"),
                            QStringLiteral("Подождите идет опрос параметров счетчика"), 1);
  ShowMask();
  if (channels != nullptr) channels->EndProgress();
}
