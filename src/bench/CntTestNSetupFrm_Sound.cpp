// The bench form's sounds: alarms and reminders from the program's folder, played without waiting.
#include "bench/CntTestNSetupFrm.h"
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"

void TCntTestNSetupForm::PlaySoundFile(const QString& fileName) {
  SoundPlayer().Play(ProgramPath(fileName));
}

void TCntTestNSetupForm::StopSound() {
  SoundPlayer().Play(QString());
}
