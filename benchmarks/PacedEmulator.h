#pragma once
// The meter emulator program on a pseudo-terminal with its answers paced at a line speed, in its own
// process (its CPU is not the benchmark's), and the requests it has answered so far.

#include <signal.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <cstdint>

#include "EmulatorLine.h"

class TPacedEmulator {
 public:
  TPacedEmulator() = default;
  /// Starts the program with "--pty --baud `baud`" and `arguments` (the application object must
  /// exist). Error() says what went wrong, or is null; DevicePath() is the pseudo-terminal it
  /// answers on.
  void Start(int baud, const QStringList& arguments) {
    emulator_.start(EmulatorProgram(),
                    QStringList{QStringLiteral("--pty"), QStringLiteral("--baud"), QString::number(baud)} + arguments);
    if (!emulator_.waitForStarted(10000)) {
      error_ = "zov-meter-emulator did not start (set ZOV_METER_EMULATOR)";
      return;
    }
    path_ = QString::fromLocal8Bit(ReadLine());
    if (!path_.startsWith(QStringLiteral("/dev/"))) error_ = "zov-meter-emulator printed no device path";
  }
  ~TPacedEmulator() {
    if (emulator_.state() == QProcess::NotRunning) return;
    emulator_.terminate();
    emulator_.waitForFinished(10000);
  }
  TPacedEmulator(const TPacedEmulator&) = delete;
  TPacedEmulator& operator=(const TPacedEmulator&) = delete;

  const char* Error() const { return error_; }
  const QString& DevicePath() const { return path_; }

  /// The requests and request bytes since the program started (it prints them on SIGUSR1).
  bool Count(std::uint64_t& requests, std::uint64_t& bytes) {
    ::kill(static_cast<pid_t>(emulator_.processId()), SIGUSR1);
    const QList<QByteArray> words = ReadLine().split(' ');
    if (words.size() != 4 || words[0] != "requests") return false;
    requests = words[1].toULongLong();
    bytes = words[3].toULongLong();
    return true;
  }

 private:
  QByteArray ReadLine() {
    while (!emulator_.canReadLine())
      if (!emulator_.waitForReadyRead(10000)) return {};
    return emulator_.readLine().trimmed();
  }

  QProcess emulator_;
  QString path_;
  const char* error_ = nullptr;
};
