// The configuration editor: the time zone (read, fill, write).

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"

bool TFrmParams::ReadTimeStep(TCfgRun& run) {
  if (!CheckExchangeResult(run, FMeter->OpenSession(run.Error, true), false, {})) return false;
  std::int16_t minutes = 0;
  if (!CheckExchangeResult(run, FMeter->Driver->ReadTimeZone(FMeter->Address, run.Error, minutes), true, {}))
    return false;
  FMeter->TimeZone = minutes;
  return true;
}

void TFrmParams::FillTimeRows() {
  // Whole hours, the quotient rounded toward zero.
  SetRowValue(QStringLiteral("FTimeGMT"), FMeter->TimeZone / 60);
}

bool TFrmParams::WriteTimeBlock(TCfgRun& run) {
  BlockProgress(run, QStringLiteral("Настройка Времени"), QStringLiteral("Настройка Времени..."), 1);
  const int hours = GetRowValue(QStringLiteral("FTimeGMT_Cfg")).toInt();
  if (hours == GetRowValue(QStringLiteral("FTimeGMT")).toInt()) return true;
  // The meter keeps minutes in a signed 16-bit field.
  if (!CheckFits(Row(QStringLiteral("FTimeGMT_Cfg")), -32768 / 60, 32767 / 60)) return false;
  TDrvZOVSC& driver = *FMeter->Driver;
  if (!SendStep(run, true, QStringLiteral("Временная зона"), [&] {
        return driver.WriteTimeZone(run.Target, static_cast<std::int16_t>(hours * 60), run.Error);
      }))
    return false;
  // A changed zone always switches the automatic summer/winter change off.
  return SendStep(run, true, QStringLiteral("Отключение перевода времени"),
                  [&] { return driver.WriteSeasonSwitchFlag(run.Target, 0, run.Error); });
}
