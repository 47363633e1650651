// The service tab: the ЦУ6804М driven by hand (set values, phases, power and error reads) and the
// single calibration steps. It works on the ЦУ6804М object whatever bench type is chosen, and only
// in the technological mode: a handler called outside it (from code, with the tab hidden) sends
// nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/HandlerGuard.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"

namespace {

const QString SetParamsCaption = QStringLiteral("Установка параметров");

bool ReadDecimal(const QLineEdit* edit, double& value) {
  return TryStrToFloatAnySeparator(edit->text(), &value);
}

bool ReadInteger(const QLineEdit* edit, double& value) {
  int number = 0;
  if (!TryStrToInt(edit->text(), number)) return false;
  value = number;
  return true;
}

}  // namespace

TCUState* TCntTestNSetupForm::ServiceBench() const {
  const TAllChannelsZovSc* channels = GetChannels();
  if (!channels || !channels->TechnologicalMode) return nullptr;
  return CU6804();
}

bool TCntTestNSetupForm::ReadServiceFields(std::initializer_list<TServiceField> fields) {
  for (const TServiceField& field : fields) {
    if (!(field.integer ? ReadInteger(field.edit, *field.value) : ReadDecimal(field.edit, *field.value))) {
      Prompt().Warn(QStringLiteral("Ошибка при преобразовании!"), QStringLiteral("Проверьте входные данные!"), this);
      return false;
    }
  }
  return true;
}

void TCntTestNSetupForm::RunServiceExchange(const std::function<void(TCUState&)>& operation) {
  TCUState* bench = ServiceBench();
  TAllChannelsZovSc* channels = GetChannels();
  if (!bench || !channels->ActiveBench) return;
  TRunControlsOff busy(*this);
  channels->BeginProgress(QStringLiteral("Обмен с установкой"), QStringLiteral("Идет обмен с установкой"), 1);
  QString error;
  // The bench chosen on the form is the one brought on line, on the port the form shows; a failure
  // there ends quietly.
  GiveBenchFormPorts(*channels->ActiveBench);
  if (channels->ActiveBench->Activate(error)) operation(*bench);
  channels->EndProgress();
}

void TCntTestNSetupForm::SetUBitBtnClick() {
  if (!ServiceBench() || !GetChannels()->ActiveBench) return;
  double volts = 0, percent = 0;
  if (!ReadServiceFields({{UEdit, &volts}, {UPEdit, &percent, true}})) return;
  RunServiceExchange([&](TCUState& bench) {
    QString error;
    if (bench.SetVoltage(error, volts, percent))
      Prompt().Warn(QStringLiteral("Установка напряжения"), QStringLiteral("Установлено напряжение!"), this);
    else
      Prompt().Warn(QStringLiteral("Установка напряженеия!"), QStringLiteral("Ошибка при установки напряженеия!"), this);
  });
}

void TCntTestNSetupForm::SetIBitBtnClick() {
  if (!ServiceBench() || !GetChannels()->ActiveBench) return;
  double amperes = 0, percent = 0;
  if (!ReadServiceFields({{IEdit, &amperes}, {IPEdit, &percent, true}})) return;
  RunServiceExchange([&](TCUState& bench) {
    QString error;
    if (bench.SetCurrent(error, amperes, percent))
      Prompt().Warn(QStringLiteral("Установка тока"), QStringLiteral("Установили ток"), this);
    else
      Prompt().Warn(QStringLiteral("Установка тока"), QStringLiteral("Ошибка при установки тока!"), this);
  });
}

void TCntTestNSetupForm::SetUIBitBtnClick() {
  if (!ServiceBench() || !GetChannels()->ActiveBench) return;
  double volts = 0, voltPercent = 0, amperes = 0, currPercent = 0;
  if (!ReadServiceFields({{UEdit, &volts}, {UPEdit, &voltPercent, true}, {IEdit, &amperes}, {IPEdit, &currPercent, true}}))
    return;
  RunServiceExchange([&](TCUState& bench) {
    QString error;
    if (!bench.SetVoltage(error, volts, voltPercent))
      Prompt().Warn(SetParamsCaption, QStringLiteral("Ошибка при установки напряженеия!"), this);
    else if (!bench.SetCurrent(error, amperes, currPercent))
      Prompt().Warn(SetParamsCaption, QStringLiteral("Ошибка при установки тока!"), this);
    else
      Prompt().Warn(SetParamsCaption, QStringLiteral("Установлено напряжение и ток"), this);
  });
}

void TCntTestNSetupForm::SetKLCBtnClick() {
  if (!ServiceBench() || !GetChannels()->ActiveBench) return;
  double factor = 0;
  if (!ReadServiceFields({{KEdit, &factor}})) return;
  const int loadKind = LCRadioGroup->ItemIndex();
  const int timeChoice = RadioGroupT->ItemIndex();
  RunServiceExchange([&](TCUState& bench) {
    QString error;
    const bool done = bench.SetPowerFactor(loadKind, timeChoice, factor, false, error);
    Prompt().Plain(SetParamsCaption,
                   done ? QStringLiteral("Установлен коэффициент!") : QStringLiteral("Ошибка при установке коэффициента!"),
                   this);
  });
}

void TCntTestNSetupForm::SetFreqBtnClick() {
  if (!ServiceBench() || !GetChannels()->ActiveBench) return;
  double frequency = 0;
  if (!ReadServiceFields({{FEdit, &frequency}})) return;
  RunServiceExchange([&](TCUState& bench) {
    const bool done = bench.SetFrequency(frequency);
    Prompt().Plain(SetParamsCaption,
                   done ? QStringLiteral("Установлена частота!") : QStringLiteral("Ошибка при установке частоты!"), this);
  });
}

void TCntTestNSetupForm::SetConstBitBtnClick() {
  if (!ServiceBench() || !GetChannels()->ActiveBench) return;
  double constant = 0;
  if (!ReadServiceFields({{ConstEdit, &constant}})) return;
  RunServiceExchange([&](TCUState& bench) {
    QString error;
    // The constant is always measured over 10 s, whatever the time choice shows.
    const bool done = bench.SetMeterConstant(10, error, constant);
    Prompt().Plain(SetParamsCaption,
                   done ? QStringLiteral("Установлена постоянная счетчика!")
                        : QStringLiteral("Ошибка при установке постоянной счетчика!"),
                   this);
  });
}

void TCntTestNSetupForm::RunServiceStep(const QString& caption, bool (TCntTestNSetupForm::*step)()) {
  TCUState* bench = ServiceBench();
  if (!bench || bench->BoundMeters.empty()) return;
  TRunControlsOff busy(*this);
  TAllChannelsZovSc* channels = GetChannels();
  channels->BeginProgress(caption, QStringLiteral("Настройка счетчика"), 1);
  (this->*step)();
  channels->EndProgress();
}

void TCntTestNSetupForm::SetupUIBitBtnClick() {
  RunServiceStep(QStringLiteral("Настройка измерения тока и напряжения"), &TCntTestNSetupForm::SetupUI);
}

void TCntTestNSetupForm::SetupEnergyBitBtnClick() {
  RunServiceStep(QStringLiteral("Настройка усиления энергии"), &TCntTestNSetupForm::SetupEnergy);
}

void TCntTestNSetupForm::SetupPhaseOffsetBitBtnClick() {
  RunServiceStep(QStringLiteral("Настройка фазового сдвига"), &TCntTestNSetupForm::SetupPhaseOffset);
}

void TCntTestNSetupForm::SetupNullPointBitBtnClick() {
  RunServiceStep(QStringLiteral("Настройка нулевого смещения энергии"), &TCntTestNSetupForm::SetupNullPoint);
}

void TCntTestNSetupForm::ReadPowerBtnClick() {
  TCUState* bench = ServiceBench();
  if (!bench) return;
  TRunControlsOff busy(*this);
  double power = 0;
  Edit1->setText(bench->ReadPower(power) ? FloatToStr(power) : QStringLiteral("Ошибка при чтении!"));
}

void TCntTestNSetupForm::BitBtn2Click() {
  TCUState* bench = ServiceBench();
  if (!bench || bench->BoundMeters.empty()) return;
  const TSchZovSc* meter = GetBoundMeter(0);
  if (!meter) return;
  TRunControlsOff busy(*this);
  double error = 0;
  Edit3->setText(bench->ReadMeterError(meter, error, 30000) ? FloatToStr(error) : QStringLiteral("Ошибка при чтении!"));
}

void TCntTestNSetupForm::BitBtn1Click() {
  TCUState* bench = ServiceBench();
  if (!bench) return;
  const QCheckBox* const boxes[6] = {UAbox, UBbox, UCbox, IAbox, IBbox, ICbox};
  std::uint8_t mask = 0;
  for (int bit = 0; bit < 6; ++bit)
    if (boxes[bit]->isChecked()) mask |= static_cast<std::uint8_t>(1u << bit);
  TRunControlsOff busy(*this);
  bench->SetPhases(mask);
}

void TCntTestNSetupForm::WireService() {
  struct TButton {
    QPushButton* button;
    void (TCntTestNSetupForm::*handler)();
  };
  const TButton buttons[] = {
      {SetUBitBtn, &TCntTestNSetupForm::SetUBitBtnClick},
      {SetIBitBtn, &TCntTestNSetupForm::SetIBitBtnClick},
      {SetUIBitBtn, &TCntTestNSetupForm::SetUIBitBtnClick},
      {SetKLCBtn, &TCntTestNSetupForm::SetKLCBtnClick},
      {SetFreqBtn, &TCntTestNSetupForm::SetFreqBtnClick},
      {SetConstBitBtn, &TCntTestNSetupForm::SetConstBitBtnClick},
      {SetupUIBitBtn, &TCntTestNSetupForm::SetupUIBitBtnClick},
      {SetupEnergyBitBtn, &TCntTestNSetupForm::SetupEnergyBitBtnClick},
      {SetupPhaseOffsetBitBtn, &TCntTestNSetupForm::SetupPhaseOffsetBitBtnClick},
      {SetupNullPointBitBtn, &TCntTestNSetupForm::SetupNullPointBitBtnClick},
      {ReadPowerBtn, &TCntTestNSetupForm::ReadPowerBtnClick},
      {BitBtn2, &TCntTestNSetupForm::BitBtn2Click},
      {BitBtn1, &TCntTestNSetupForm::BitBtn1Click},
  };
  for (const TButton& b : buttons) GuardedConnect(b.button, &QPushButton::clicked, this, b.handler);
}
