#include "driver/Drvzovsc_Range.h"

#include "driver/Drvzovsc.h"

QString OutOfRangeText(const QString& name, const QString& value) {
  return QStringLiteral("Значение вне допустимого диапазона: ") + name + QStringLiteral(" = ") +
         value;
}

int RefuseOutOfRange(TDrvZOVSC& driver, QString& message, const QString& name,
                     const QString& value) {
  message = OutOfRangeText(name, value);
  driver.Log().WriteError(message);
  return 19;
}

int RefuseOutOfRange(TDrvZOVSC& driver, QString& message, const QString& name,
                     std::int64_t value) {
  return RefuseOutOfRange(driver, message, name, QString::number(value));
}
