// zov-relay-board, the Modbus TCP relay board on libmodbus, as a child process of a test on loopback.
// Only the relay tests (bench/verification/Relay*.cpp) know the program's path.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace relayboardtest {

/// zov-relay-board as a child process, with the options given.
class TRelayBoard {
 public:
  explicit TRelayBoard(const QStringList& options = {}) {
    process_.start(QStringLiteral(ZOV_RELAY_BOARD), options);
    const QString first = NextLine();
    if (first.startsWith(QStringLiteral("PORT "))) port_ = first.mid(5).toInt();
  }
  ~TRelayBoard() {
    process_.terminate();
    process_.waitForFinished(10000);
  }
  std::int32_t Port() const { return port_; }
  /// The board's next report "COILS <states> CONNECTIONS <n>", or "" when none came in 10 s.
  QString NextLine() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(10000)) return {};
    return QString::fromLatin1(process_.readLine()).trimmed();
  }

 private:
  QProcess process_;
  std::int32_t port_ = 0;
};

}  // namespace relayboardtest
