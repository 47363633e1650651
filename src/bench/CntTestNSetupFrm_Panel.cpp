// The ЦУ6804М remote panel: its display repeats the bench state the driver keeps, its keys press
// the bench's keys.
#include <QLineEdit>
#include <QPushButton>

#include "bench/BenchDevices.h"
#include "bench/BenchLamp.h"
#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/HandlerGuard.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"

namespace {

const QColor Yellow(255, 255, 0);
const QColor Lime(0, 255, 0);

}  // namespace

TCUState* TCntTestNSetupForm::CU6804() const {
  TAllChannelsZovSc* channels = GetChannels();
  return channels ? BenchAs<TCUState>(channels->CUState.get()) : nullptr;
}

void TCntTestNSetupForm::PaintLamp(TBenchLamp* lamp, bool flag, const QColor& clear, const QColor& set) {
  if (lamp) lamp->SetColor(flag ? set : clear);
}

void TCntTestNSetupForm::ShowPanelState() {
  const TCUState* bench = CU6804();
  if (!bench) return;
  VoltageEdit->setText(FloatToStr(bench->Voltage));
  VoltPrcEdit->setText(FloatToStr(bench->VoltPrc));
  CurrentEdit->setText(FloatToStr(bench->Current));
  CurrPrcEdit->setText(FloatToStr(bench->CurrPrc));
  KPwrEdit->setText(FloatToStr(bench->KPwr));
  FreqEdit->setText(FloatToStr(bench->Freq));
  LCEdit->setText(bench->LoadKind == 0   ? QStringLiteral("L")
                  : bench->LoadKind == 1 ? QStringLiteral("C")
                                         : QStringLiteral(" "));
  InfEdit->setText(DecodeWin1251(bench->InfText));

  // Bits 3 and 4 of the lamp byte both speak of the synchronisation lamp; bit 4 has the last word.
  PaintLamp(SyncLed, bench->LedState & 0x08, clOlive, Yellow);
  PaintLamp(SyncLed, bench->LedState & 0x10, Yellow, clOlive);
  PaintLamp(Err_Led, bench->LedState & 0x20, Lime, clGreen);

  QPushButton* const phaseButtons[6] = {UAReal, UBReal, UCReal, IAReal, IBReal, ICReal};
  TBenchLamp* const phaseLamps[6] = {UA_Led, UB_Led, UC_Led, IA_Led, IB_Led, IC_Led};
  for (int bit = 0; bit < 6; ++bit) {
    const bool off = bench->PhaseState & (1u << bit);
    phaseButtons[bit]->setChecked(!off);
    PaintLamp(phaseLamps[bit], off, Yellow, clOlive);
  }

  // The power lamps follow the driver's reactive flag: Акт lit while it is clear, Реакт while set.
  PaintLamp(Act_Led, !bench->Reactive, clGreen, Lime);
  PaintLamp(React_Led, !bench->Reactive, Lime, clGreen);
  PaintLamp(Wire3_Led, bench->PowerMode & 0x01, Lime, clGreen);
}

void TCntTestNSetupForm::SendPanelKey(std::uint8_t key) {
  // The run under way is the only one that keys its bench.
  if (LongRunHolds()) return;
  TCUState* bench = CU6804();
  if (!bench) return;
  // The chosen bench's key goes out on the port the form shows, opened by the send when closed.
  if (TAllChannelsZovSc* channels = GetChannels(); channels != nullptr && channels->ActiveBench == bench)
    GiveBenchFormPorts(*bench);
  QString error;
  if (!bench->SendKey(key, error))
    Prompt().Plain(QStringLiteral("Ошибка при отправке символа!"), error, this);
}

void TCntTestNSetupForm::On_SpeedBtnClick() {}

void TCntTestNSetupForm::WirePanel() {
  struct TKeyButton {
    QPushButton* button;
    std::uint8_t key;
  };
  const TKeyButton keys[] = {
      {CtrlUBitBtn, TCUState::KeyU},       {CtrlIBitBtn, TCUState::KeyI},     {CtrlSyncBitBtn, TCUState::KeySync},
      {CtrlResBitBtn, TCUState::KeyReset}, {CtrlPRBitBtn, TCUState::KeyPR},   {CtrlZBBitBtn, TCUState::KeyZB},
      {CtrlVVBitBtn, TCUState::KeyEnter},  {CtrlPntBitBtn, TCUState::KeyPoint}, {CtrlMinBitBtn, TCUState::KeyMinus},
      {Ctrl0BitBtn, '0'}, {Ctrl1BitBtn, '1'}, {Ctrl2BitBtn, '2'}, {Ctrl3BitBtn, '3'}, {Ctrl4BitBtn, '4'},
      {Ctrl5BitBtn, '5'}, {Ctrl6BitBtn, '6'}, {Ctrl7BitBtn, '7'}, {Ctrl8BitBtn, '8'}, {Ctrl9BitBtn, '9'},
  };
  for (const TKeyButton& k : keys) {
    const std::uint8_t key = k.key;
    GuardedConnect(k.button, &QPushButton::clicked, this, [this, key] { SendPanelKey(key); });
  }
  GuardedConnect(On_SpeedBtn, &QPushButton::clicked, this, &TCntTestNSetupForm::On_SpeedBtnClick);
}
