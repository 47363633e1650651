// Group operation 5: the meter firmware change on the run's current meter, with the group settings'
// file and block size. The newer command set goes to families 2 and 7 whatever the main window's
// "UseOldAlgProg" says; the transfer itself is the one every firmware procedure shares.

#include "driver/FirmwareSegments.h"
#include "groupops/GrupOper.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"

bool TFrmGrupOper::ChangeMeterFirmware(QStringList& lines) {
  if (!QueryMeterParameters(lines)) return false;
  TSchZovSc* meter = Channels->CurrentMeter;
  const TSaveLoadPOParametr& settings = MainForm->GroupOper.LoadPOParametr;
  // The panel outlives the list's meters; a record of a meter that is gone offers nothing.
  FirmwareResume.ForgetUnlessHeld(*Channels);
  TResumeChoice choice = TResumeChoice::New;
  if (FirmwareResume.Offered(Channels->GetCurrentDriver(), meter))
    choice =
        AskFirmwareResume(FirmwareResume, QStringLiteral("Смена ПО"), QStringLiteral("смены ПО счетчика"),
                          QStringLiteral("Начать новую процедуру записи ПО? (Нет)"), this);
  if (choice == TResumeChoice::Cancel) return false;
  if (choice == TResumeChoice::New) {
    if (settings.LenSeg == 0) {
      Prompt().Warn(QStringLiteral("Чтение файла"),
                    QStringLiteral("Не установлен размер блока передачи данных"), this);
      return false;
    }
    if (settings.FileName.isEmpty()) {
      Prompt().Warn(QStringLiteral("Чтение файла"), QStringLiteral("Не выбран файл"), this);
      return false;
    }
    FirmwareResume.Start(meter, settings.FileName, settings.LenSeg);
  }
  lines << QStringLiteral("Файл прошивки счетчика - ") + FirmwareResume.FileName;
  TFirmwareLineReport report(lines);
  QByteArray file;
  // The command set is known only after identification; the newer set's count is the larger one.
  if (!LoadFirmwareFile(FirmwareResume.FileName, {}, TFirmwareSet::Newer, FirmwareResume.BlockSize,
                        TFirmwareSet::Older, report, file))
    return false;
  if (!Channels->OpenChannel(meter->Driver)) return false;
  QString text;
  if (meter->OpenServiceSessionQuiet(text) != 0) {
    lines << ExchangeText + QStringLiteral("Не удалось открыть сеанс связи со счетчиком : ") + text;
    return false;
  }
  if (!meter->EnsureIdentified(text, false, true)) {
    lines << ExchangeText + QStringLiteral("Ошибка. Тип счетчика неизвестен! : ") + text;
    meter->ReturnToOwnLevel(0, text);
    return false;
  }
  const int family = meter->DevInfo.GetFamily();
  int failed = 0;
  const TFirmwareLink link{*Channels, *meter, report, &failed};
  const bool sent = family == 2 || family == 7 ? SendFirmwareNew(link, FrameFirmwareImage(file),
                                                                 FirmwareResume, TFirmwareTarget::Meter)
                                               : SendFirmwareOld(link, file, FirmwareResume.BlockSize);
  if (!sent) {
    // Later requests must not run at the system level while the meter still answers.
    meter->ReturnToOwnLevel(failed, text);
    return false;
  }
  if (family == 7) meter->CloseSessionQuiet(text);
  Channels->EndProgress();
  meter->ResetReadData();
  return true;
}
