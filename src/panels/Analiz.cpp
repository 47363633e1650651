// The monitoring dialog: form, legend and the monitoring run.

#include "panels/Analiz.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "platform/HandlerGuard.h"
#include "platform/IntSpinBox.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

TFormAnaliz* FormAnaliz = nullptr;

namespace {

/// The instantaneous parameter (1-based) of each charted quantity, in the order of TCycleValues.
constexpr std::array<int, TFormAnaliz::QuantityCount> QuantityParameters = {14, 15, 16, 17, 18, 19, 1, 2, 3};
const QString RunCaption = QStringLiteral("Идёт опрос счетчика");
const QString RunText = QStringLiteral("Открытие сеанса обмена");
constexpr int RunSteps = 26;

QSpinBox* CountEdit(const char* name, int value, QWidget* parent) {
  auto* spin = Named(new TIntSpinBox(parent), name);
  spin->setRange(0, 20000);
  spin->setSingleStep(100);
  spin->setValue(value);
  return spin;
}

}  // namespace

TFormAnaliz::TFormAnaliz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAnaliz"));
  setWindowTitle(QStringLiteral("Модуль Анализ"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(760, 520);
  Panel1 = Named(new QWidget(this), "Panel1");
  BuildChart();
  Panel2 = Named(new QWidget(this), "Panel2");
  BuildLegend();
  Panel3 = Named(new QWidget(Panel2), "Panel3");
  Button1 = Named(new QPushButton(QStringLiteral("Мониторинг"), Panel3), "Button1");
  Button2 = Named(new QPushButton(QStringLiteral("Закрыть"), Panel3), "Button2");
  auto* buttons = new QVBoxLayout(Panel3);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* bottom = new QHBoxLayout(Panel2);
  bottom->addWidget(Legenda, 1);
  bottom->addWidget(Panel3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1, 1);
  layout->addWidget(Panel2);

  GuardedConnect(Button1, &QPushButton::clicked, this, &TFormAnaliz::Button1Click);
  GuardedConnect(Button2, &QPushButton::clicked, this, &TFormAnaliz::Button2Click);
  for (QRadioButton* button : Quantities)
    GuardedConnect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
      if (checked) SelectQuantity(button);
    });
}

void TFormAnaliz::BuildLegend() {
  Legenda = Named(new QWidget(Panel2), "Legenda");
  auto* grid = new QGridLayout(Legenda);
  FazALabel = Named(new QLabel(QStringLiteral("Фаза А"), Legenda), "FazALabel");
  FazBLabel = Named(new QLabel(QStringLiteral("Фаза B"), Legenda), "FazBLabel");
  FazCLabel = Named(new QLabel(QStringLiteral("Фаза C"), Legenda), "FazCLabel");
  grid->addWidget(FazALabel, 0, 0, 1, 2);
  grid->addWidget(FazBLabel, 0, 2, 1, 2);
  grid->addWidget(FazCLabel, 0, 4, 1, 2);
  struct TCell {
    const char* label;
    const char* labelName;
    const char* buttonName;
    QRadioButton** button;
    int row;
    int phase;
  };
  const TCell cells[] = {
      {"Ua", "LAU", "UACheckBox", &UACheckBox, 1, 0},    {"Ia", "LAI", "IACheckBox", &IACheckBox, 2, 0},
      {"Pa", "Label1", "PACheckBox", &PACheckBox, 3, 0}, {"Ub", "LBU", "UBCheckBox", &UBCheckBox, 1, 1},
      {"Ib", "LBI", "IBCheckBox", &IBCheckBox, 2, 1},    {"Pb", "Label3", "PBCheckBox", &PBCheckBox, 3, 1},
      {"Uc", "LCU", "UCCheckBox", &UCCheckBox, 1, 2},    {"Ic", "LCI", "ICCheckBox", &ICCheckBox, 2, 2},
      {"Pс", "Label2", "PCCheckBox", &PCCheckBox, 3, 2}};
  for (const TCell& cell : cells) {
    auto* label = Named(new QLabel(QString::fromUtf8(cell.label), Legenda), cell.labelName);
    *cell.button = Named(new QRadioButton(Legenda), cell.buttonName);
    grid->addWidget(label, cell.row, 2 * cell.phase);
    grid->addWidget(*cell.button, cell.row, 2 * cell.phase + 1);
  }
  Quantities = {UACheckBox, UBCheckBox, UCCheckBox, IACheckBox, IBCheckBox,
                ICCheckBox, PACheckBox, PBCheckBox, PCCheckBox};
  UACheckBox->setChecked(true);
  Label21 = Named(new QLabel(QStringLiteral("Пауза между командами (мс):"), Legenda), "Label21");
  PauseCSpinEdit = CountEdit("PauseCSpinEdit", 500, Legenda);
  Label4 = Named(new QLabel(QStringLiteral("Количество запросов:"), Legenda), "Label4");
  CountQCSpinEdit = CountEdit("CountQCSpinEdit", 50, Legenda);
  grid->addWidget(Label21, 1, 6);
  grid->addWidget(PauseCSpinEdit, 1, 7);
  grid->addWidget(Label4, 2, 6);
  grid->addWidget(CountQCSpinEdit, 2, 7);
}

void TFormAnaliz::Button2Click() {
  close();
}

void TFormAnaliz::closeEvent(QCloseEvent* event) {
  // A run still uses the dialog's meter and chart: it ends first (Cancel in the progress window).
  if (IsRunning) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFormAnaliz::reject() {
  if (IsRunning) return;
  QDialog::reject();
}

void TFormAnaliz::SetRunning(bool running) {
  IsRunning = running;
  Button1->setEnabled(!running);
  Button2->setEnabled(!running);
}

void TFormAnaliz::Button1Click() {
  if (IsRunning) return;
  TProgressForm* progress = Progress != nullptr ? Progress : ProgressForm;
  const QPoint before = progress != nullptr ? progress->pos() : QPoint();
  if (progress != nullptr) {
    const QWidget* main = progress->GetOwnerForm();
    const QPoint corner = main != nullptr ? main->window()->pos() : QPoint();
    progress->FixedLeft = std::max(0, corner.x());
    progress->FixedTop = std::max(0, corner.y());
  }
  // Whatever ends the run, an exception included, the window gets its own place back.
  struct TRestore {
    TFormAnaliz* form;
    TProgressForm* progress;
    QPoint before;
    ~TRestore() {
      form->SetRunning(false);
      if (progress == nullptr) return;
      progress->FixedLeft = -1;
      progress->FixedTop = -1;
      progress->move(before);
    }
  } restore{this, progress, before};
  SetRunning(true);
  RunMonitoring();
}

TFormAnaliz::TCycleValues TFormAnaliz::CycleOf(const TSchZovSc& meter) {
  TCycleValues cycle{};
  for (std::size_t q = 0; q < QuantityParameters.size(); ++q)
    cycle[q] = meter.InstantValues[static_cast<std::size_t>(QuantityParameters[q] - 1)];
  return cycle;
}

void TFormAnaliz::KeepCycle(const TCycleValues& cycle) {
  Values.push_back(cycle);
}

void TFormAnaliz::RunMonitoring() {
  if (Channels == nullptr) return;
  TAllChannelsZovSc& channels = *Channels;
  if (PauseCSpinEdit->value() == 0)
    Prompt().Info(QStringLiteral("Параметры опроса счетчика"),
                  QStringLiteral("Если параметр 'Пауза между командами' равен 0,\r\n"
                                 "то опрос будет производиться без обновления формы.\r\n"
                                 "Это сделано для максимальной скорости опроса счетчика"),
                  this);
  TSchZovSc* meter = channels.CurrentMeter;
  if (meter == nullptr || channels.CurrentChannel == nullptr) return;
  Values.clear();
  RedrawChart();
  if (!channels.OpenCurrentChannel()) return;
  channels.BeginProgress(RunCaption, RunText, RunSteps);
  // Ends the progress run once, also when a read throws.
  struct TRunEnd {
    TAllChannelsZovSc& channels;
    bool running = true;
    void End() {
      if (running) channels.EndProgress();
      running = false;
    }
    ~TRunEnd() { End(); }
  } run{channels};
  QString error;
  if (meter->OpenSession(error, true) != 0) return;
  auto cycles = static_cast<std::uint32_t>(CountQCSpinEdit->value());
  while (cycles != 0) {
    TStepReporter steps = channels.StepReporter();
    if (!meter->ReadInstantValues(error, &steps)) break;
    KeepCycle(CycleOf(*meter));
    const int pause = PauseCSpinEdit->value();
    if (pause != 0) {
      UpdateChart();
      TDrvZOVSC* driver = meter->Driver;
      // A cancelled pause ends the run at once and without a word.
      if (driver == nullptr || !driver->Delay(pause)) {
        run.End();
        return;
      }
    }
    run.End();
    channels.BeginProgress(RunCaption, RunText, RunSteps);
    run.running = true;
    --cycles;
  }
  run.End();
  RedrawChart();
  if (cycles != 0 && !IsCancelledText(error))
    Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), error, this);
}
