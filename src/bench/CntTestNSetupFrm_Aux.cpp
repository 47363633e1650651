// Small services of the bench form: the RS-485 speed code, the operator's access check on a meter,
// the choice of the script and configuration files, and silencing a sound on mouse activity.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"

int TCntTestNSetupForm::BaudRateCode(std::int32_t baudRate) {
  static constexpr std::int32_t rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (int i = 0; i < static_cast<int>(std::size(rates)); ++i)
    if (rates[i] == baudRate) return i + 1;
  return 5;
}

bool TCntTestNSetupForm::CheckOperatorAccess(TSchZovSc* meter) {
  TAllChannelsZovSc* channels = GetChannels();
  if (!meter || !channels) return false;
  const int level = UserLevelComboBox->currentIndex();
  const QString password = PassEdit->text();
  meter->AccessLevel = level;
  meter->Password = password;
  if (!channels->OpenChannel(meter->Driver)) return false;
  QString message;
  if (meter->OpenSessionQuiet(message) != 0) {
    Prompt().Warn(QStringLiteral("Открытие сеанса"), message, this);
    return false;
  }
  if (meter->CloseSession(message, true) != 0) {
    Prompt().Warn(QStringLiteral("закрытие сеанса"), message, this);
    return false;
  }
  meter->AccessLevel = level;
  meter->Password = password;
  return true;
}

void TCntTestNSetupForm::ChooseKeptFile(const QString& filter, QString& kept, QLineEdit* edit) {
  TFileRequest request;
  request.start = kept;
  request.filter = filter;
  request.parent = this;
  // A cancelled dialog still holds the name it was given.
  QString chosen = Prompt().OpenFile(request);
  if (chosen.isEmpty()) chosen = kept;
  if (chosen.isEmpty()) return;
  kept = chosen;
  const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
  edit->setText(chosen.mid(slash + 1));
  edit->setToolTip(chosen);
}

void TCntTestNSetupForm::Button1Click() {
  ChooseKeptFile(QStringLiteral("Файлы скрипта поверки (*.csv)|*.csv"), ScriptFileName, EditScriptPath);
}

void TCntTestNSetupForm::ButtonConfClick() {
  ChooseKeptFile(QStringLiteral("Файлы конфигурации (*.csv)|*.csv"), ConfigFileName, EditConf);
}

void TCntTestNSetupForm::FormMouseActivate() { StopSound(); }
void TCntTestNSetupForm::FormMouseLeave() { StopSound(); }
void TCntTestNSetupForm::FormMouseMove() { StopSound(); }

void TCntTestNSetupForm::mousePressEvent(QMouseEvent* event) {
  FormMouseActivate();
  TScrollWindow::mousePressEvent(event);
}

void TCntTestNSetupForm::mouseMoveEvent(QMouseEvent* event) {
  FormMouseMove();
  TScrollWindow::mouseMoveEvent(event);
}

void TCntTestNSetupForm::leaveEvent(QEvent* event) {
  FormMouseLeave();
  TScrollWindow::leaveEvent(event);
}

void TCntTestNSetupForm::WireAux() {
  // A move over the form counts without a pressed button.
  setMouseTracking(true);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TCntTestNSetupForm::Button1Click);
  GuardedConnect(ButtonConf, &QPushButton::clicked, this, &TCntTestNSetupForm::ButtonConfClick);
}

std::vector<QWidget*> TCntTestNSetupForm::RunControls() {
  return {&SelectUstRG,    StartButton,        SetupCheckListBox,      btnNastrSelAll,       btnNastrClearAll,
          TestCheckListBox, btnTestSelAll,     btnTestClearAll,        IncludeBtn,           ExcludeBtn,
          ToPoverBtn,      ToTMBtn,            SetUBitBtn,             SetIBitBtn,           SetUIBitBtn,
          SetKLCBtn,       SetFreqBtn,         SetConstBitBtn,         SetupUIBitBtn,        SetupEnergyBitBtn,
          SetupPhaseOffsetBitBtn, SetupNullPointBitBtn, ReadPowerBtn, BitBtn2,              BitBtn1};
}

TCntTestNSetupForm::TRunControlsOff::TRunControlsOff(TCntTestNSetupForm& form) : form_(form) {
  if (form_.runControlsOff_++ > 0) return;
  // Each control gets back the state it had: some are off for reasons of their own (the
  // calibration list outside the technological mode).
  form_.runControlsWereEnabled_.clear();
  for (QWidget* control : form_.RunControls()) {
    form_.runControlsWereEnabled_.push_back(!control->testAttribute(Qt::WA_ForceDisabled));
    control->setEnabled(false);
  }
}

TCntTestNSetupForm::TRunControlsOff::~TRunControlsOff() {
  if (--form_.runControlsOff_ > 0) return;
  const std::vector<QWidget*> controls = form_.RunControls();
  for (std::size_t i = 0; i < controls.size() && i < form_.runControlsWereEnabled_.size(); ++i)
    controls[i]->setEnabled(form_.runControlsWereEnabled_[i]);
}
