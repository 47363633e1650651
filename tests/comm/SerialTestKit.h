#pragma once
// What the serial-driver tests share: a pseudo-terminal peer with a COM number pointed at it,
// a collector of received chunks that pumps the event loop until enough has come, and readers
// of the log files a test produced. Every wait ends on its condition or after a generous limit.

#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ComPortMap.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

namespace commtest {

/// Hang check only: every wait of these tests ends on an event (bytes, a state another thread
/// changes); this limit only ends a test whose event never comes.
inline constexpr int waitLimitMs = 20000;

/// Spins (yielding) until pred holds; false after limitMs. For state that another thread changes
/// without telling anyone.
inline bool SpinUntil(const std::function<bool()>& pred, int limitMs = waitLimitMs) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

inline QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every file below folder, sorted by path.
inline QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

/// The text of every file below folder, in path order.
inline QByteArray AllText(const QString& folder) {
  QByteArray text;
  for (const QString& file : FilesBelow(folder)) text += ReadWholeFile(file);
  return text;
}

/// Collects what a driver's OnReceive delivers, and on which thread.
class TChunkCollector {
 public:
  template <class Driver>
  void Attach(Driver& driver) {
    driver.OnReceive = [this](Driver*, const std::uint8_t* data, std::int32_t count) { Take(data, count); };
  }

  /// Runs the event loop until at least count bytes have come; false after limitMs.
  bool WaitBytes(qsizetype count, int limitMs = waitLimitMs) {
    if (bytes.size() >= count) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    wanted_ = count;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    return bytes.size() >= count;
  }

  QByteArray bytes;
  std::vector<QByteArray> chunks;
  bool offUiThread = false;  // a chunk arrived on some other thread
  std::function<void(const QByteArray&)> onChunk;

 private:
  void Take(const std::uint8_t* data, std::int32_t count) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) offUiThread = true;
    const QByteArray chunk(reinterpret_cast<const char*>(data), count);
    chunks.push_back(chunk);
    bytes += chunk;
    if (onChunk) onChunk(chunk);
    if (loop_ && bytes.size() >= wanted_) loop_->quit();
  }

  QEventLoop* loop_ = nullptr;
  qsizetype wanted_ = 0;
};

/// A pseudo-terminal whose slave side COM number stands for, for the life of the object.
class TComPeer {
 public:
  explicit TComPeer(std::int32_t number) : number_(number) { SetComPortDevicePath(number, pty.SlavePath()); }
  ~TComPeer() { SetComPortDevicePath(number_, QString()); }
  TComPeer(const TComPeer&) = delete;
  TComPeer& operator=(const TComPeer&) = delete;

  zovtest::TPtyPair pty;

 private:
  std::int32_t number_;
};

/// Reads from fd whatever comes until the bytes read end with marker; what was read (without
/// the ending, when it never came) after limitMs.
inline QByteArray ReadUntilEndsWith(int fd, const QByteArray& marker, int limitMs = waitLimitMs) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  QByteArray got;
  while (!got.endsWith(marker)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, int(left.count())) <= 0 || !(entry.revents & POLLIN)) break;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, n);
  }
  return got;
}

/// Bytes 0, 1, 2 ... wrapping at 251, so that a lost, doubled or moved byte shows.
inline QByteArray Pattern(qsizetype size, int start = 0) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char((start + i) % 251);
  return bytes;
}

/// The hex groups of every dump whose caption starts with prefix, joined in order ("**" kept).
inline QStringList DumpedGroups(const QByteArray& log, const QByteArray& prefix) {
  QStringList groups;
  const QString text = QString::fromUtf8(log);
  const QString wanted = QString::fromUtf8(prefix);
  const QStringList entries = text.split(QStringLiteral("\r\n\r\n"));
  for (const QString& entry : entries) {
    const qsizetype at = entry.indexOf(wanted);
    if (at < 0) continue;
    const qsizetype body = entry.indexOf(QStringLiteral("\r\n"), at);
    if (body < 0) continue;
    for (const QString& line : entry.mid(body + 2).split(QStringLiteral("\r\n")))
      groups += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return groups;
}

}  // namespace commtest
