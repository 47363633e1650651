#include "bench/MeterIdentityLines.h"

#include "model/Schzovsc.h"
#include "platform/NumberText.h"

QStringList MeterIdentityLines(const TSchZovSc& meter) {
  const TDevInfo& info = meter.DevInfo;
  QStringList lines{
      QStringLiteral("Производственный идентификатор счетчика:") + info.GetExecutionCode(),
      QStringLiteral("Серийный номер счетчика: ") + info.GetFactoryNumber(),
      QStringLiteral("Номинальное напряжение счетчика ") + FloatToStr(info.GetNominalVoltage()) + QStringLiteral(" В"),
      QStringLiteral("Тип счетчика: ") + info.GetModelName(),
  };
  if (meter.WorkMode == 1) lines << QStringLiteral("Расширенный диапазон!");
  if (meter.WorkMode == 2) lines << QStringLiteral("Модернизированный счетчик!");
  return lines;
}
