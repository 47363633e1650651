// The "Параметры" tab: the bench type and what it shows, switching the bound meters between
// verification and telemetry mode, closing the bench's ports, the time preset of the OMICRON
// verification and the step to the run tab; and the select/clear buttons of the two check lists.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include "bench/BenchDevices.h"
#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/SetTimeVerification.h"
#include "platform/Clock.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "protocol/IecTime.h"

namespace {

constexpr int OmikronType = 3;
constexpr int CU7009Type = 2;
constexpr int CU6804Type = 1;

void SetAllChecks(QListWidget* list, bool checked) {
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

/// True while the bench's port, or for the ЦУ7009 either of its two ports, is open.
bool BenchPortOpen(TCUManage* bench) {
  if (!bench) return false;
  if (bench->Com.Active()) return true;
  const TCU7009* cu7009 = BenchAs<TCU7009>(bench);
  return cu7009 && cu7009->Wattmeter.Active();
}

}  // namespace

void TCntTestNSetupForm::ApplyBenchChoice() {
  const int type = SelectUstRG.ItemIndex();
  // Nothing chosen selects no bench device.
  if (TAllChannelsZovSc* channels = GetChannels()) channels->SelectBenchDevice(static_cast<unsigned>(type));
  NoBenchFlag = type == NoBenchType;
}

TCUManage* TCntTestNSetupForm::ActiveBench() const {
  const TAllChannelsZovSc* channels = GetChannels();
  return channels ? channels->ActiveBench : nullptr;
}

void TCntTestNSetupForm::SelectUstRGClick() {
  // The run under way keeps its bench.
  if (BenchRun != nullptr || LongRunHolds()) return;
  const int type = SelectUstRG.ItemIndex();
  PanelCU6804->setVisible(type == CU6804Type);
  CUGroupBox->setVisible(type != OmikronType);
  for (QWidget* omikron : std::initializer_list<QWidget*>{Label1, EditScriptPath, Button1, LabelConf, EditConf,
                                                          ButtonConf, TimeChangeButton, TimeShowLabel,
                                                          WriteReportToDataBaseCheckBox})
    omikron->setVisible(type == OmikronType);
  SostChChangeButton->setVisible(type != OmikronType);
  ApplyBenchChoice();
  TCUManage* bench = ActiveBench();
  SostChChangeButton->setEnabled(bench && bench->Com.Active());
  for (QWidget* cu7009 : std::initializer_list<QWidget*>{LabelSpeedCh_CU7006, FSpeedCh_CU7006, FNewCU7006,
                                                         LblComCU7008, ComCU7008, LabelSpeedCh_CU7008,
                                                         FSpeedCh_CU7008})
    cu7009->setVisible(type == CU7009Type);
  LblComCU7006->setText(type == CU7009Type ? QStringLiteral("ЦУ7006 COM-порт:")
                                           : QStringLiteral("Номер используемого COM-порта:"));
  const QStringList& names = type == OmikronType ? TBenchTestNames::Short : TBenchTestNames::Long;
  // A refill is not the user's work on the list: the mask stays as loaded.
  const QSignalBlocker quiet(TestCheckListBox);
  TestCheckListBox->clear();
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, TestCheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  gbCUDesc->setVisible(type == CU6804Type || type == CU7009Type);
}

void TCntTestNSetupForm::SwitchMeterMode(int mode) {
  if (BenchRun != nullptr || LongRunHolds()) return;
  TAllChannelsZovSc* channels = GetChannels();
  if (!ActiveBench()) return;
  if (!BindMetersToBench()) return;
  TRunControlsOff busy(*this);
  const QString crlf = QStringLiteral("\r\n");
  QString failures = crlf;
  channels->BeginProgress(mode == 1 ? QStringLiteral("Установка режима поверки")
                                    : QStringLiteral("Установка режима телеметрии"),
                          QStringLiteral("Идет обмен со счетчиками"), 1);
  const QString modeFailure = mode == 1 ? QStringLiteral("Не удалось установить режим поверки на счетчике ")
                                        : QStringLiteral("Не удалось установить режим телеметрии на счетчике ");
  for (unsigned i = 0; TSchZovSc* meter = GetBoundMeter(i); ++i) {
    const QString address = QString::number(meter->Address);
    if (!channels->OpenChannel(meter->Driver)) {
      failures += QStringLiteral("Не удалось открыть канал связи со счетчиком ") + address + crlf;
      continue;
    }
    QString error;
    if (meter->OpenSession(error, false) != 0) {
      failures += QStringLiteral("Не удалось открыть сеанс со счетчиком ") + address + QStringLiteral(" : ") + crlf +
                  error + crlf;
      continue;
    }
    TStepReporter steps = channels->StepReporter();
    if (!meter->SetVerificationMode(error, false, mode, &steps))
      failures += modeFailure + address + QStringLiteral(" : ") + crlf + error + crlf;
  }
  channels->EndProgress();
  failures.remove(0, 2);
  if (!failures.isEmpty()) Prompt().Warn(QStringLiteral("Предупреждение!"), failures, this);
}

void TCntTestNSetupForm::ToPoverBtnClick() { SwitchMeterMode(1); }

void TCntTestNSetupForm::ToTMBtnClick() { SwitchMeterMode(0); }

void TCntTestNSetupForm::SostChChangeButtonClick() {
  // The run under way keeps its bench's line.
  if (LongRunHolds()) return;
  TCUManage* bench = ActiveBench();
  if (!bench) return;
  bench->Com.SetActive(false);
  if (TCU7009* cu7009 = BenchAs<TCU7009>(bench)) cu7009->Wattmeter.SetActive(false);
  if (BenchPortOpen(bench)) {
    Prompt().Warn(QStringLiteral("Предупреждение!"), QStringLiteral("Не удалось закрыть порт"), this);
    return;
  }
  SostChChangeButton->setEnabled(false);
}

void TCntTestNSetupForm::USetSheetShow() {
  TCUManage* bench = ActiveBench();
  SostChChangeButton->setEnabled(bench && bench->Com.Active());
}

void TCntTestNSetupForm::TimeChangeButtonClick() {
  TSetTimeVerificationForm* dialog = SetTimeVerificationForm;
  if (!dialog) return;
  if (!TimeDialogInitialised) {
    const TDateTime now = Clock().Now();
    dialog->Season.Preset(false, SummerTimeStart(now), WinterTimeStart(now), 0);
    dialog->TZComboBox->setCurrentIndex(TimeZoneIndex);
    TimeDialogInitialised = true;
  }
  dialog->ShowModal();
  TimeShowLabel->setText(TimeSourceNotes.value(dialog->TimeChange->isChecked() ? 1 : 0));
}

void TCntTestNSetupForm::NextButtonClick() {
  if (DstList->count() == 0) {
    Prompt().Warn(QStringLiteral("Работа с установкой"), QStringLiteral("К установке не привязаны счетчики"), this);
    return;
  }
  PageControl->setCurrentIndex(PageControl->currentIndex() + 1);
}

void TCntTestNSetupForm::btnNastrSelAllClick() { SetAllChecks(SetupCheckListBox, true); }

void TCntTestNSetupForm::btnNastrClearAllClick() { SetAllChecks(SetupCheckListBox, false); }

void TCntTestNSetupForm::btnTestSelAllClick() {
  TestListTouched();
  SetAllChecks(TestCheckListBox, true);
}

void TCntTestNSetupForm::btnTestClearAllClick() {
  TestListTouched();
  SetAllChecks(TestCheckListBox, false);
}

void TCntTestNSetupForm::SetupCheckListBoxClick() { NastrRadioButton->setChecked(true); }

void TCntTestNSetupForm::TestCheckListBoxClick() { PoverkaRadioButton->setChecked(true); }

void TCntTestNSetupForm::WireModes() {
  struct TButton {
    QPushButton* button;
    void (TCntTestNSetupForm::*handler)();
  };
  const TButton buttons[] = {
      {ToPoverBtn, &TCntTestNSetupForm::ToPoverBtnClick},
      {ToTMBtn, &TCntTestNSetupForm::ToTMBtnClick},
      {SostChChangeButton, &TCntTestNSetupForm::SostChChangeButtonClick},
      {TimeChangeButton, &TCntTestNSetupForm::TimeChangeButtonClick},
      {NextButton, &TCntTestNSetupForm::NextButtonClick},
      {btnNastrSelAll, &TCntTestNSetupForm::btnNastrSelAllClick},
      {btnNastrClearAll, &TCntTestNSetupForm::btnNastrClearAllClick},
      {btnTestSelAll, &TCntTestNSetupForm::btnTestSelAllClick},
      {btnTestClearAll, &TCntTestNSetupForm::btnTestClearAllClick},
  };
  for (const TButton& b : buttons) GuardedConnect(b.button, &QPushButton::clicked, this, b.handler);
  GuardedConnect(SetupCheckListBox, &QListWidget::itemClicked, this, [this] { SetupCheckListBoxClick(); });
  GuardedConnect(TestCheckListBox, &QListWidget::itemClicked, this, [this] { TestCheckListBoxClick(); });
  GuardedConnect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (PageControl->widget(index) == USetSheet) USetSheetShow();
  });
}
