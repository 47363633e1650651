#pragma once
// The text log of a driver: time-stamped entries, plain lines and hex dumps of the bytes sent and
// received, in a file under the program's folder with a sub-folder per month and per day, and a
// new file from the first write after midnight. Logs are UTF-8: only people read them.
//
// A log is written from more than one thread (a serial driver writes from the user-interface
// thread and from its port thread) and the day switch replaces the file under one of them, so
// the log has its own lock: opening, closing, the day switch and every writer hold it, and each
// writer puts its whole entry into the file with one write, so entries never interleave.
//
// The steps in which the logs of the test benches differ (header entry, time-stamp line, the
// file name of the dated path, the lock of folder creation) are protected virtual hooks.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "comm/ByteTextUtils.h"
#include "comm/SyncObjects.h"
#include "platform/Clock.h"

class LogFile {
 public:
  /// name is relative to the program's folder and may use either separator ("Log\CommDrv.txt").
  explicit LogFile(const QString& name);
  virtual ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  /// Renames the log; ignored while it is open.
  void SetFileName(const QString& name);
  /// The configured full name (program folder + "/" + the given name).
  QString FileName() const;
  /// The channel (COM port number) that becomes part of the file name; -1 = none.
  void SetChannel(std::int32_t channel);
  std::int32_t Channel() const;

  /// True while a file is open.
  bool Active() const { return open_.load(std::memory_order_acquire); }
  /// Opens or closes the log; nothing when it already is in that state. A file that cannot be
  /// created leaves the log closed without a message.
  void SetActive(bool open);
  /// Told after each opening or closing by SetActive, on the calling thread, possibly with the log's
  /// lock held: it must not block. nullptr tells no one.
  void SetActiveWatcher(std::function<void()> watcher);
  /// The path of the file open now; empty while closed.
  QString CurrentPath() const;

  /// The path of the file for an opening now: <folder>/<yyyy mm>/<dd>/<name + time stamp [+ _chN] + ext>.
  QString MakeDatedPath();
  /// After midnight: closes the file and opens a new one under the new day's folders.
  void RotateIfNewDay();

  // Writers: each writes nothing while the log is closed, except WriteError.
  void WriteRaw(const void* bytes, std::int64_t count);
  void WriteCString(const char* text);
  void WriteNewLine();
  void WriteEntryEnd();
  /// text, "\r\n"
  void WriteLine(const QString& text);
  /// text, "\r\n\r\n"
  void WriteText(const QString& text);
  void WriteStdText(const std::string& text);
  void WriteTimeStamp();
  /// time-stamp line, text, "\r\n\r\n": the drivers' time-stamped entry
  void WriteEntry(const QString& text);
  void WriteStdEntry(const std::string& text);
  /// "XX " per byte, 30 to a line, lines joined by "\r\n", no line end after the last byte.
  void WriteHex(const void* bytes, std::int64_t count);
  /// The same with the bytes of the masked ranges shown as "**" (passwords, keys).
  void WriteHex(const void* bytes, std::int64_t count, const std::vector<TMaskRange>& masked);
  /// time-stamp line, caption, "\r\n", hex dump, "\r\n\r\n"
  void WriteDump(const QString& caption, const void* bytes, std::int64_t count);
  void WriteDump(const QString& caption, const void* bytes, std::int64_t count,
                 const std::vector<TMaskRange>& masked);
  /// The entry "Ошибка: " + text, also while the log is closed: a closed log is opened for this
  /// one entry and closed again.
  void WriteError(const QString& text);

 protected:
  /// Written first into every newly opened file.
  virtual void WriteHeaderEntry();
  /// The line that starts a time-stamped entry, for the time now.
  virtual QByteArray TimeStampLine(TDateTime now);
  /// The dated file name after the time stamp and channel went in; may add folders with "/".
  virtual QString AdjustDatedFileName(const QString& fileName) { return fileName; }
  /// The lock under which missing folders are created.
  virtual TCriticalSection& FolderCreationLock();

 private:
  void WriteBytes(const QByteArray& bytes);
  bool BeginWrite();  // open and switched to the right day; lock held
  void Emit(const QByteArray& bytes);
  void Emit(const char* bytes, std::int64_t count);
  void OpenFile();
  void CloseFile();
  static void AppendHex(QByteArray& out, const void* bytes, std::int64_t count,
                        const std::vector<TMaskRange>& masked);

  mutable std::recursive_mutex guard_;
  std::int32_t channel_ = -1;
  int handle_ = -1;
  QString name_;
  std::atomic<bool> open_{false};
  TDateTime nextDay_ = 0;
  std::int64_t lastCounter_ = 0;  // steady nanoseconds at the last time-stamp line or opening
  QString currentPath_;
  std::function<void()> activeWatcher_;  // under guard_
};
