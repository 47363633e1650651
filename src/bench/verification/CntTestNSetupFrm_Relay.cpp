// The relay board on the local network: each switch is one Modbus TCP "write single coil" request on
// a connection of its own. The whole exchange holds the user-interface thread without handling events,
// so nothing can start a second switch meanwhile; every step has its own bound.
#include <QDeadlineTimer>
#include <QTcpSocket>

#include "bench/CntTestNSetupFrm.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

const TCntTestNSetupForm::TQ92RelayPattern TCntTestNSetupForm::Q92RelayPreset = {{
    {0, 1, 0, 0, 0, 0},  // output 3
    {0, 0, 0, 1, 0, 0},  // output 4
    {0, 0, 0, 0, 0, 1},  // output 5
    {0, 0, 1, 1, 0, 0},  // output 6
    {0, 0, 0, 0, 1, 1},  // output 7
}};

namespace {

constexpr int ConnectLimitMs = 3000;  // instead of the system's tens of seconds
constexpr int SettleMs = 500;         // the board needs this after a connect before it takes a request
constexpr int WriteLimitMs = 1000;
constexpr int AnswerLimitMs = 1000;
constexpr std::int32_t HighestOutput = 8;
constexpr qsizetype FrameSize = 12;
/// Transaction, protocol and length fields; the length counts the bytes after them.
constexpr qsizetype HeaderSize = 6;

QByteArray RelayFrame(std::int32_t output, bool on) {
  QByteArray frame(FrameSize, '\0');
  frame[0] = char(0x55);  // transaction identifier
  frame[1] = char(0x55);
  frame[5] = char(0x06);  // bytes that follow
  frame[6] = char(0x01);  // unit
  frame[7] = char(0x05);  // write single coil
  frame[9] = char(output);
  frame[10] = char(on ? 0xFF : 0x00);
  return frame;
}

enum class TRelayAnswer { Confirmed, Refused, None };

/// The board's answer to `request`: its echo confirms, anything else refuses (an exception, another
/// frame, the connection ended before a whole frame came), and nothing within the limit is no answer.
TRelayAnswer ReadRelayAnswer(QTcpSocket& socket, const QByteArray& request) {
  const QDeadlineTimer deadline(AnswerLimitMs);
  QByteArray answer;
  for (;;) {
    answer += socket.readAll();
    if (answer.size() >= HeaderSize) {
      const qsizetype whole =
          HeaderSize + ((qsizetype(std::uint8_t(answer[4])) << 8) | std::uint8_t(answer[5]));
      if (answer.size() >= whole) return answer == request ? TRelayAnswer::Confirmed : TRelayAnswer::Refused;
    }
    if (socket.state() != QAbstractSocket::ConnectedState) return TRelayAnswer::Refused;
    if (deadline.hasExpired()) return answer.isEmpty() ? TRelayAnswer::None : TRelayAnswer::Refused;
    if (!socket.waitForReadyRead(int(deadline.remainingTime()))) {
      answer += socket.readAll();
      if (socket.state() != QAbstractSocket::ConnectedState) return TRelayAnswer::Refused;
      return answer.isEmpty() ? TRelayAnswer::None : TRelayAnswer::Refused;
    }
  }
}

}  // namespace

void TCntTestNSetupForm::SwitchRelay(const QString& host, std::int32_t port, std::int32_t output, bool on) {
  // Host and port come from script lines: every switch says where it goes.
  AddLog(QStringLiteral("Реле ") + host + u':' + QString::number(port) + QStringLiteral(", выход ") +
             QString::number(output) + QStringLiteral(": ") +
             (on ? QStringLiteral("вкл") : QStringLiteral("выкл")),
         false, clWindowText);
  if (output < 0 || output > HighestOutput) {
    LogError(QStringLiteral("Недопустимый номер выхода реле: ") + QString::number(output), true);
    RelaySwitched = false;
    return;
  }

  // The socket lives for this switch only; a switch started from a box of this one keeps its own.
  QTcpSocket socket;
  QTcpSocket* const outer = RelaySocket;
  RelaySocket = &socket;
  if (ConnectRelaySocket(host, port)) {
    RelaySwitched = SendRelayFrame(output, on);
  } else {
    AddLog(QStringLiteral("Ошибка соединения сокета !!! Данные не переданы."), false, clWindowText);
    RelaySwitched = false;
  }
  if (socket.state() != QAbstractSocket::UnconnectedState) {
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.abort();
  }
  RelaySocket = outer;
}

bool TCntTestNSetupForm::ConnectRelaySocket(const QString& host, std::int32_t port) {
  // An empty host or a port that no board can have is not tried at all.
  bool connected = false;
  if (RelaySocket != nullptr && !host.isEmpty() && port >= 1 && port <= 65535) {
    RelaySocket->connectToHost(host, quint16(port));
    connected = RelaySocket->waitForConnected(ConnectLimitMs);
    if (!connected) RelaySocket->abort();
  }
  if (!connected) {
    const QString text = QStringLiteral("Не удается связаться с реле");
    LogError(text, true);
    Prompt().Warn(QStringLiteral("Предупреждение!"), text, this);
    return false;
  }
  Clock().Sleep(SettleMs);
  return true;
}

bool TCntTestNSetupForm::SendRelayFrame(std::int32_t output, bool on) {
  const QString notSent = QStringLiteral("Ошибка соединения с реле!!! Данные не переданы.");
  if (RelaySocket == nullptr || RelaySocket->state() != QAbstractSocket::ConnectedState) {
    AddLog(notSent, false, clWindowText);
    return false;
  }
  const QByteArray frame = RelayFrame(output, on);
  // Switched only when all 12 bytes went out in one piece.
  bool sent = RelaySocket->write(frame) == FrameSize;
  if (sent && RelaySocket->bytesToWrite() > 0)
    sent = RelaySocket->waitForBytesWritten(WriteLimitMs) && RelaySocket->bytesToWrite() == 0;
  if (!sent) {
    LogError(notSent, true);
    return false;
  }
  switch (ReadRelayAnswer(*RelaySocket, frame)) {
    case TRelayAnswer::Confirmed:
      return true;
    case TRelayAnswer::None:
      // Boards that never answer switch all the same.
      AddLog(QStringLiteral("Реле не ответило"), false, clWindowText);
      return true;
    case TRelayAnswer::Refused:
      break;
  }
  LogError(QStringLiteral("Реле не подтвердило переключение выхода ") + QString::number(output), true);
  return false;
}
