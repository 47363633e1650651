// The GSM modem service of the group run: the service values (6), the memory commands (12 to 14),
// the modem firmware replacement (15) and the composite operation (0) that runs the ticked ones
// after the modem parameter query. Failures become lines of the meter's record; no box is shown
// except the composite's missing-settings warning.

#include "driver/Drvzovsc.h"
#include "groupops/GSMPropForm.h"
#include "groupops/GrupOper.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"

namespace {

/// The captions of the seven service values in the record's line.
const QString ServiceCaptions[7] = {
    QStringLiteral("Размер программы: "),
    QStringLiteral("Остаток: "),
    QStringLiteral("Размер удаленных блоков: "),
    QStringLiteral("Доступно памяти: "),
    QStringLiteral("Всего памяти: "),
    QStringLiteral("Число записанных блоков: "),
    QStringLiteral("Число удаленных блоков: "),
};

}  // namespace

bool TFrmGrupOper::BeginGsmService() {
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!Channels->OpenCurrentChannel()) return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  Channels->BeginProgress(QStringLiteral("Подождите идёт опрос счетчика"),
                          QStringLiteral("Открытие сеанса обмена"), 18);
  QString text;
  if (OpenMeterSession && Channels->CurrentMeter->OpenSessionQuiet(text) != 0) {
    Channels->EndProgress();
    return false;
  }
  return true;
}

bool TFrmGrupOper::EndGsmService() {
  QString text;
  const bool closed = !OpenMeterSession || Channels->CurrentMeter->CloseSessionQuiet(text) == 0;
  Channels->EndProgress();
  return closed;
}

bool TFrmGrupOper::QueryGsmServiceValues(QStringList& lines) {
  if (!CheckModemPresence(lines)) return false;
  if (!BeginGsmService()) return false;
  TSchZovSc* meter = Channels->CurrentMeter;
  QString text;
  if (meter->Driver->ReadGsmModuleServiceParams(meter->Address, text, GsmServiceNotes, GsmServiceValues) !=
      0) {
    Channels->EndProgress();
    lines << ExchangeText + QStringLiteral("Не удалось считать параметры GSM: ") + text;
    return false;
  }
  // A figure the module refused is shown by its note: as a number it would read as a real 0.
  QString line;
  for (int i = 0; i < 7; ++i) {
    const QString note = i < GsmServiceNotes.size() ? GsmServiceNotes[i] : QString();
    const std::uint32_t value =
        static_cast<std::size_t>(i) < GsmServiceValues.size() ? GsmServiceValues[i] : 0;
    line += ServiceCaptions[i] + (note.isEmpty() ? QString::number(value) : note) + QLatin1Char('\n');
  }
  lines << line;
  return EndGsmService();
}

bool TFrmGrupOper::GsmMemoryCommand(int (TDrvZOVSC::*command)(std::uint8_t, QString&), QStringList& lines) {
  if (!BeginGsmService()) return false;
  TSchZovSc* meter = Channels->CurrentMeter;
  QString text;
  if ((meter->Driver->*command)(meter->Address, text) != 0) {
    Channels->EndProgress();
    lines << ExchangeText + text;
    return false;
  }
  return EndGsmService();
}

bool TFrmGrupOper::RelayoutGsmModem(QStringList& lines) {
  return GsmMemoryCommand(&TDrvZOVSC::RelayoutGsmMemory, lines);
}

bool TFrmGrupOper::FormatGsmModem(QStringList& lines) {
  return GsmMemoryCommand(&TDrvZOVSC::FormatGsmMemory, lines);
}

bool TFrmGrupOper::DeleteGsmModemProgram(QStringList& lines) {
  return GsmMemoryCommand(&TDrvZOVSC::DeleteGsmProgram, lines);
}

bool TFrmGrupOper::ReplaceGsmModemFirmware(QStringList& lines) {
  TSchZovSc* meter = Channels->CurrentMeter;
  const TSaveLoadPOParametr& settings = MainForm->GroupOper.LoadPOParametrGSM;
  // The composite starts every replacement anew.
  GsmResume.Start(meter, settings.FileName, settings.LenSeg);
  lines << QStringLiteral("Файл прошивки GSM модема счетчика - ") + GsmResume.FileName;
  TFirmwareLineReport report(lines);
  return ReplaceGsmFirmwareFromFile(this, *Channels, GsmResume, report, {OpenMeterSession, true});
}

bool TFrmGrupOper::RunModemComposite() {
  if (TickedGsmOperations.empty()) return true;
  const auto file = [this](int code, bool success, QStringList lines) {
    AddOngoingAction(GroupProcedure(code), success, std::move(lines));
  };
  {
    QStringList lines;
    const bool queried = QueryModemParameters(lines);
    file(9, queried, lines);
    if (!queried) {
      CloseMeterChannel();
      return false;
    }
  }
  // The ticks may change while a step waits; the walk uses the list as it was.
  const std::vector<TChecBoxLable> ticked = TickedGsmOperations;
  for (const TChecBoxLable& entry : ticked) {
    QStringList lines;
    bool success = false;
    switch (entry.Code) {
      case 12:
        success = RelayoutGsmModem(lines);
        break;
      case 13:
        success = FormatGsmModem(lines);
        break;
      case 14:
        success = DeleteGsmModemProgram(lines);
        break;
      case 15: {
        const TSaveLoadPOParametr& settings = MainForm->GroupOper.LoadPOParametrGSM;
        if (settings.LenSeg == 0 || settings.FileName.isEmpty()) {
          Prompt().Warn(
              QStringLiteral("Чтение файла"),
              QStringLiteral("Не установлен размер блока передачи данных или не выбран файл прошивки"), this);
          CloseMeterChannel();
          return false;
        }
        GsmResume.Clear();
        success = ReplaceGsmModemFirmware(lines);
        break;
      }
      default:
        continue;
    }
    if (Channels->CurrentMeter == nullptr) return false;
    file(entry.Code, success, lines);
    if (!success) {
      CloseMeterChannel();
      return false;
    }
  }
  return true;
}
