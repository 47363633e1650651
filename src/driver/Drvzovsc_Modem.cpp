// The modem dialogue: initialisation strings, dialling and waiting for the connection, for the
// data calls of kinds 5 and 6 and the wake-up (voice) call of kind 4.
#include <algorithm>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "driver/PhoneNumber.h"
#include "platform/Clock.h"
#include "platform/PumpingWait.h"
#include "protocol/DeviceCatalogueTables.h"

namespace {

constexpr int InitAnswerMs = 1000;
constexpr int InitMoreMs = 3000;

/// 0 CONNECT; 3 NO CARRIER; 4 NO DIALTONE; 5 BUSY; 6 ERROR; -1 none of them (yet).
int ClassifyDialAnswer(const QString& text, QString& message) {
  static const std::pair<const char*, int> words[] = {
      {"CONNECT", 0}, {"NO CARRIER", 3}, {"NO DIALTONE", 4}, {"BUSY", 5}, {"ERROR", 6}};
  for (const auto& [word, result] : words) {
    if (!text.contains(QLatin1String(word))) continue;
    if (result != 0) message = QLatin1String(word);
    return result;
  }
  return -1;
}

}  // namespace

void TDrvZOVSC::ShowAndLog(const QString& text) {
  ShowStatus(text);
  log_.WriteEntry(text);
}

void TDrvZOVSC::ModemConnect() {
  const int interByte = InterByteTimeout;
  InterByteTimeout = ModemDialogueInterByteMs;
  wakeCallMode_ = false;
  QString message;
  const bool connected = ModemInitAndDial(InitStrings, PhoneNumber, message);
  InterByteTimeout = interByte;
  modemOnline_ = connected;
  if (!connected) {
    CloseSerialPort();
    log_.WriteEntry(message);
  }
}

int TDrvZOVSC::ModemCollect(QString& answer, int timeoutMs, QString& message) {
  answer.clear();
  answerBuffer_.clear();
  // The time-out stands in for Ta while the modem talks, so that the quiet time that ends its
  // text follows it when no inter-byte time is set.
  const int ta = Timeout;
  Timeout = timeoutMs;
  const TWaitEnd end = RunWait(WaitModemText, timeoutMs);
  Timeout = ta;
  if (end == TWaitEnd::Cancelled || end == TWaitEnd::Interrupted) {
    message = end == TWaitEnd::Cancelled ? OperationCancelledText : TPumpingWait::InterruptedText();
    return 1;
  }
  answer = QString::fromLatin1(answerBuffer_);
  if (answer.isEmpty()) {
    message = QStringLiteral("Вышел таймаут ожидания ответа Ta=") + QString::number(timeoutMs);
    return 2;
  }
  return 0;
}

int TDrvZOVSC::ModemSendAndWait(const QByteArray& bytes, QString& answer, int timeoutMs, QString& message) {
  message.clear();
  if (!com_->Active()) {
    message = QStringLiteral("Не удалось открыть СОМ") + QString::number(GetComPort());
    return 2;
  }
  answer.clear();
  answerBuffer_.clear();
  rawText_.clear();
  rawChecked_ = 0;
  if (com_->Send(bytes.constData(), static_cast<std::int32_t>(bytes.size())) != eOk) {
    message = QStringLiteral("Ошибка при отправке!");
    return 2;
  }
  return ModemCollect(answer, timeoutMs, message);
}

int TDrvZOVSC::ModemWait(QString& answer, int timeoutMs, QString& message) {
  message.clear();
  if (!com_->Active()) {
    message = QStringLiteral("Не удалось открыть СОМ") + QString::number(GetComPort());
    return 2;
  }
  rawText_.clear();
  rawChecked_ = 0;
  return ModemCollect(answer, timeoutMs, message);
}

int TDrvZOVSC::ModemWaitConnect(const QString& command, QString& message) {
  const std::int64_t start = Clock().SteadyMs();
  QString text;
  int result = ModemSendAndWait(command.toLatin1(), text, ModemConnectTimeout, message);
  if (result != 0) return result;
  for (;;) {
    log_.WriteEntry(QStringLiteral("Получено : ") + text);
    ShowStatus(QStringLiteral("Ответ модема :") + text);
    text = text.trimmed();
    result = ClassifyDialAnswer(text, message);
    if (result >= 0) return result;
    // Only the echo of the command came so far.
    const std::int64_t elapsed = Clock().SteadyMs() - start;
    if (elapsed >= ModemConnectTimeout) {
      message = QStringLiteral("Вышел таймаут ожидания соединения (") + QString::number(ModemConnectTimeout) +
                QLatin1Char(')');
      return 2;
    }
    result = ModemWait(text, static_cast<int>(ModemConnectTimeout - elapsed), message);
    if (result != 0) return result;
  }
}

bool TDrvZOVSC::ModemInitAndDial(const QStringList& initStrings, const QString& number, QString& message) {
  // The number goes into the dial command as it is: a line end or a stray letter in it would
  // give the modem commands of its own.
  if (!IsSafePhoneNumber(number)) {
    message = TextUnsafePhoneNumber;
    log_.WriteError(message);
    ShowStatus(message);
    return false;
  }

  for (const QString& init : initStrings) {
    log_.WriteEntry(QStringLiteral("Инициализация модема : ") + init);
    QString text;
    if (ModemSendAndWait((init + QStringLiteral("\r\n")).toLatin1(), text, InitAnswerMs, message) != 0)
      return false;
    log_.WriteEntry(QStringLiteral("Получено : ") + text);
    ShowStatus(QStringLiteral("Ответ модема :") + text);
    text = text.trimmed();
    if (text.contains(QLatin1String("OK"))) continue;
    if (ModemWait(text, InitMoreMs, message) != 0) return false;
    log_.WriteEntry(QStringLiteral("Получено : ") + text);
    ShowStatus(QStringLiteral("Ответ модема :") + text);
    text = text.trimmed();
    if (text.contains(QLatin1String("OK"))) continue;
    message = QStringLiteral("Не удалось выполнить инициализацию [") + (message.isEmpty() ? text : message) +
              QLatin1Char(']');
    return false;
  }

  const int attempts = std::max(DialAttempts, 1);
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const QString command = QStringLiteral("ATD") + number + QStringLiteral("\r\n");
    ShowAndLog(QStringLiteral("Установление соединения : ") + number + QStringLiteral(" (Попытка ") +
               QString::number(attempt) + QLatin1Char(')'));
    const int result = ModemWaitConnect(command, message);
    if (result == 0) {
      log_.WriteEntry(QStringLiteral("Установлено модемное соединение!"));
      return true;
    }
    if (result == 1) return false;
    // The meter rejects the wake-up call once it has rung: that is all the call is for.
    if (result == 3 && wakeCallMode_) return true;
    message = QStringLiteral("Не удалось установить соединение [") + message + QLatin1Char(']');
    if (attempt < attempts) log_.WriteEntry(message);
  }
  return false;
}
