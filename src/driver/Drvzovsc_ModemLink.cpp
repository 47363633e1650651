// The life of a modem data call (kinds 5 and 6) once it is up: the carrier lost, between exchanges
// or during one, ends the call and closes its port, so that the channel shows closed and the next
// opening dials again; closing the channel hangs the call up, so that a modem never stays in a
// (billed) call nor takes the next opening's commands for data.
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <thread>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/PumpingWait.h"

namespace {

const QByteArray CarrierLossWord = QByteArrayLiteral("NO CARRIER");
/// How long DTR stays low: long enough for any modem to take it as the call's end, and the
/// silence the escape needs before it.
constexpr int DtrDropMs = 1000;
/// The escape is answered only after the silence a modem needs after it.
constexpr int EscapeAnswerMs = 2000;
constexpr int HangUpAnswerMs = 3000;

/// A pause that keeps events flowing, as long as the clock in force sleeps: a test clock that
/// sleeps at once makes it pass at once, a fake clock when the test advances it.
void PumpingSleep(int ms) {
  std::atomic<bool> slept{false};
  TPumpingWait wait([&slept] { return slept.load(); });
  std::thread sleeper([&] {
    Clock().ThreadStarted();
    Clock().Sleep(ms);
    slept = true;
    wait.Wake();
  });
  wait.Run();
  sleeper.join();
}

}  // namespace

void TDrvZOVSC::OnIdleModemBytes(const std::uint8_t* bytes, int count) {
  idleText_.append(reinterpret_cast<const char*>(bytes), count);
  if (idleText_.contains(CarrierLossWord)) {
    idleText_.clear();
    if (carrierLost_) return;
    carrierLost_ = true;
    WakeWait();
    // Not from inside the serial driver's delivery: the port closes from the message loop.
    QMetaObject::invokeMethod(context_.get(), [this] { OnCarrierLossQueued(); }, Qt::QueuedConnection);
    return;
  }
  if (idleText_.size() >= CarrierLossWord.size())
    idleText_.remove(0, idleText_.size() - (CarrierLossWord.size() - 1));
}

void TDrvZOVSC::OnCarrierLossQueued() {
  if (!carrierLost_) return;
  if (IsBusy()) {
    // An exchange began before this ran: its wait ends as a dropped line, and it closes the port.
    if (waitState_ != WaitIdle) {
      lineDrop_ = true;
      WakeWait();
    }
    return;
  }
  EndLostCall();
}

void TDrvZOVSC::EndLostCall() {
  if (!carrierLost_) return;
  carrierLost_ = false;
  modemOnline_ = false;
  log_.WriteEntry(QStringLiteral("Модем сообщил о потере несущей (NO CARRIER): соединение разорвано"));
  if (com_->Active())
    CloseSerialPort();  // says so to the channel list
  else
    Notify();
}

void TDrvZOVSC::HangUpModem() {
  log_.WriteEntry(QStringLiteral("Завершение модемного соединения: DTR снят"));
  com_->SetDtr(false);
  PumpingSleep(DtrDropMs);
  com_->SetDtr(true);
  if (carrierLost_) {
    log_.WriteEntry(QStringLiteral("Модем завершил соединение (NO CARRIER)"));
    return;
  }
  // A modem set to ignore DTR is still in the call: the escape brings it to its commands, and
  // only a modem that answers it gets "ATH".
  const int interByte = InterByteTimeout;
  InterByteTimeout = ModemDialogueInterByteMs;
  QString text;
  QString message;
  log_.WriteEntry(QStringLiteral("Переход модема в командный режим : +++"));
  const bool commands = ModemSendAndWait(QByteArrayLiteral("+++"), text, EscapeAnswerMs, message) == 0 &&
                        text.contains(QLatin1String("OK"));
  if (commands) {
    log_.WriteEntry(QStringLiteral("Модем остался на связи после снятия DTR. Разрыв соединения : ATH"));
    ModemSendAndWait(QByteArrayLiteral("ATH\r\n"), text, HangUpAnswerMs, message);
    log_.WriteEntry(QStringLiteral("Получено : ") + (message.isEmpty() ? text.trimmed() : message));
  } else {
    log_.WriteEntry(QStringLiteral("Модем не ответил на +++: соединение завершено снятием DTR"));
  }
  InterByteTimeout = interByte;
  // The line is left as a hang-up-on-close port would leave it.
  com_->SetDtr(false);
}
