// The error-measuring units of the meter places, reached through the ЦУ7006's command: command 17
// configures them all, command n asks place n for its result, which the source answers with 54
// bytes ending in five digits.
#include "bench/CU7009.h"
#include "platform/NumberText.h"

namespace {

constexpr int ReadSteps = 8;
constexpr double NoReadingError = 9.999;
constexpr int PassedCode = 32769;

char EnergyOf(int kind) { return TCUManage::IsActiveKind(unsigned(kind)) ? '1' : '2'; }

}  // namespace

bool TCU7009::ConfigureErrorUnits(int kind, char unitMode, int first, int second, int third, double last,
                                  QString& error) {
  Log.WriteEntry(QStringLiteral("Отправка настроечных параметров всем МВИП"));
  return SendSourceCommand(17, 63, false, 57.7, 0.0001, 50, 0, EnergyOf(kind), unitMode, first, second, third, last,
                           error);
}

bool TCU7009::ReadErrorUnit(int place, int volts, int kind, char unitMode, int first, int second, int third,
                            double last, int& result, QString& error) {
  ExpectSourceReply();
  Log.WriteEntry(QStringLiteral("Отправка команды чтения на МВИП") + QString::number(place));
  if (!SendSourceCommand(place, 63, false, volts, 0.0001, 50, 0, EnergyOf(kind), unitMode, first, second, third,
                         last, error))
    return false;
  for (int step = 0; step < ReadSteps; ++step) {
    if (!DelayOrCancel(ReadStepMs, error)) return false;
    if (sourceComplete_) break;
  }
  if (!sourceComplete_ || sourceReply_.size() != 54) {
    error = QStringLiteral("Вышел таймаут ожидания ответа от установки...");
    Log.WriteText(error);
    return false;
  }
  const QString digits = QString::fromLatin1(sourceReply_.mid(49, 5));
  Log.WriteEntry(QStringLiteral("Получено значение погрешности/результата теста от МВИП") + QString::number(place) +
                 QStringLiteral(" = ") + digits);
  int value = 0;
  if (!ParseUnitResult(sourceReply_, value)) {
    error = QStringLiteral("Не удалось получить значение результата теста (") + digits + QLatin1Char(')');
    return false;
  }
  result = value;
  return true;
}

bool TCU7009::ReadUnitError(int place, int volts, int kind, char unitMode, int first, int second, int third,
                            double last, double& unitError, QString& error, bool* noReading) {
  if (noReading != nullptr) *noReading = false;
  int result = 0;
  if (ReadErrorUnit(place, volts, kind, unitMode, first, second, third, last, result, error)) {
    unitError = UnitErrorPercent(result);
    return true;
  }
  if (error.contains(QStringLiteral("Операция отменена пользователем"))) return false;
  // The callers store the error as a reading; the flag tells them that nothing was read.
  unitError = NoReadingError;
  if (noReading != nullptr) *noReading = true;
  return true;
}

bool TCU7009::ParseUnitResult(const QByteArray& reply, int& result) {
  return reply.size() == 54 && TryStrToInt(QString::fromLatin1(reply.mid(49, 5)), result);
}

double TCU7009::UnitErrorPercent(int result) {
  return result <= 1000 ? result * 0.01 : (double(result) - 1000) * 0.01 * -1;
}

bool TCU7009::ReadUnitTestResult(int place, int volts, int kind, char unitMode, int first, int second, int third,
                                 double last, bool& passed, QString& error) {
  int result = 0;
  if (!ReadErrorUnit(place, volts, kind, unitMode, first, second, third, last, result, error)) return false;
  passed = result == PassedCode;
  return true;
}
