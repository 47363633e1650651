// The operator prompt that brings the ЦУ6804М to the power mode a measurement needs. The bench has
// no key for it: the operator switches it by hand, and the bench says which mode it is in after a
// reset.
#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "platform/Prompt.h"

bool TCntTestNSetupForm::AskBenchPowerMode(int mode) {
  TCUState* bench = CU6804();
  if (bench == nullptr) return false;
  const bool wantActive = mode == 0;
  // The loop ends only by the wanted mode, the operator's Cancel or a failed reset.
  while (bench->Reactive == wantActive) {
    TPromptBox box;
    box.icon = TPromptIcon::Information;
    box.buttons = TPromptButtons::OkCancel;
    box.caption = QStringLiteral("Внимание! Переключение режима установки");
    box.text = QStringLiteral("Переведите установку в режим измерения ") +
               (wantActive ? QStringLiteral("АКТИВНОЙ") : QStringLiteral("РЕАКТИВНОЙ")) + QStringLiteral(" мощности!");
    box.parent = this;
    if (Prompt().Box(box) != TPromptAnswer::Ok) return false;
    QString error;
    if (!bench->Reset(error)) return false;
  }
  return true;
}
