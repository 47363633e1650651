// Kind 3, Ethernet: a TCP client connection to the meter's address and port, and the socket
// event handlers and error texts that kinds 3 and 4 share.
#include <QAbstractSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <array>
#include <exception>
#include <utility>

#include "driver/Drvzovsc.h"
#include "platform/HandlerGuard.h"
#include "platform/PumpingWait.h"

namespace {

/// The texts of the socket error kinds: general, send, receive, connect, disconnect, accept, lookup.
const std::array<QString, 7> ErrorKindTexts = {
    QStringLiteral("Общая ошибка"),
    QStringLiteral("Ошибка при записи"),
    QStringLiteral("Ошибка при чтении"),
    QStringLiteral("Принятый запрос на соединение не может быть выполнен"),
    QStringLiteral("Ошибка при закрытии соединения"),
    QStringLiteral("Ошибка при принятии клиентского запроса на соединение"),
    QStringLiteral("Ошибка при поиске серверного сокета"),
};

enum TErrorKind : int { General = 0, Send, Receive, Connect, Disconnect, Accept, Lookup, Unknown };

/// Every error Qt reports, with the kind whose text describes it.
constexpr std::pair<QAbstractSocket::SocketError, int> ErrorKindTable[] = {
    {QAbstractSocket::ConnectionRefusedError, Connect},
    {QAbstractSocket::RemoteHostClosedError, Disconnect},
    {QAbstractSocket::HostNotFoundError, Lookup},
    {QAbstractSocket::SocketAccessError, General},
    {QAbstractSocket::SocketResourceError, General},
    {QAbstractSocket::SocketTimeoutError, Connect},
    {QAbstractSocket::DatagramTooLargeError, Send},
    {QAbstractSocket::NetworkError, General},
    {QAbstractSocket::AddressInUseError, General},
    {QAbstractSocket::SocketAddressNotAvailableError, General},
    {QAbstractSocket::UnsupportedSocketOperationError, General},
    {QAbstractSocket::UnfinishedSocketOperationError, General},
    {QAbstractSocket::ProxyAuthenticationRequiredError, Connect},
    {QAbstractSocket::SslHandshakeFailedError, Connect},
    {QAbstractSocket::ProxyConnectionRefusedError, Connect},
    {QAbstractSocket::ProxyConnectionClosedError, Disconnect},
    {QAbstractSocket::ProxyConnectionTimeoutError, Connect},
    {QAbstractSocket::ProxyNotFoundError, Lookup},
    {QAbstractSocket::ProxyProtocolError, Connect},
    {QAbstractSocket::OperationError, Send},
    {QAbstractSocket::SslInternalError, Connect},
    {QAbstractSocket::SslInvalidUserDataError, Connect},
    {QAbstractSocket::TemporaryError, Receive},
    {QAbstractSocket::UnknownSocketError, Unknown},
};

}  // namespace

QString SocketErrorText(int kind) {
  if (kind < 0 || kind >= static_cast<int>(ErrorKindTexts.size()))
    return QStringLiteral("Неизвестная ошибка");
  return ErrorKindTexts[static_cast<std::size_t>(kind)];
}

int SocketErrorKind(int qtSocketError) {
  for (const auto& [error, kind] : ErrorKindTable)
    if (error == qtSocketError) return kind;
  return Unknown;
}

bool TDrvZOVSC::WaitOpening(const std::function<bool()>& done, std::int64_t timeoutMs) {
  cancel_ = false;
  TPumpingWait wait([this, &done] { return cancel_ || done(); });
  TPumpingWait* const outer = wait_;
  wait_ = &wait;
  const TPumpingWait::TResult result = wait.Run(std::max<std::int64_t>(timeoutMs, 0));
  wait_ = outer;
  if (result == TPumpingWait::TResult::Interrupted && !cancel_ && !done()) {
    log_.WriteEntry(TPumpingWait::InterruptedText());
    return false;
  }
  return !cancel_;
}

void TDrvZOVSC::MakeClientSocket() {
  ReleaseClientSocket();
  client_ = std::make_unique<QTcpSocket>();
  QTcpSocket* const socket = client_.get();
  GuardedConnect(socket, &QTcpSocket::connected, context_.get(), [this] {
    TSignalDepth depth(signalDepth_);
    OnClientSocketConnect();
    OnClientSocketWrite();
  });
  GuardedConnect(socket, &QTcpSocket::disconnected, context_.get(), [this] {
    TSignalDepth depth(signalDepth_);
    OnClientSocketDisconnect();
  });
  GuardedConnect(socket, &QTcpSocket::readyRead, context_.get(), [this] {
    TSignalDepth depth(signalDepth_);
    OnClientSocketRead();
  });
  GuardedConnect(socket, &QTcpSocket::errorOccurred, context_.get(),
                 [this, socket](QAbstractSocket::SocketError e) {
                   TSignalDepth depth(signalDepth_);
                   OnSocketError(socket, SocketErrorKind(e));
                 });
}

void TDrvZOVSC::ReleaseClientSocket() {
  if (!client_) return;
  QObject::disconnect(client_.get(), nullptr, context_.get(), nullptr);
  client_->abort();
  Bury(client_.release());
}

void TDrvZOVSC::SetEthernetActive(bool open) {
  if (open) {
    MakeClientSocket();
    log_.WriteEntry(QStringLiteral("Канал Ethernet. Адрес : ") + IPAddress + QStringLiteral(" Порт : ") +
                    QString::number(Port));
    socketEvent_ = false;
    client_->connectToHost(IPAddress, static_cast<quint16>(Port));
    // Bounded: a connect that never completes (a dead address) gives up with the meter connect wait.
    WaitOpening([this] { return socketEvent_; }, MeterConnectTimeout);
    if (client_->state() != QAbstractSocket::ConnectedState) client_->abort();
  } else if (client_) {
    socketEvent_ = false;
    client_->disconnectFromHost();
    if (client_->state() != QAbstractSocket::UnconnectedState)
      WaitOpening([this] { return socketEvent_ || client_->state() == QAbstractSocket::UnconnectedState; },
                  MeterConnectTimeout);
    client_->abort();
  }
  log_.WriteEntry(IsActive() ? QStringLiteral("Socket открыт") : QStringLiteral("Socket закрыт"));
}

void TDrvZOVSC::OnClientSocketConnect() {
  socketEvent_ = true;
  WakeWait();
}

void TDrvZOVSC::OnClientSocketDisconnect() {
  socketEvent_ = true;
  // The one connection is gone: a wait for its answer ends as a line drop at once.
  if (waitState_ == WaitFrame || waitState_ == WaitPause) lineDrop_ = true;
  Notify();
  WakeWait();
}

void TDrvZOVSC::OnClientSocketRead() {
  if (!client_) return;
  const QByteArray bytes = client_->readAll();
  if (!bytes.isEmpty())
    OnBytesReceived(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
}

void TDrvZOVSC::OnClientSocketWrite() {
  // The connection can carry data now; small requests must leave at once, not wait for more.
  log_.WriteEntry(QStringLiteral("Запись данных доступна (событие OnWrite())..."));
  try {
    if (client_) client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  } catch (const std::exception& e) {
    log_.WriteEntry(QStringLiteral("Исключение в OnWrite(): ") + QString::fromUtf8(e.what()));
  }
}

void TDrvZOVSC::OnSocketError(QTcpSocket* socket, int kind) {
  log_.WriteEntry(QStringLiteral("Socket error : ") + SocketErrorText(kind) + QStringLiteral(" : 0x") +
                  QStringLiteral("%1").arg(kind, 8, 16, QLatin1Char('0')).toUpper());
  socketEvent_ = true;
  // The failed connection is ended; its disconnect handler does the rest.
  if (socket != nullptr) socket->abort();
  WakeWait();
}
