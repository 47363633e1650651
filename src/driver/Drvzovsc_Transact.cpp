// The two transactions of the meter driver: the classic frame (Transact) and the zov_c packet
// (TransactRaw). Each wraps its request for the line, sends it up to the attempts setting, waits
// for the answer, unwraps and checks it, and says what happened in the driver log.
#include <QTcpSocket>
#include <algorithm>

#include "comm/ByteTextUtils.h"
#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/PumpingWait.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/MeterFrame.h"
#include "protocol/Slip.h"
#include "protocol/ZovCrc16.h"

namespace {

constexpr std::uint8_t GsmClass = 37;
constexpr int RawDumpIndent = 2;
constexpr int RawDumpBytesPerLine = 20;
constexpr int RequestPauseMs = 10;
constexpr int AttemptPauseMs = 3;

const QString NotOpenText = QStringLiteral("Не открыт канал связи!");
const QString SendFailedText = QStringLiteral("Ошибка при отправке!");
const QString SocketSendFailedText = QStringLiteral("Ошибка при записи данных Socket->SendBuf()!");

QString Attempt(const QString& text, int attempt) {
  return text + QStringLiteral(" попытка ") + QString::number(attempt);
}

QByteArray ToBytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// The attempts a transaction makes: the setting, at least one.
int AttemptLimit(int attempts) { return std::max(attempts, 1); }

/// Sets a flag for the life of the object.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

QString TDrvZOVSC::NoAnswerText(std::uint8_t protocolClass) const {
  if (protocolClass == GsmClass)
    return QStringLiteral("Нет ответа от GSM-модуля счетчика в течение времени ожидания ответа! (") +
           QString::number(Timeout) + QStringLiteral(" мсек). Проверьте SIM-карту");
  return QStringLiteral("Нет ответа от счетчика в течение времени ожидания ответа! (") +
         QString::number(Timeout) + QStringLiteral(" мсек)");
}

QString TDrvZOVSC::RefusedLengthText(const QString& what, qsizetype length, qsizetype limit) const {
  return QStringLiteral("Запрос не отправлен: ") + what + QStringLiteral(" ") + QString::number(length) +
         QStringLiteral(" байт, допускается не более ") + QString::number(limit);
}

std::vector<TMaskRange> TDrvZOVSC::WireMask(const QByteArray& frame,
                                            const std::vector<TMaskRange>& secret) const {
  if (secret.empty()) return {};
  const std::vector<TMaskRange> withCheck = WithCheckBytes(frame.size(), secret);
  if (channelType_ == CanChannel) return CanSecretSpans(can_.Type(), QByteArrayView(frame), withCheck);
  return SlipSecretSpans(QByteArrayView(frame), withCheck);
}

TDrvZOVSC::TSendEnd TDrvZOVSC::SendWire(const QByteArray& wire, const std::vector<TMaskRange>& masked,
                                        std::uint8_t address, bool toAll, bool secret, bool raw) {
  answerLink_ = -1;
  switch (channelType_) {
    case EthernetChannel: {
      if (!client_ || client_->state() != QAbstractSocket::ConnectedState) return TSendEnd::SocketFailed;
      const qint64 written = WriteTo(client_.get(), wire);
      if (written < 0 || (!raw && written != wire.size())) return TSendEnd::SocketFailed;
      return TSendEnd::Sent;
    }
    case GprsChannel:
      return SendGprs(wire, address, toAll, secret, raw);
    default: {
      EDrvError* const sent = com_->Send(wire.constData(), static_cast<std::int32_t>(wire.size()), masked);
      if (sent == eOk) return TSendEnd::Sent;
      if (sent == eNotOpen) return TSendEnd::NotOpen;
      return TSendEnd::Failed;
    }
  }
}

void TDrvZOVSC::BeginAttempt(const QByteArray& request) {
  requestCopy_ = request;
  answerBuffer_.clear();
  rawText_.clear();
  rawChecked_ = 0;
}

TDrvZOVSC::TWaitEnd TDrvZOVSC::AwaitAnswer() {
  // Sockets always deliver through their events; a serial driver without a receive callback is
  // asked for its packets instead, and its stop counts as a cancel.
  if (channelType_ == EthernetChannel || channelType_ == GprsChannel) return RunWait(WaitFrame, Timeout);
  if (receiveCallback_) {
    // The answer is read on this thread as it comes, not handed over by the port thread.
    com_->BeginDirectReceive();
    const TWaitEnd end = RunWait(WaitFrame, Timeout);
    com_->EndDirectReceive();
    return end;
  }
  return WaitComAnswer() == 2 ? TWaitEnd::Cancelled : TWaitEnd::Done;
}

int TDrvZOVSC::Transact(std::uint8_t address, std::uint8_t command, std::uint8_t protocolClass,
                        std::uint8_t object, std::uint8_t operation, const void* data, int length,
                        const QString& caption, QString& message, QByteArray& answer,
                        const std::vector<TMaskRange>& secret, const std::vector<TMaskRange>& answerSecret) {
  using namespace meter_frame;
  // An answer that carries a secret: where it lies on the wire depends on escaping and line
  // splitting, so the raw received dumps show every byte as a star.
  const std::vector<TMaskRange> unwrappedMask = ShiftSecretSpans(answerSecret, AnswerDataOffset);
  const auto rawMask = [&](const QByteArray& bytes) {
    return answerSecret.empty() ? std::vector<TMaskRange>{} : std::vector<TMaskRange>{{0, bytes.size()}};
  };
  answer.clear();
  if (IsBusy()) {
    // Started from an event handler inside a wait: it would overwrite that exchange's buffers.
    message = BusyText;
    log_.WriteError(message);
    return drv_result::Failure;
  }
  ClearGraveyard();
  TFlagScope busy(exchanging_);
  EndLostCall();  // a call lost since the last exchange: its port closes and the request finds it closed

  const bool can = channelType_ == CanChannel;
  const QByteArray frame = length < 0 ? QByteArray()
                                      : MakeRequestFrame(address, can, command, protocolClass, object,
                                                         operation, data, static_cast<std::size_t>(length));
  if (frame.isEmpty()) {
    message = length > static_cast<int>(MaxRequestData)
                  ? RefusedLengthText(QStringLiteral("длина данных"), length, MaxRequestData)
                  : QStringLiteral("Запрос не отправлен: неверные параметры запроса");
    log_.WriteError(message);
    return drv_result::Failure;
  }
  QByteArray wire;
  if (can) {
    if (!can_.Encode(frame, wire)) {
      message = RefusedLengthText(QStringLiteral("длина кадра для CAN-конвертора"), frame.size() - 1,
                                  TCANConvertor::MaxFrameData);
      log_.WriteError(message);
      return drv_result::Failure;
    }
  } else {
    wire = slip_.Encode(frame);
  }
  const std::vector<TMaskRange> masked = WireMask(frame, ShiftSecretSpans(secret, RequestDataOffset));

  int result = drv_result::NoAnswer;
  // The attempt count is read before every attempt: a handler that lowers it during a wait (a
  // search's Stop) ends the transaction after the attempt under way.
  for (int attempt = 1; attempt <= AttemptLimit(Attempts); ++attempt) {
    result = drv_result::NoAnswer;
    // The line rests 10 ms before a request and 3 ms before each attempt. The first attempt takes
    // both as one sleep: every sleep ends with a wake-up that can come late, and a group run makes
    // thousands of requests.
    Clock().Sleep(attempt == 1 ? RequestPauseMs + AttemptPauseMs : AttemptPauseMs);
    const TSendEnd sent = SendWire(wire, masked, address, address != 0, !secret.empty(), false);
    if (sent == TSendEnd::Sent || sent == TSendEnd::Failed) {
      lastSendTick_ = Clock().SteadyMs();
      log_.WriteDump(
          QStringLiteral("--> Snd Адрес счетчика ") + QString::number(address) + QLatin1Char(' ') + caption,
          wire.constData(), wire.size(), masked);
    }
    BeginAttempt(frame);

    switch (sent) {
      case TSendEnd::Sent:
        break;
      case TSendEnd::SocketFailed:
        message = SocketSendFailedText;
        log_.WriteEntry(message);
        return drv_result::Failure;
      case TSendEnd::NotOpen:
        // A closed or lost port will not open by trying again.
        message = NotOpenText;
        log_.WriteEntry(message);
        return drv_result::LineDropped;
      case TSendEnd::Cancelled:
        message = OperationCancelledText;
        log_.WriteEntry(message);
        return drv_result::Cancelled;
      case TSendEnd::Failed:
        result = drv_result::Failure;
        message = SendFailedText;
        log_.WriteEntry(Attempt(message, attempt));
        continue;
      case TSendEnd::NoTarget:
        message = NoAnswerText(protocolClass);
        log_.WriteEntry(Attempt(message, attempt));
        continue;
    }

    const TWaitEnd end = AwaitAnswer();
    if (end == TWaitEnd::LineDropped) {
      message = NotOpenText;
      log_.WriteEntry(message);
      EndLostCall();
      return drv_result::LineDropped;
    }
    if (end == TWaitEnd::Cancelled) {
      message = OperationCancelledText;
      log_.WriteEntry(message);
      return drv_result::Cancelled;
    }
    if (end == TWaitEnd::Interrupted) {
      // Another attempt would end the same way at once: the transaction fails and says why.
      message = TPumpingWait::InterruptedText();
      return drv_result::Failure;
    }

    answer = answerBuffer_;
    if (answer.isEmpty()) {
      message = NoAnswerText(protocolClass);
      log_.WriteEntry(Attempt(message, attempt));
      continue;
    }
    log_.WriteDump(QStringLiteral("<--Rcv from meter"), answer.constData(), answer.size(), rawMask(answer));

    if (answerOverflow_) {
      // Longer than any frame can be: a bad frame, whatever its bytes would unwrap to.
      result = can ? drv_result::Failure : drv_result::SlipError;
      message = can ? QStringLiteral("Неверная длина кадра = ") + QString::number(answer.size())
                    : QStringLiteral("Неверный формат SLIP кадра");
      log_.WriteEntry(Attempt(message, attempt));
      continue;
    }
    QByteArray unwrapped;
    QString error;
    if (can) {
      if (!can_.Decode(answer, unwrapped, error)) {
        result = drv_result::Failure;
        message = error;
        log_.WriteEntry(Attempt(message, attempt));
        continue;
      }
      log_.WriteDump(QStringLiteral("<--Rcv After CAN"), unwrapped.constData(), unwrapped.size(),
                     WithCheckBytes(unwrapped.size(), unwrappedMask));
    } else {
      if (!slip_.Decode(answer, unwrapped, error)) {
        result = drv_result::SlipError;
        message = QStringLiteral("Неверный формат SLIP кадра");
        log_.WriteEntry(Attempt(message, attempt));
        continue;
      }
      log_.WriteDump(QStringLiteral("<--Rcv from meter after SLIP"), unwrapped.constData(), unwrapped.size(),
                     WithCheckBytes(unwrapped.size(), unwrappedMask));
    }
    answer = unwrapped;
    NoteAnswer(address, answer);
    result = ValidateAnswer(answer, message);
    if (result != drv_result::CrcError) return result;
    log_.WriteEntry(Attempt(message, attempt));
  }
  return result;
}

std::string TDrvZOVSC::CanWrap(const std::string& packet) const {
  QByteArray text;
  if (!can_.Encode(ToBytes(packet), text)) return {};
  return ToStd(text);
}

bool TDrvZOVSC::CanUnwrap(const std::string& received, std::string& packet) const {
  QByteArray frame;
  QString error;
  if (!can_.Decode(ToBytes(received), frame, error) || !error.isEmpty()) return false;
  packet = ToStd(frame);
  return true;
}

std::string TDrvZOVSC::TransactRaw(bool sendToAll, const std::string& packet, const QString& caption,
                                   std::string& error, const std::vector<TMaskRange>& secret) {
  if (IsBusy()) {
    error = BusyText.toStdString();
    log_.WriteError(BusyText);
    return {};
  }
  ClearGraveyard();
  TFlagScope busy(exchanging_);
  EndLostCall();
  Clock().Sleep(15);
  log_.WriteText(caption);

  const bool can = channelType_ == CanChannel;
  const QByteArray frame = ToBytes(packet);
  QByteArray wire;
  if (can) {
    if (!can_.Encode(frame, wire)) {
      const QString text =
          RefusedLengthText(QStringLiteral("длина пакета для CAN-конвертора"),
                            std::max<qsizetype>(frame.size() - 1, 0), TCANConvertor::MaxFrameData);
      log_.WriteError(text);
      error = text.toStdString();
      return {};
    }
  } else {
    wire = ToBytes(SlipEncode(packet));
  }
  const std::vector<TMaskRange> masked = WireMask(frame, secret);
  const std::uint8_t address = frame.isEmpty() ? 0 : static_cast<std::uint8_t>(frame[0]);

  for (int attempt = 1; attempt <= AttemptLimit(Attempts); ++attempt) {
    const TSendEnd sent = SendWire(wire, masked, address, sendToAll, !secret.empty(), true);
    if (sent == TSendEnd::Sent || sent == TSendEnd::Failed) {
      lastSendTick_ = Clock().SteadyMs();
      log_.WriteEntry(RawTransactTexts[4] + QStringLiteral("(длина: ") + QString::number(wire.size()) +
                      QStringLiteral(")\r\n") +
                      QString::fromStdString(HexDump(wire.constData(), wire.size(), RawDumpIndent,
                                                     RawDumpBytesPerLine, masked)));
    }
    BeginAttempt(frame);

    switch (sent) {
      case TSendEnd::Sent:
        break;
      case TSendEnd::SocketFailed:
        error = RawTransactTexts[3].toStdString();
        log_.WriteEntry(RawTransactTexts[3]);
        return {};
      case TSendEnd::NotOpen:
        error = NotOpenText.toStdString();
        log_.WriteEntry(NotOpenText);
        return {};
      case TSendEnd::Cancelled:
        error = RawTransactTexts[0].toStdString();
        return {};
      case TSendEnd::Failed:
        log_.WriteEntry(Attempt(SendFailedText, attempt));
        if (attempt >= AttemptLimit(Attempts)) error = SendFailedText.toStdString();
        continue;
      case TSendEnd::NoTarget:
        log_.WriteEntry(RawTransactTexts[2]);
        continue;
    }

    const TWaitEnd end = AwaitAnswer();
    if (end == TWaitEnd::LineDropped) {
      error = RawTransactTexts[1].toStdString();
      EndLostCall();
      return {};
    }
    if (end == TWaitEnd::Cancelled) {
      error = RawTransactTexts[0].toStdString();
      return {};
    }
    if (end == TWaitEnd::Interrupted) {
      error = TPumpingWait::InterruptedText().toStdString();
      return {};
    }
    if (answerBuffer_.isEmpty()) {
      log_.WriteEntry(RawTransactTexts[2]);
      continue;
    }
    log_.WriteEntry(RawTransactTexts[5] + QStringLiteral("(длина: ") + QString::number(answerBuffer_.size()) +
                    QStringLiteral(")\r\n") +
                    QString::fromStdString(HexDump(answerBuffer_.constData(), answerBuffer_.size(),
                                                   RawDumpIndent, RawDumpBytesPerLine)));
    std::string unwrapped;
    if (answerOverflow_) continue;
    if (can ? !CanUnwrap(ToStd(answerBuffer_), unwrapped) : !SlipTryDecode(ToStd(answerBuffer_), unwrapped))
      continue;
    log_.WriteText(
        QStringLiteral("Decoded byte stuffing:\r\n") +
        QString::fromStdString(HexDump(unwrapped.data(), static_cast<std::int64_t>(unwrapped.size()),
                                       RawDumpIndent, RawDumpBytesPerLine)));
    QByteArray checked = ToBytes(unwrapped);
    NoteAnswer(address, checked);
    // A packet's CRC covers the whole packet on every kind. The converter passes only frames with
    // flags 2, so on CAN a packet that arrived intact gets its answer flag, and its CRC is sealed
    // again, so that the packet reader's own checks see it as on any other channel.
    if (can && checked.size() > meter_frame::FlagsOffset + 2) {
      auto* bytes = reinterpret_cast<std::uint8_t*>(checked.data());
      const auto length = static_cast<std::size_t>(checked.size());
      if (CalcCrc16(bytes, length - 2) ==
          static_cast<std::uint16_t>(bytes[length - 2] | bytes[length - 1] << 8)) {
        bytes[meter_frame::FlagsOffset] = meter_frame::AnswerFlag;
        StoreCrc16(bytes, length);
      }
    }
    QString message;
    const int result = ValidateAnswer(checked, message, TCrcExtent::WholeFrame);
    if (result == drv_result::CrcError) {
      log_.WriteEntry(Attempt(message, attempt));
      continue;
    }
    return ToStd(checked);
  }
  return {};
}
