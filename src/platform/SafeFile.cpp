#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::mutex openerGuard;
std::function<int(const QString&)>& TempOpener() {
  static std::function<int(const QString&)> opener;
  return opener;
}

// strerror_r comes in a GNU and an XSI flavour; either gives a thread-safe text.
[[maybe_unused]] QString PickErrorText(int result, const char* buffer, int errorNumber) {
  return result == 0 ? QString::fromLocal8Bit(buffer) : QStringLiteral("error %1").arg(errorNumber);
}
[[maybe_unused]] QString PickErrorText(const char* result, const char*, int) {
  return QString::fromLocal8Bit(result);
}

QString SystemErrorText(int errorNumber) {
  char buffer[256] = {};
  return PickErrorText(strerror_r(errorNumber, buffer, sizeof buffer), buffer, errorNumber);
}

// Creates every missing folder of an absolute path; 0 or the errno of the step that failed
// (ENOTDIR when a part of the path is a file).
int MakeFolders(const QString& folder) {
  const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
  struct stat info;
  if (::stat(path.constData(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  for (qsizetype end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    const QByteArray part = path.left(end);
    if (::mkdir(part.constData(), 0777) == 0) continue;
    const int error = errno;
    if (error != EEXIST) return error;
    if (::stat(part.constData(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  }
  return 0;
}

// The permissions a new file gets from the process's umask, read without changing the umask
// (calling umask() to read it would race with other threads creating files).
mode_t NewFileMode() {
  mode_t mask = 022;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) mask = static_cast<mode_t>(value);
        break;
      }
    }
  }
  return 0666 & ~mask;
}

// The file actually written: a symbolic link is followed so that the link itself survives.
QString ResolveTarget(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) {
    const QString target = info.canonicalFilePath();
    if (!target.isEmpty()) return target;
  }
  return info.absoluteFilePath();
}

// The hidden temporary name beside a target: "." + the (cut) name + "." + six characters.
QByteArray TempPrefix(const QFileInfo& target) {
  return "." + QFile::encodeName(target.fileName()).left(200) + ".";
}

// Temporary files this process is writing now, by device and inode (however their path was
// spelt); another writer of the same target must not lose its file to the clean-up below.
using TFileId = std::pair<dev_t, ino_t>;
std::mutex liveGuard;
std::set<TFileId>& LiveTemps() {
  static std::set<TFileId> live;
  return live;
}

// Returns the id noted, for the matching NoteEnded.
std::optional<TFileId> NoteLive(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return std::nullopt;
  const TFileId id{status.st_dev, status.st_ino};
  std::lock_guard<std::mutex> lock(liveGuard);
  LiveTemps().insert(id);
  return id;
}

void NoteEnded(std::optional<TFileId>& id) {
  if (!id) return;
  std::lock_guard<std::mutex> lock(liveGuard);
  LiveTemps().erase(*id);
  id.reset();
}

bool IsTempSuffix(const QByteArray& suffix) {
  if (suffix.size() != 6) return false;
  for (const char c : suffix)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// A crash between creating the temporary file and renaming it leaves the file behind. Once the
// target was written, such files of the same target are removed: only regular files named
// exactly as this writer names them, and none that a writer in this process still holds.
void RemoveStaleTemps(const QString& target) {
  const QFileInfo info(target);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const QByteArray prefix = TempPrefix(info);
  DIR* dir = ::opendir(folder.constData());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (!name.startsWith(prefix) || !IsTempSuffix(name.mid(prefix.size()))) continue;
    const QByteArray path = folder + "/" + name;
    struct stat status;
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    std::lock_guard<std::mutex> lock(liveGuard);
    if (LiveTemps().count({status.st_dev, status.st_ino}) == 0) ::unlink(path.constData());
  }
  ::closedir(dir);
}

}  // namespace

TSafeFile::TSafeFile(const QString& path) : path_(path) {}

TSafeFile::~TSafeFile() { Discard(); }

bool TSafeFile::Fail(const QString& what, int errorNumber) {
  error_ = errorNumber != 0 ? QStringLiteral("%1: %2").arg(what, SystemErrorText(errorNumber)) : what;
  failed_ = true;
  return false;
}

void TSafeFile::CloseAndRemoveTemp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.isEmpty()) ::unlink(QFile::encodeName(tempPath_).constData());
  NoteEnded(liveId_);
  tempPath_.clear();
}

bool TSafeFile::Open() {
  Discard();
  failed_ = false;
  error_.clear();
  if (path_.isEmpty()) return Fail(QStringLiteral("No file name given"), 0);
  const QString target = ResolveTarget(path_);
  const QFileInfo targetInfo(target);

  std::function<int(const QString&)> opener;
  {
    std::lock_guard<std::mutex> lock(openerGuard);
    opener = TempOpener();
  }
  if (opener) {
    fd_ = opener(target);
    if (fd_ < 0) {
      const int error = errno;
      return Fail(QStringLiteral("Cannot create a temporary file for \"%1\"").arg(path_), error);
    }
    // A regular file from the seam stands for the temporary file; anything else (a device) is
    // only written to and never renamed or removed.
    struct stat info;
    char link[4096];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    const ssize_t length = ::readlink(self.constData(), link, sizeof link - 1);
    if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && length > 0)
      tempPath_ = QFile::decodeName(QByteArray(link, length));
    return true;
  }

  const int folderError = MakeFolders(targetInfo.absolutePath());
  if (folderError != 0)
    return Fail(QStringLiteral("Cannot create the folder of \"%1\"").arg(path_), folderError);

  // Hidden temporary name beside the target; the name is cut so that it stays within NAME_MAX.
  QByteArray pattern =
      QFile::encodeName(targetInfo.absolutePath()) + "/" + TempPrefix(targetInfo) + "XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    return Fail(QStringLiteral("Cannot create a temporary file beside \"%1\"").arg(path_), error);
  }
  tempPath_ = QFile::decodeName(pattern);
  liveId_ = NoteLive(fd_);

  // mkstemp makes the file private; give it the old file's permissions or those of a new file.
  struct stat old;
  const QByteArray targetName = QFile::encodeName(target);
  const mode_t mode = ::stat(targetName.constData(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  if (::fchmod(fd_, mode) != 0) {
    const int error = errno;
    CloseAndRemoveTemp();
    return Fail(QStringLiteral("Cannot set the permissions of a temporary file beside \"%1\"").arg(path_),
                error);
  }
  return true;
}

bool TSafeFile::Write(const void* data, qint64 size) {
  if (fd_ < 0) return Fail(QStringLiteral("\"%1\" is not open for writing").arg(path_), 0);
  if (failed_) return false;
  if (size < 0) return Fail(QStringLiteral("Cannot write \"%1\": negative size").arg(path_), 0);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, p, static_cast<size_t>(size));
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      return Fail(QStringLiteral("Cannot write \"%1\"").arg(path_), error);
    }
    p += written;
    size -= written;
  }
  return true;
}

bool TSafeFile::Commit() {
  if (fd_ < 0) {
    if (!failed_) Fail(QStringLiteral("\"%1\" is not open for writing").arg(path_), 0);
    return false;
  }
  if (failed_) {
    // The reason of the failed write stays in error_.
    CloseAndRemoveTemp();
    return false;
  }
  // A descriptor that cannot be synchronised (a device from the test seam) reports EINVAL.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    const int error = errno;
    CloseAndRemoveTemp();
    return Fail(QStringLiteral("Cannot write \"%1\"").arg(path_), error);
  }
  const int closed = ::close(fd_);
  const int closeError = errno;
  fd_ = -1;
  if (closed != 0 && closeError != EINTR) {
    CloseAndRemoveTemp();
    return Fail(QStringLiteral("Cannot write \"%1\"").arg(path_), closeError);
  }
  if (tempPath_.isEmpty()) return Fail(QStringLiteral("\"%1\" was not written to a file").arg(path_), 0);

  const QString target = ResolveTarget(path_);
  if (::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(target).constData()) != 0) {
    const int error = errno;
    CloseAndRemoveTemp();
    return Fail(QStringLiteral("Cannot replace \"%1\"").arg(path_), error);
  }
  NoteEnded(liveId_);
  tempPath_.clear();
  RemoveStaleTemps(target);

  // Make the rename itself durable; a folder that cannot be synchronised changes nothing written.
  const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void TSafeFile::Discard() { CloseAndRemoveTemp(); }

bool TSafeFile::WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
  TSafeFile file(path);
  const bool ok = file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit();
  if (!ok && error) *error = file.ErrorText();
  return ok;
}

void TSafeFile::SetTempOpenerForTests(std::function<int(const QString& targetPath)> opener) {
  std::lock_guard<std::mutex> lock(openerGuard);
  TempOpener() = std::move(opener);
}
