#pragma once
// The meter emulator program on a pseudo-terminal with its answers paced at a line speed, in its own
// process (its CPU is not the benchmark's), and the requests it has answered so far. One program may
// serve many lines (each with its own meters and thread), so that a benchmark of many channels
// watches one process instead of one per channel.

#include <signal.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "EmulatorLine.h"

class TPacedEmulator {
 public:
  TPacedEmulator() = default;
  /// Starts the program with "--pty --baud `baud`" (without pacing for 0) and `arguments` on `lines`
  /// pseudo-terminals (the application object must exist). Error() says what went wrong, or is null;
  /// DevicePath(i) is the pseudo-terminal line i answers on.
  void Start(int baud, const QStringList& arguments, int lines = 1) {
    QStringList options{QStringLiteral("--pty")};
    if (baud != 0) options << QStringLiteral("--baud") << QString::number(baud);
    if (lines != 1) options << QStringLiteral("--lines") << QString::number(lines);
    emulator_.start(EmulatorProgram(), options + arguments);
    if (!emulator_.waitForStarted(10000)) {
      error_ = "zov-meter-emulator did not start (set ZOV_METER_EMULATOR)";
      return;
    }
    for (int line = 0; line < lines; ++line) {
      paths_.push_back(QString::fromLocal8Bit(ReadLine()));
      if (!paths_.back().startsWith(QStringLiteral("/dev/"))) {
        error_ = "zov-meter-emulator printed no device path";
        return;
      }
    }
  }
  ~TPacedEmulator() {
    if (emulator_.state() == QProcess::NotRunning) return;
    emulator_.terminate();
    emulator_.waitForFinished(10000);
  }
  TPacedEmulator(const TPacedEmulator&) = delete;
  TPacedEmulator& operator=(const TPacedEmulator&) = delete;

  const char* Error() const { return error_; }
  /// Empty for a line the program did not name.
  QString DevicePath(int line = 0) const {
    return line >= 0 && static_cast<std::size_t>(line) < paths_.size() ? paths_[static_cast<std::size_t>(line)]
                                                                         : QString();
  }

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
  std::vector<QString> paths_;
  const char* error_ = nullptr;
};
