// The ЦУ7009's full reset (stop the source, then the wattmeter's hardware reset) and the reset
// between tests (the wattmeter's soft reset, then stop the source).
#include "bench/CU7009.h"

bool TCU7009::Reset(QString& error) {
  if (!StopSource(error)) return false;
  return HardResetWattmeter(error);
}

bool TCU7009::SoftReset(QString& error) {
  if (!SoftResetWattmeter(error, false)) {
    Log.WriteEntry(QStringLiteral("Команда мягкого сброса ЦУ7008 вернула ошибку: ") + error);
    return false;
  }
  if (!StopSource(error)) {
    Log.WriteEntry(QStringLiteral("Команда мягкого сброса ЦУ7006 вернула ошибку: ") + error);
    return false;
  }
  return true;
}
