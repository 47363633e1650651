// The ЦУ7006 source command: 54 characters in 19 fields, each written through the sender thread
// with DTR dropped around it, and the output operations built on it.
#include <cmath>
#include <numbers>

#include "bench/CU7009.h"
#include "model/ValueTexts.h"
#include "platform/Clock.h"

namespace {

constexpr int SourceCommandLength = 54;
constexpr std::int64_t BeforeFieldMs = 30;
constexpr std::int64_t AfterFieldMs = 35;
constexpr int StopSettleMs = 8000;

QByteArray Latin(const QString& text) { return text.toLatin1(); }

QByteArray Padded(int value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

/// A count as "%0Nd" (a minus sign first, as printf puts it).
QByteArray Count(int value, int width) {
  if (value >= 0) return Padded(value, width);
  return '-' + QByteArray::number(-static_cast<long long>(value)).rightJustified(width - 1, '0');
}

int DecimalsBelow(double value, double ten, int below10, int below100, int rest) {
  if (value < ten) return below10;
  if (value < ten * 10) return below100;
  return rest;
}

bool IsTwoDecimalMode(char mode) { return mode == '1' || mode == 'A' || mode == 'Q' || mode == 'q'; }

/// Tenths, halves to the even tenth.
double RoundTenth(double degrees) { return std::nearbyint(degrees * 10) / 10; }
double Degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}

}  // namespace

const QString TCU7009::FieldDoesNotFitText = QStringLiteral("Значение не помещается в поле команды ЦУ7006: ");

bool TCU7009::BuildSourceFields(int number, std::uint8_t mask, bool flag, double volts, double amps,
                                double frequency, double angle, char energy, char unitMode, int first, int second,
                                int third, double last, std::vector<QByteArray>& fields, QString& bad) {
  QByteArray numberText = QByteArray::number(number);
  if (numberText.size() == 1) numberText.prepend('0');
  // The fixed slots: a text that is wider or narrower than its slot would move every later field.
  struct TSlot {
    QByteArray text;
    int width;
  };
  std::vector<TSlot> parts;
  parts.push_back({numberText, 2});
  QByteArray switches;
  for (int bit = 0; bit < 6; ++bit) switches += (mask & (1 << bit)) ? '1' : '0';
  parts.push_back({QByteArray(1, flag ? '1' : '0'), 1});
  parts.push_back({Latin(FormatFixedDot(volts >= 100 ? 1 : 2, volts)), 5});
  parts.push_back({Latin(FormatFixedDot(DecimalsBelow(amps, 10, 4, 3, 2), amps)), 6});
  parts.push_back({Latin(FormatFixedDot(2, frequency)), 5});
  parts.push_back({Latin(FormatFixedDot(DecimalsBelow(angle, 10, 3, 2, 1), angle)), 5});
  parts.push_back({QByteArray(1, energy), 1});
  parts.push_back({QByteArray(1, unitMode), 1});
  parts.push_back({Count(first, 7), 7});
  parts.push_back({Count(second, 6), 6});
  parts.push_back({Count(third, 5), 5});
  parts.push_back({IsTwoDecimalMode(unitMode) ? Latin(FormatFixedDot(2, last)) : Count(int(std::trunc(last)), 4), 4});
  for (const TSlot& slot : parts) {
    if (slot.text.size() != slot.width) {
      bad = QString::fromLatin1(slot.text);
      return false;
    }
  }
  fields.clear();
  fields.push_back(numberText.left(1));
  fields.push_back(numberText.mid(1, 1));
  for (char c : switches) fields.push_back(QByteArray(1, c));
  for (std::size_t i = 1; i < parts.size(); ++i) fields.push_back(parts[i].text);
  return true;
}

bool TCU7009::SendSourceCommand(int number, std::uint8_t mask, bool flag, double volts, double amps,
                                double frequency, double angle, char energy, char unitMode, int first, int second,
                                int third, double last, QString& error) {
  if (amps == 0 && (mask & 0x38) != 0) {
    Log.WriteEntry(QStringLiteral("Попытка установить нулевой ток с фазами, PhaseMask = ") + QString::number(mask));
    mask &= std::uint8_t(~0x38);
    Log.WriteEntry(QStringLiteral("Отключаем токовые фазы, PhaseMask = ") + QString::number(mask));
  }
  std::vector<QByteArray> fields;
  QString bad;
  if (!BuildSourceFields(number, mask, flag, volts, amps, frequency, angle, energy, unitMode, first, second, third,
                         last, fields, bad)) {
    error = FieldDoesNotFitText + bad;
    Log.WriteEntry(error);
    return false;
  }
  QByteArray image;
  for (const QByteArray& field : fields) {
    if (!SendSourceField(field, error)) return false;
    image += field;
  }
  Q_ASSERT(image.size() == SourceCommandLength);
  Log.WriteDump(QStringLiteral("Было послано к ЦУ7006: ") + QString::fromLatin1(image) + QLatin1Char(']'),
                image.constData(), image.size());
  return true;
}

bool TCU7009::SendSourceField(const QByteArray& field, QString&) {
  if (!Com.Active()) return false;
  Com.SetDtr(false);
  Clock().Sleep(BeforeFieldMs);
  if (!Sender.Send(field, &Com)) return false;
  if (!newSource_) {
    const std::int64_t elapsed = Clock().SteadyMs() - Sender.LastWriteTime();
    if (elapsed < AfterFieldMs) Clock().Sleep(AfterFieldMs - elapsed);
  }
  Com.SetDtr(true);
  Log.WriteDump(QStringLiteral("Отправили к ЦУ7006 --> [") + QString::fromLatin1(field) + QLatin1Char(']'),
                field.constData(), field.size());
  return true;
}

bool TCU7009::SetOutputs(int kind, std::uint8_t mask, double volts, double amps, double angle, char unitMode,
                         int first, int second, int third, double last, QString& error) {
  Log.WriteEntry(QStringLiteral("Отправка к ЦУ7006"));
  if (!newSource_) {
    if (lastVoltage_ != 0 && std::fabs(lastVoltage_ - volts) > 0.00001) {
      Log.WriteEntry(QStringLiteral("Предварительный сброс ЦУ7006"));
      if (!StopSource(error)) return false;
    }
    lastVoltage_ = volts;
  }
  const char energy = IsActiveKind(unsigned(kind)) ? '1' : '2';
  return SendSourceCommand(0, mask, false, volts, amps, 50, angle, energy, unitMode, first, second, third, last,
                           error);
}

bool TCU7009::SetSourceOutputs(int kind, std::uint8_t mask, double volts, double amps, double angle, int first,
                               int second, int third, double last, QString& error) {
  const char mode = BenchTestKindDigit(kind).toLatin1();
  return SetOutputs(kind, mask, volts, amps, angle, mode, first, second, third, last, error);
}

bool TCU7009::SetVoltageCurrent(int kind, std::uint8_t mask, double volts, double amps, double angle,
                                QString& error) {
  return SetOutputs(kind, mask, volts, amps, angle, '0', 360000, 1, 1, 1, error);
}

bool TCU7009::StopSource(QString& error) {
  if (!Com.Active()) {
    Com.Log().WriteError(QStringLiteral("Ком порт не активен!"));
    return false;
  }
  Log.WriteLine(QStringLiteral("Команда - Стоп ИФМ"));
  if (!SendSourceCommand(0, 63, false, 57.7, 10, 50, 0, '0', '0', 1, 100000, 100, 1, error)) return false;
  if (!DelayOrCancel(StopSettleMs, error)) return false;
  lastVoltage_ = 0;
  return true;
}

double TCU7009::AngleFromPowerFactor(double factor, int kind, int loadKind) {
  // A reverse kind's direction is the kind itself: its table may write the factor as the meter sees
  // it (0.5 L) or signed as the power flows (-0.5 L), and both mean the same point. A positive factor
  // read as it stands would fall to 180 (270) degrees, a power factor of 1 named 0.5 L in the protocol.
  if (kind == 11 || kind == 13) factor = -std::fabs(factor);
  const bool nearPlusOne = std::fabs(factor - 1) <= 0.001;
  const bool nearMinusOne = std::fabs(factor + 1) <= 0.001;
  switch (kind) {
    case 0:
    case 4:
      return 0;
    case 1:
    case 5:
      return 180;
    case 2:
    case 6:
      return 90;
    case 3:
    case 7:
      return 270;
    case 10:
      if (nearPlusOne || factor < 0 || factor > 1) return 0;
      if (loadKind == 1) return RoundTenth(Degrees(std::acos(factor)));
      if (loadKind == 2) return RoundTenth(360 - Degrees(std::acos(factor)));
      return 0;
    case 11:
      if (nearMinusOne || factor > 0 || std::fabs(factor) > 1) return 180;
      if (loadKind == 2) return RoundTenth(Degrees(std::acos(factor)));
      if (loadKind == 1) return RoundTenth(360 - Degrees(std::acos(factor)));
      return 180;
    case 12:
      if (nearPlusOne || factor < 0 || factor > 1) return 90;
      if (loadKind == 1) return RoundTenth(Degrees(std::asin(factor)));
      if (loadKind == 2) return RoundTenth(180 - Degrees(std::asin(factor)));
      return 90;
    case 13:
      if (nearMinusOne || factor > 0 || std::fabs(factor) > 1) return 270;
      if (loadKind == 2) return RoundTenth(360 + Degrees(std::asin(factor)));
      if (loadKind == 1) return RoundTenth(180 - Degrees(std::asin(factor)));
      return 270;
    default:
      return 0;
  }
}
