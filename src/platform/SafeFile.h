#pragma once
// Writes a file whole: the bytes go to a temporary file beside the target, which is flushed to
// disk and renamed over the target only on Commit. A crash, a full disk or a failed write never
// leaves a half-written file behind: readers see either the old file or the new one.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <sys/types.h>
#include <utility>

class TSafeFile {
public:
  explicit TSafeFile(const QString& path);
  /// Discards the temporary file when it was not committed.
  ~TSafeFile();
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;

  /// Creates the temporary file in the target's folder (creating missing folders).
  /// False with ErrorText() when it cannot.
  bool Open();
  /// Writes all bytes or returns false with ErrorText(); after a failure Commit refuses.
  bool Write(const void* data, qint64 size);
  /// Flushes, closes and renames the temporary file over the target. On failure the old file
  /// stays as it was, the temporary file is removed and ErrorText() says why.
  bool Commit();
  /// Drops the temporary file; the target is untouched.
  void Discard();
  /// The reason of the last failure, with the system's error text.
  QString ErrorText() const { return error_; }
  /// The target's path as given.
  QString FileName() const { return path_; }

  /// Open, Write and Commit in one call; false with the reason in *error.
  static bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

  /// Test seam: when set, Open() obtains the descriptor to write to from this function instead of
  /// creating a temporary file (a test passes one that opens "/dev/full" to act out a full disk).
  /// The function returns a descriptor or -1 with errno set; TSafeFile closes it. When it names a
  /// regular file, that file stands for the temporary file (renamed on Commit, removed otherwise);
  /// anything else is only written to. nullptr restores the normal way.
  static void SetTempOpenerForTests(std::function<int(const QString& targetPath)> opener);

private:
  bool Fail(const QString& what, int errorNumber);
  void CloseAndRemoveTemp();

  QString path_;
  QString tempPath_;  // empty when the descriptor came from the test seam
  int fd_ = -1;
  std::optional<std::pair<dev_t, ino_t>> liveId_;  // the temporary file while it is being written
  bool failed_ = false;
  QString error_;
};
