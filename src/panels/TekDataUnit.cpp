#include "panels/TekDataUnit.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/Analiz.h"
#include "panels/MaskForm.h"
#include "panels/PanelExchange.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "shell/NotBuiltYet.h"

TTekDataForm* TekDataForm = nullptr;

TTekDataForm::TTekDataForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("TekDataForm"), QStringLiteral("Текущие данные"));
  BtnAnaliz = new QPushButton(QStringLiteral("Анализ"), Client());
  BtnAnaliz->setObjectName(QStringLiteral("BtnAnaliz"));
  QByMaskButton = new QPushButton(QStringLiteral("Запросить по маске..."), Client());
  QByMaskButton->setObjectName(QStringLiteral("QByMaskButton"));
  QByMaskButton->setVisible(false);
  auto* row = new QHBoxLayout;
  row->addWidget(BtnAnaliz);
  row->addWidget(QByMaskButton);
  row->addStretch();
  if (auto* column = qobject_cast<QBoxLayout*>(Client()->layout())) column->insertLayout(2, row);
  BuildCharts();
  GuardedConnect(BtnAnaliz, &QPushButton::clicked, this, &TTekDataForm::BtnAnalizClick);
  GuardedConnect(QByMaskButton, &QPushButton::clicked, this, &TTekDataForm::QByMaskButtonClick);
}

void TTekDataForm::FormShow(QObject* /*sender*/) {
  ShowMeter();
  ShowCurrentData();
}

void TTekDataForm::CurrentObjectChanged() {
  ShowMeter();
  ShowCurrentData();
}

void TTekDataForm::ShowMeter() {
  const TAllChannelsZovSc* channels = GetChannels();
  const TSchZovSc* meter =
      channels != nullptr && channels->CurrentChannel != nullptr ? channels->CurrentMeter : nullptr;
  if (meter == nullptr) return;
  QByMaskButton->setVisible(meter->DevInfo.GetFamily() != 7);
}

void TTekDataForm::BtnAnalizClick() {
  TAllChannelsZovSc* channels = GetChannels();
  const TSchZovSc* meter = channels != nullptr ? channels->CurrentMeter : nullptr;
  if (meter == nullptr || meter->ParamsReadTime == 0) return;
  TFormAnaliz* dialog = AnalizDialog != nullptr ? AnalizDialog : FormAnaliz;
  if (dialog == nullptr) return;
  dialog->Channels = channels;
  dialog->hide();
  dialog->setEnabled(true);
  dialog->exec();
}

void TTekDataForm::QByMaskButtonClick() {
  TAllChannelsZovSc* channels = GetChannels();
  TMaskFrm* dialog = MaskDialog != nullptr ? MaskDialog : MaskFrm;
  if (channels == nullptr || dialog == nullptr) return;
  if (dialog->exec() != QDialog::Accepted) return;
  const TBArray mask = dialog->GetMaskBytes();
  bool readRan = false;
  bool readOk = false;
  const TMeterExchange exchange{QStringLiteral("Идёт опрос счетчика"),
                                QStringLiteral("Открытие сеанса обмена"), 1,
                                [&](TSchZovSc& meter, QString& error, TStepReporter& steps) {
                                  readRan = true;
                                  readOk = meter.ReadInstantValuesByMask(mask, error, &steps);
                                  return readOk;
                                }};
  QString error;
  RunMeterExchange(*channels, exchange, error);
  // The channel and session routines show their own boxes; a cancel is never reported.
  if (!readRan || readOk || IsCancelledText(error)) return;
  Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), error, this);
}
