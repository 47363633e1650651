// The ЦУ7008 reference wattmeter: tokens it echoes byte for byte, its two measuring set-ups, the
// value read (a leading byte, then little-endian values of 0.0001) and its resets.
#include <algorithm>
#include <cmath>

#include "bench/CU7009.h"
#include "model/CaptionTables.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"

namespace {

constexpr int EchoSteps = 600;
constexpr int EchoStepMs = 100;
constexpr int SetupPauseMs = 4000;
constexpr std::int64_t CalibrationValidMs = 1800000;
constexpr double MaxConstant = 9999999;

const QString TimeOutText = QStringLiteral("Вышел таймаут ожидания ответа от установки");

QByteArray Digits(int value, int width) {
  QByteArray text = QByteArray::number(value);
  return (value >= 0 ? text.rightJustified(width, '0') : text) + ';';
}

/// One write of the bytes to the wattmeter's port.
bool SendBytes(ZVCOM::TComDriver& port, QByteArray bytes) {
  ZVCOM::TData data(reinterpret_cast<std::uint8_t*>(bytes.data()), std::int32_t(bytes.size()));
  return port.Send(data) == ZVCOM::eOk;
}

}  // namespace

bool TCU7009::ExchangeWattmeter(const QByteArray& token, QString& error) {
  if (!Wattmeter.Active()) return false;
  ExpectWattmeterReply(std::int32_t(token.size()));
  if (!SendBytes(Wattmeter, token)) {
    error = QStringLiteral("Неудачная отправка к 7008: ") + QString::fromLatin1(token);
    Log.WriteEntry(error);
    return false;
  }
  Log.WriteEntry(QStringLiteral("Отправили к 7008: ") + QString::fromLatin1(token));
  for (int step = 0; step < EchoSteps && !wattmeterComplete_; ++step)
    if (!DelayOrCancel(EchoStepMs, error)) return false;
  if (!wattmeterComplete_) {
    error = TimeOutText;
    Log.WriteEntry(error);
    return false;
  }
  Log.WriteEntry(QStringLiteral("Принято от ЦУ7008 : ") + QString::fromLatin1(wattmeterReply_));
  if (wattmeterReply_ != token) {
    error = QStringLiteral("Принято поврежденное сообщение");
    Log.WriteEntry(error);
    return false;
  }
  return true;
}

bool TCU7009::StartWattmeter(QString& error) {
  const QByteArray token(";");
  Log.WriteDump(QStringLiteral("Старт ЦУ7008 [") + QString::fromLatin1(token) + QLatin1Char(']'), token.constData(),
                token.size());
  return ExchangeWattmeter(token, error);
}

bool TCU7009::SetWattmeterControlMode(QString& error) {
  const QByteArray token("2;");
  Log.WriteDump(QStringLiteral("Отправка к ЦУ7008 Режим работы с контролем параметров [") +
                    QString::fromLatin1(token) + QLatin1Char(']'),
                token.constData(), token.size());
  return ExchangeWattmeter(token, error);
}

bool TCU7009::WattmeterSteps(const std::vector<QByteArray>& tokens, QString& error) {
  for (const QByteArray& token : tokens)
    if (!ExchangeWattmeter(token, error)) return false;
  return true;
}

bool TCU7009::SetupWattmeter(int kind, QString& error, double volts, double amps) {
  const double voltageRange = WattmeterVoltageRange(kind, volts);
  const double currentRange = WattmeterCurrentRange(amps);
  const QByteArray mode = newSource_ ? "2;" : "0;";
  if (!WattmeterSteps({"=", mode, "3;"}, error)) return false;
  if (!DelayOrCancel(20, error)) return false;
  std::vector<QByteArray> ranges{Digits(int(voltageRange), 3), CurrentRangeToken(currentRange)};
  if (!newSource_) ranges.push_back(";");
  ranges.push_back(";");
  ranges.push_back("05;");
  if (!newSource_) ranges.insert(ranges.end(), {"1;", "1;", ";", ";"});
  ranges.push_back("<");
  if (!WattmeterSteps(ranges, error)) return false;
  if (!DelayOrCancel(SetupPauseMs, error)) return false;
  return WattmeterSteps({mode, "4"}, error);
}

bool TCU7009::SetParTo7008(int kind, int& constant, double volts, double amps, int timeValue, std::uint8_t mask,
                           QString& error) {
  const double voltageRange = WattmeterVoltageRange(kind, volts);
  const double currentRange = WattmeterCurrentRange(amps);
  if (!ExchangeWattmeter("1;", error)) return false;
  const std::int64_t now = Clock().SteadyMs();
  const bool calibrate = !lastCalibrationMs_ || now - *lastCalibrationMs_ >= CalibrationValidMs;
  const std::optional<std::int64_t> before = lastCalibrationMs_;
  if (calibrate) {
    lastCalibrationMs_ = now;
    Log.WriteEntry(QStringLiteral("TCU7009::SetParTo7008") + QStringLiteral(" : посылаем команду калибровки ваттметра..."));
  }
  if (!ExchangeWattmeter(calibrate ? "2;" : "1;", error)) {
    // The wattmeter may not have taken the calibration: the next set-up asks for it again.
    if (calibrate) lastCalibrationMs_ = before;
    return false;
  }
  const bool active = IsActiveKind(unsigned(kind));
  const char energy = char((active ? '0' : '2') + (IsForwardKind(unsigned(kind)) ? 0 : 1));
  std::vector<QByteArray> tokens{QByteArray(1, energy) + ';'};
  if (active) tokens.push_back("3;");
  tokens.push_back(Digits(int(voltageRange), 3));
  tokens.push_back(CurrentRangeToken(currentRange));
  if (!WattmeterSteps(tokens, error)) return false;
  constant = WattmeterConstant(voltageRange, currentRange);
  if (!WattmeterSteps({Digits(constant, 7), Digits(timeValue, 2)}, error)) return false;
  if (!DelayOrCancel(SetupPauseMs, error)) return false;
  return ExchangeWattmeter(PhaseToken(mask), error);
}

int TCU7009::WattmeterConstant(double voltageRange, double currentRange) {
  const double exact = 36000000 / (1.44 * voltageRange * currentRange);
  return int(std::min(std::nearbyint(exact), MaxConstant));  // halves to even
}

QByteArray TCU7009::PhaseToken(std::uint8_t mask) {
  if ((mask & 0x38) == 0x38) return "4";
  if (mask & 0x20) return "3";
  if (mask & 0x10) return "2";
  return "1";
}

double TCU7009::WattmeterVoltageRange(int kind, double volts) const {
  if (IsActiveKind(unsigned(kind))) {
    if (volts < 58) return 57;
    if (volts < 101) return 100;
    if (volts < 231) return 230;
    return 400;
  }
  if (volts < 58) return 100;
  return newSource_ && volts < 121 ? 230 : 400;
}

double TCU7009::WattmeterCurrentRange(double amps) {
  if (amps < 0.051) return 0.05;
  if (amps < 0.251) return 0.25;
  if (amps < 1.01) return 1;
  if (amps < 5.01) return 5;
  if (amps < 10.01) return 10;
  return 50;
}

QByteArray TCU7009::CurrentRangeToken(double range) {
  QByteArray text = FormatFixedDot(2, range).toLatin1();
  if (range < 10) text.prepend('0');
  text[2] = ':';
  return text + ';';
}

int TCU7009::ReadWattmeterValues(double* values, int count, int timeoutSeconds, QString& error) {
  ExpectWattmeterReply(4 * count + 1);
  const char request = '0';
  Log.WriteDump(QStringLiteral("Отправка к ЦУ7008 команда чтения значений параметров"), &request, 1);
  if (!SendBytes(Wattmeter, QByteArray(1, request))) return 1;
  for (int step = 0; step < 2 * timeoutSeconds && !wattmeterComplete_; ++step)
    if (!DelayOrCancel(ReadStepMs, error)) return 1;
  if (!wattmeterComplete_) {
    error = TimeOutText;
    Log.WriteEntry(error);
    return 2;
  }
  Log.WriteDump(QStringLiteral("Принято от ЦУ7008"), wattmeterReply_.constData(), wattmeterReply_.size());
  for (int k = 0; k < count; ++k) values[k] = WattmeterValue(wattmeterReply_, k);
  return 0;
}

double TCU7009::WattmeterValue(const QByteArray& answer, int k) {
  const auto* at = reinterpret_cast<const std::uint8_t*>(answer.constData()) + 1 + 4 * k;
  const std::uint32_t raw =
      std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
  return raw * 0.0001;
}

namespace {

bool ReadVoltsAmps(TCU7009& bench, std::array<double, 6>& values, QString& error) {
  bench.Log.WriteLine(QStringLiteral("Чтение значения напряжения и тока с ваттметра"));
  if (bench.ReadWattmeterValues(values.data(), 6, 30, error) != 0) return false;
  for (int phase = 0; phase < 3; ++phase)
    bench.Log.WriteLine(QStringLiteral("Напряжение фазы ") + PhaseLetters[std::size_t(phase)] +
                        QStringLiteral(" : ") + FloatToFixed(values[std::size_t(phase)], 5));
  for (int phase = 0; phase < 3; ++phase)
    bench.Log.WriteLine(QStringLiteral("Ток фазы ") + PhaseLetters[std::size_t(phase)] +
                        QStringLiteral(" : ") + FloatToFixed(values[std::size_t(3 + phase)], 5));
  return true;
}

}  // namespace

bool TCU7009::ReadPhaseVoltages(std::array<double, 3>& values, QString& error) {
  std::array<double, 6> read{};
  if (!ReadVoltsAmps(*this, read, error)) return false;
  Log.WriteText(QString());
  std::copy_n(read.begin(), 3, values.begin());
  return true;
}

bool TCU7009::ReadPhaseCurrents(std::array<double, 3>& values, QString& error) {
  std::array<double, 6> read{};
  if (!ReadVoltsAmps(*this, read, error)) return false;
  std::copy_n(read.begin() + 3, 3, values.begin());
  return true;
}

bool TCU7009::SoftResetWattmeter(QString& error, bool raw) {
  if (!Wattmeter.Active()) return false;
  Log.WriteEntry(QStringLiteral("Команда - мягкий сброс ЦУ7008"));
  if (!raw) return ExchangeWattmeter("<", error);
  const char reset = '<';
  const QString failed = QStringLiteral("Не удалось отправить команду сброса");
  if (!SendBytes(Wattmeter, QByteArray(1, reset))) {
    error = failed;
    return false;
  }
  Delay(100);  // a cancel only shortens the pause: the second reset still goes out
  if (!SendBytes(Wattmeter, QByteArray(1, reset))) {
    error = failed;
    return false;
  }
  return true;
}

bool TCU7009::HardResetWattmeter(QString&) {
  if (!Wattmeter.Active()) return false;
  Log.WriteEntry(QStringLiteral("Команда - аппаратный сброс ЦУ7008"));
  Wattmeter.SetRts(true);
  Delay(300);
  Wattmeter.SetRts(false);
  lastCalibrationMs_.reset();
  lastCurrent_ = 0;
  lastVoltage_ = 0;
  return true;
}
