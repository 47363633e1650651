// Kind 4, GSM-GPRS/CSD: a server port that meters connect to, optionally after a wake-up call
// through the modem on the serial port. Requests reach only the connections known to answer for
// their address once one is known; secret requests are never sent to a connection that has not
// answered a harmless question for that address first.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/HandlerGuard.h"
#include "protocol/MeterFrame.h"
#include "protocol/ZovCrc16.h"

namespace {

QString PeerAddressText(const QTcpSocket& socket) {
  QHostAddress address = socket.peerAddress();
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (mapped) address = QHostAddress(v4);
  return address.toString();
}

}  // namespace

int TDrvZOVSC::ConnectedMeters() const {
  return router_.Count();
}

void TDrvZOVSC::SetGprsServerActive(bool open) {
  const QString port = QString::number(Port);
  if (!open) {
    ReleaseServer();
    ShowAndLog(QStringLiteral("ServerSocket отключен"));
    return;
  }

  server_ = std::make_unique<QTcpServer>();
  QTcpServer* const server = server_.get();
  GuardedConnect(server, &QTcpServer::newConnection, context_.get(), [this] {
    TSignalDepth depth(signalDepth_);
    OnServerClientConnect();
  });
  GuardedConnect(server, &QTcpServer::acceptError, context_.get(),
                 [this](QAbstractSocket::SocketError error) {
                   TSignalDepth depth(signalDepth_);
                   OnSocketError(nullptr, SocketErrorKind(error));
                 });
  const bool listening = server->listen(QHostAddress::Any, static_cast<quint16>(Port));
  ShowAndLog(QStringLiteral("Канал GPRS/CSD Активизация ServerSocket Порт : ") + port);
  bool ready = listening;
  if (!listening) OnSocketError(nullptr, SocketErrorKind(server->serverError()));

  if (ready && WakeUpCall) {
    const int interByte = InterByteTimeout;
    InterByteTimeout = 300;
    wakeCallMode_ = true;
    // A voice call: the meter rejects it and connects to us on its own.
    QString number = PhoneNumber;
    if (!number.isEmpty() && !number.endsWith(QLatin1Char(';'))) number += QLatin1Char(';');
    QString message;
    ready = ModemInitAndDial(InitStrings, number, message);
    InterByteTimeout = interByte;
    wakeCallMode_ = false;
    if (!ready) log_.WriteEntry(message);
  }
  if (!ready) {
    if (com_->Active()) CloseSerialPort();
    ReleaseServer();
    ShowAndLog(QStringLiteral("ServerSocket отключен"));
    return;
  }

  ShowAndLog(QStringLiteral("Канал GPRS/CSD Ожидание подключения счетчика. IP-порт : ") + port);
  socketEvent_ = false;
  // A meter that connected during the wake-up call already counts.
  WaitOpening([this] { return ConnectedMeters() > 0; }, MeterConnectTimeout);
  QString status;
  if (ConnectedMeters() > 0) {
    status = QStringLiteral("Счетчик подключился");
  } else {
    ReleaseServer();
    status = QStringLiteral("Нет подключений счетчика");
  }
  ShowStatus(status);
  if (com_->Active()) CloseSerialPort();  // the wake-up call is over
  log_.WriteEntry(status);
}

void TDrvZOVSC::ReleaseServer() {
  for (auto& [id, link] : links_) {
    QObject::disconnect(link.socket, nullptr, context_.get(), nullptr);
    link.socket->abort();
    const QString text = router_.Disconnected(id);
    if (!text.isEmpty()) log_.WriteEntry(text);
    Bury(link.socket);
  }
  links_.clear();
  router_.Clear();
  probing_ = false;
  if (server_) {
    QObject::disconnect(server_.get(), nullptr, context_.get(), nullptr);
    server_->close();
    Bury(server_.release());
  }
}

void TDrvZOVSC::OnServerClientConnect() {
  while (server_ && server_->hasPendingConnections()) {
    QTcpSocket* const socket = server_->nextPendingConnection();
    if (socket == nullptr) break;
    socket->setParent(nullptr);  // owned by the link, not by the server
    const std::int64_t id = ++lastLinkId_;
    links_[id].socket = socket;
    GuardedConnect(socket, &QTcpSocket::readyRead, context_.get(), [this, id] {
      TSignalDepth depth(signalDepth_);
      OnServerClientRead(id);
    });
    GuardedConnect(socket, &QTcpSocket::disconnected, context_.get(), [this, id] {
      TSignalDepth depth(signalDepth_);
      OnServerClientDisconnect(id);
    });
    GuardedConnect(socket, &QTcpSocket::errorOccurred, context_.get(),
                   [this, socket](QAbstractSocket::SocketError error) {
                     TSignalDepth depth(signalDepth_);
                     OnSocketError(socket, SocketErrorKind(error));
                   });
    log_.WriteEntry(router_.Connected(id, PeerAddressText(*socket), socket->peerPort()));
    // Bytes that came with the connection.
    if (socket->bytesAvailable() > 0) OnServerClientRead(id);
  }
  socketEvent_ = true;
  WakeWait();
}

void TDrvZOVSC::OnServerClientDisconnect(std::int64_t id) {
  const auto found = links_.find(id);
  if (found == links_.end()) return;
  QObject::disconnect(found->second.socket, nullptr, context_.get(), nullptr);
  const QString text = router_.Disconnected(id);
  if (!text.isEmpty()) log_.WriteEntry(text);
  Bury(found->second.socket);
  links_.erase(found);
  // With the last meter gone nothing can answer what the wait is waiting for: it ends as a line
  // drop at once instead of running out its time.
  if (links_.empty() && (waitState_ == WaitFrame || waitState_ == WaitPause)) lineDrop_ = true;
  if (probing_) CheckProbeDone();
  Notify();
  WakeWait();
}

void TDrvZOVSC::OnServerClientRead(std::int64_t id) {
  const auto found = links_.find(id);
  if (found == links_.end()) return;
  TGprsLink& link = found->second;
  const QByteArray bytes = link.socket->readAll();
  if (bytes.isEmpty()) return;
  if (probing_) {
    if (!link.probing) return;
    for (const char c : bytes) {
      if (link.probe.isEmpty() && c != SlipEnd) continue;
      if (c == SlipEnd && link.probe.size() == 1) continue;
      link.probe.append(c);
      // A connection that streams past the longest frame is not answering: it drops out of the
      // probe instead of growing its buffer until the time-out.
      if (link.probe.size() > static_cast<qsizetype>(meter_frame::LongestSlipText)) {
        link.probe.clear();
        link.probing = false;
        break;
      }
      if (c == SlipEnd && slip_.IsFrameComplete(link.probe)) {
        link.probing = false;
        break;
      }
    }
    CheckProbeDone();
    return;
  }
  // One answer comes from one connection: once a connection has begun the answer, what others
  // send meanwhile is not mixed into it.
  if (answerLink_ >= 0 && answerLink_ != id) return;
  OnBytesReceived(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
  if (answerLink_ < 0 && !answerBuffer_.isEmpty()) answerLink_ = id;
}

void TDrvZOVSC::CheckProbeDone() {
  for (const auto& [id, link] : links_)
    if (link.probing) return;
  StopAnswerTimer();
  waitState_ = WaitIdle;
  WakeWait();
}

qint64 TDrvZOVSC::WriteTo(QTcpSocket* socket, const QByteArray& wire) {
  if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState) return -1;
  const qint64 written = socket->write(wire);
  socket->flush();
  // The socket takes the bytes into its buffer whatever the peer did; a connection the peer has
  // reset fails at the flush and ends there. Bytes that never left were not sent.
  if (socket->state() != QAbstractSocket::ConnectedState) return -1;
  return written;
}

bool TDrvZOVSC::AnswerFramePasses(const QByteArray& frame, const QByteArray& request) {
  using namespace meter_frame;
  if (frame.size() < AnswerOverhead || request.size() <= OperationOffset) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
  const auto length = static_cast<std::size_t>(frame.size());
  const std::uint16_t stored = static_cast<std::uint16_t>(bytes[length - 2] | (bytes[length - 1] << 8));
  if (CalcCrc16(bytes, length - 2) != stored) return false;
  if ((bytes[FlagsOffset] & AnswerFlag) == 0) return false;
  std::uint16_t word = 0;
  ReadWord(bytes, length, word);
  const int kind = word >> CommandShift;
  if (static_cast<qsizetype>(word & LengthMask) + 4 != frame.size() || kind < AOPEN || kind > ARESPONSE)
    return false;
  return frame[ClassOffset] == request[ClassOffset] && frame[ObjectOffset] == request[ObjectOffset] &&
         frame[OperationOffset] == request[OperationOffset];
}

void TDrvZOVSC::NoteAnswer(std::uint8_t address, const QByteArray& frame) {
  if (channelType_ != GprsChannel || answerLink_ < 0) return;
  if (AnswerFramePasses(frame, requestCopy_)) router_.Answered(answerLink_, address);
}

TDrvZOVSC::TSendEnd TDrvZOVSC::Probe(std::uint8_t address, const std::vector<std::int64_t>& ids) {
  const std::uint8_t data = gprs_probe::Data;
  const QByteArray frame = MakeRequestFrame(address, false, gprs_probe::Command, gprs_probe::Class,
                                            gprs_probe::Object, gprs_probe::Operation, &data, 1);
  const QByteArray wire = slip_.Encode(frame);
  bool asked = false;
  for (const std::int64_t id : ids) {
    const auto found = links_.find(id);
    if (found == links_.end()) continue;
    found->second.probe.clear();
    // A write that fails runs the socket's error and disconnect handlers at once, and they drop
    // the link: it is looked up again afterwards, never kept across the write.
    const bool written = WriteTo(found->second.socket, wire) == wire.size();
    const auto still = links_.find(id);
    if (still == links_.end()) continue;
    still->second.probing = written;
    asked = asked || written;
  }
  log_.WriteDump(QStringLiteral("--> Snd Адрес счетчика ") + QString::number(address) +
                     QStringLiteral(" Проверка подключений перед отправкой защищенного запроса"),
                 wire.constData(), wire.size());
  TWaitEnd end = TWaitEnd::Done;
  if (asked) {
    probing_ = true;
    end = RunWait(WaitFrame, Timeout);
    probing_ = false;
  }
  for (auto& [id, link] : links_) {
    QByteArray answer;
    QString error;
    if (link.probing || link.probe.isEmpty() || !slip_.Decode(link.probe, answer, error) ||
        !AnswerFramePasses(answer, frame))
      continue;
    router_.Answered(id, address);
    log_.WriteEntry(QStringLiteral("Счетчик с адресом ") + QString::number(address) +
                    QStringLiteral(" отвечает на подключении ") + PeerAddressText(*link.socket) +
                    QLatin1Char(':') + QString::number(link.socket->peerPort()));
  }
  for (auto& [id, link] : links_) {
    link.probing = false;
    link.probe.clear();
  }
  if (end == TWaitEnd::Cancelled) return TSendEnd::Cancelled;
  // Every meter left while they were asked.
  if (end == TWaitEnd::LineDropped) return TSendEnd::NotOpen;
  return TSendEnd::Sent;
}

TDrvZOVSC::TSendEnd TDrvZOVSC::SendGprs(const QByteArray& wire, std::uint8_t address, bool toAll, bool secret,
                                        bool raw) {
  TGprsRoute route = router_.Targets(address, secret, toAll);
  if (route.kind == TGprsRoute::TKind::Probe) {
    const TSendEnd asked = Probe(address, route.connections);
    if (asked != TSendEnd::Sent) return asked;
    route = router_.TargetsAfterProbe(address);
  }
  switch (route.kind) {
    case TGprsRoute::TKind::NoConnection:
      return TSendEnd::SocketFailed;
    case TGprsRoute::TKind::NoTarget:
      log_.WriteEntry(QStringLiteral("Ни одно подключение не ответило за адрес ") + QString::number(address) +
                      QStringLiteral(": защищенный запрос не отправлен"));
      return TSendEnd::NoTarget;
    default:
      break;
  }
  // A connection whose write fails has ended (its handlers dropped it) and cannot answer; the
  // request fails only when no connection took it.
  bool taken = false;
  for (const std::int64_t id : route.connections) {
    const auto found = links_.find(id);
    if (found == links_.end()) continue;
    const qint64 written = WriteTo(found->second.socket, wire);
    if (written >= 0 && (raw || written == wire.size())) taken = true;
  }
  return taken ? TSendEnd::Sent : TSendEnd::SocketFailed;
}
