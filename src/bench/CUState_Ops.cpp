// The ЦУ6804М operations: the five bench-driver operations, key sending with the bench's pacing,
// number keying, the set-ups and the reads. Each presses keys and waits until the bench state
// shows what it expects; every pause and wait keeps the window alive and ends on a cancel.
#include <algorithm>
#include <cmath>

#include "bench/CUState.h"
#include "platform/NumberText.h"

namespace {

constexpr int ScreenWaitMs = 2000;

}  // namespace

bool TCUState::Activate(QString& error) {
  Com.Log().SetActive(Log.Active());
  if (!Com.Active()) {
    if (!Com.SetActive(true)) {
      error = QStringLiteral("Не удалось открыть СОМ порт ЦУ6804!");
      return false;
    }
    if (!Reset(error)) return false;
  } else if (ResetPending && !Reset(error)) {
    return false;
  }
  ResetPending = false;
  return true;
}

bool TCUState::Deactivate(QString&) {
  Com.SetActive(false);
  return true;
}

bool TCUState::Reset(QString& error) {
  // Whatever the bench showed before, it shows no entry screen after the reset.
  ScreenState = UnknownScreen;
  if (!SendKey(KeyReset, error)) return false;
  Delay(3000);  // a cancel only cuts this pause short
  if (!SendKey(KeyEnter, error)) return false;
  return DelayOrCancel(1000, error);
}

bool TCUState::SoftReset(QString& error) { return Reset(error); }

bool TCUState::Prepare(QString&) {
  ResetPending = true;
  return true;
}

bool TCUState::SendBytes(const std::uint8_t* bytes, std::int32_t count) {
  ZVCOM::TData data(const_cast<std::uint8_t*>(bytes), count);
  return Com.Send(data) == ZVCOM::eOk;
}

bool TCUState::SendChars(const QByteArray& text, QString& error) {
  if (!Com.Active()) {
    error = QStringLiteral("Ошибка при отправке символов! Канал не открыт!");
    Log.WriteEntry(error);
    return false;
  }
  for (const char c : text) {
    const auto byte = std::uint8_t(c);
    Log.WriteDump(QStringLiteral("--> Send"), &byte, 1);
    if (!SendBytes(&byte, 1)) {
      error = QStringLiteral("Ошибка при отправке символов! : ") + error;
      Log.WriteEntry(error);
      return false;
    }
    // A cancel stops after the byte already sent; the error text says why the keys stopped.
    if (!DelayOrCancel(KeyPauseMs, error)) return false;
  }
  return !text.isEmpty();
}

bool TCUState::SendKey(std::uint8_t key, QString& error) { return SendChars(QByteArray(1, char(key)), error); }

QByteArray TCUState::NumberToKeys(double value) {
  QString text = FloatToStrF(value, ffGeneral, 3, 2) + QLatin1Char('=');
  text.replace(DecimalSeparator(), QLatin1Char(char(KeyPoint)));
  text.replace(QLatin1Char('-'), QLatin1Char(char(KeyMinus)));
  return text.toLatin1();
}

bool TCUState::WaitForState(int state, int ms) {
  return WaitFor(ms, [this, state] { return ScreenState == state; }) == TWaitEnd::Condition;
}

bool TCUState::WaitForPlaceState(int state, int place, int ms) {
  if (place < 0 || place > 2) return false;
  if (place == 0) PlaceState.fill(0);
  if (PlaceState[std::size_t(place)] != state) {
    QString scratch;
    if (!SendChars(QByteArray::number(place + 1), scratch)) return false;
  }
  return WaitFor(ms, [this, state, place] { return PlaceState[std::size_t(place)] == state; }) ==
         TWaitEnd::Condition;
}

bool TCUState::SetEntry(QString& error, std::uint8_t key, int entryState, int valueState, int endState,
                        double value, double percent, const QString& doneText) {
  // An entry that does not finish leaves the bench somewhere within it: the next one starts with
  // its key rather than trust the entry screen it last saw.
  const auto unfinished = [this] {
    ScreenState = UnknownScreen;
    return false;
  };
  if (ScreenState != entryState && !(SendKey(key, error) && WaitForState(entryState, ScreenWaitMs)))
    return unfinished();
  if (!(SendChars(NumberToKeys(value), error) && WaitForState(valueState, ScreenWaitMs))) return unfinished();
  if (!SendChars(NumberToKeys(percent), error)) {
    // Leave the input screen, but the set-up did not happen.
    if (SendKey(key, error)) Delay(ScreenWaitMs);
    return unfinished();
  }
  if (!WaitForState(endState, ScreenWaitMs)) return unfinished();
  Log.WriteLine(doneText);
  if (SendKey(key, error) && Delay(ScreenWaitMs)) return true;
  return unfinished();
}

bool TCUState::SetVoltage(QString& error, double volts, double percent) {
  if (!(volts <= 288.0001)) return false;
  if (volts > 240) {
    // Above 240 V the bench is keyed 240 V and a percent over 100, counted in whole tenths of a
    // volt so that exact values give exact percents (276 V is 115 %, not 114 %).
    const long long tenths = std::llround(volts * 10);
    percent = double(tenths / 24);
    volts = 240;
  }
  if (volts < 46 || volts > 240.0001 || !(percent >= 1 && percent <= 120)) return false;
  return SetEntry(error, KeyU, 1, 2, 15, volts, percent, QStringLiteral("Успешно изменили напряжение!"));
}

bool TCUState::SetCurrent(QString& error, double amperes, double percent) {
  if (!(amperes >= 0.1 && amperes <= 10) || !(percent >= 0 && percent <= 200)) return false;
  return SetEntry(error, KeyI, 3, 4, 16, amperes, percent, QStringLiteral("Успешно изменили ток!"));
}

bool TCUState::SetPhases(std::uint8_t mask) {
  const auto wanted = std::uint8_t(~mask);
  QString scratch;
  if (!SendChars(QByteArray(1, char(wanted)), scratch)) return false;
  constexpr int checks = 24;
  for (int check = 1; check <= checks; ++check) {
    if (PhaseState == wanted) return true;
    if (check == checks || !Delay(KeyPauseMs)) break;
  }
  return false;
}

bool TCUState::SetPowerFactor(int loadKind, int timeChoice, double factor, bool extraEnter, QString& error) {
  if (!WaitForState(5, 5000) || IsError()) return false;
  if (!SendChars(NumberToKeys(factor), error) || !Delay(2000) || IsError()) return false;
  if (std::fabs(factor) != 1) {
    if (!WaitForState(7, ScreenWaitMs) || !Delay(1000)) return false;
    if (loadKind != LoadKind && !SendKey(KeyMinus, error)) return false;
    if (IsError() || !Delay(300) || !SendKey(KeyEnter, error) || !Delay(5000)) return false;
  }
  if (extraEnter && !SendKey(KeyEnter, error)) return false;
  if (ScreenState == 9 || ScreenState == 10) {
    const int wanted = timeChoice == 0 ? 9 : timeChoice == 1 ? 10 : -1;
    if (wanted < 0) return false;
    if (ScreenState != wanted && !SendKey(KeyMinus, error)) return false;
    if (!SendKey(KeyEnter, error)) return false;
  }
  Log.WriteLine(QStringLiteral("Успешно изменили коэффициент мощности и время"));
  return true;
}

bool TCUState::SetFrequency(double) { return false; }

bool TCUState::SetMeterConstant(int seconds, QString& error, double constant) {
  const double magnitude = std::fabs(constant);
  if (!(magnitude >= 0.00001 && magnitude <= 999999)) {
    error = QStringLiteral("Постоянная счетчика удовлетворяет требованиям интервала 0.00001.....999999.0");
    return false;
  }
  if (seconds < 1 || seconds > 1800) {
    error = QStringLiteral("Временя измерения погрешности не попадает в интервал 1.....1800");
    return false;
  }
  const QByteArray constantKeys = NumberToKeys(constant);
  const QByteArray timeKeys = QByteArray::number(seconds) + '=';
  // From 1000 on the three-digit form is an exponent form, and the bench has no E or + key.
  if (constantKeys.contains('E')) {
    error = QStringLiteral("Постоянная счетчика ") + FloatToStr(constant) +
            QStringLiteral(" не может быть набрана на клавиатуре установки");
    return false;
  }
  struct TStep {
    std::function<bool()> run;
    const char* failure;
  };
  QString scratch;
  const TStep steps[] = {
      {[&] { return !IsError(); }, "IsError - "},
      {[&] { return SendKey(KeyEnter, scratch); }, "Ошибка отправки команды  ENTER"},
      {[&] { return Delay(200); }, "Ошибка задержки ожидания ответа  команды  ENTER"},
      {[&] { return SendChars(constantKeys, scratch); }, "Ошибка отправки постоянной счетчика"},
      {[&] { return WaitForState(17, ScreenWaitMs); }, "Ошибка задержки ожидания ответа постоянной счетчика"},
      {[&] { return SendChars(timeKeys, scratch); }, "Ошибка отправки времени измерения погрешности"},
      {[&] { return Delay(300); }, "Ошибка задержки ожидания ответа времени измерения погрешности"},
      {[&] { return !IsError(); }, "IsError - "},
  };
  for (const TStep& step : steps)
    if (!step.run()) {
      error = QString::fromUtf8(step.failure);
      return false;
    }
  return true;
}

bool TCUState::ReadPower(double& power) {
  if (!WaitForState(14, 20000)) return false;
  power = Power;
  return true;
}

int TCUState::PlaceOf(const TSchZovSc* meter) const {
  for (int i = int(BoundMeters.size()) - 1; i >= 0; --i)
    if (BoundMeters[std::size_t(i)] == meter) return i <= 2 ? i : -1;  // the bench has three places
  return -1;
}

bool TCUState::ReadMeterError(const TSchZovSc* meter, double& error, int ms) {
  const int place = PlaceOf(meter);
  if (place < 0 || !WaitForPlaceState(18, place, ms)) return false;
  error = PlaceError[std::size_t(place)];
  return true;
}

bool TCUState::ReadPlaceResult(const TSchZovSc* meter, int placeState, std::uint8_t& pass, int ms) {
  const int place = PlaceOf(meter);
  if (place < 0 || !WaitForPlaceState(placeState, place, ms + 10000)) return false;
  pass = PlacePass[std::size_t(place)];
  return true;
}

bool TCUState::ReadStartCurrentResult(const TSchZovSc* meter, std::uint8_t& pass, int ms) {
  return ReadPlaceResult(meter, 20, pass, ms);
}

bool TCUState::ReadNoCreepResult(const TSchZovSc* meter, std::uint8_t& pass, int ms) {
  return ReadPlaceResult(meter, 22, pass, ms);
}

void TCUState::MarkPowerScreen() {
  if (Delay(1000)) ScreenState = 13;
}

void TCUState::MarkTimeScreen() {
  if (Delay(1000)) ScreenState = 17;
}
