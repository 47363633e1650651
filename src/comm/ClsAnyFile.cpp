#include "comm/ClsAnyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <mutex>
#include <utility>

#include "comm/ByteTextUtils.h"
#include "comm/FolderLock.h"
#include "platform/ProcessRecords.h"

namespace {

using TNewFileOpener = std::function<std::optional<int>(const QString&)>;

std::mutex newFileOpenerGuard;
TNewFileOpener& NewFileOpener() {
  static TNewFileOpener opener;
  return opener;
}

[[maybe_unused]] const bool newFileOpenerRecord = RegisterProcessRecord({
    "the file layer's opener of new files",
    TRecordSetter::System,
    [] {
      std::lock_guard<std::mutex> lock(newFileOpenerGuard);
      return !NewFileOpener();
    },
    [] { ClsAnyFile::SetNewFileOpenerForTests(nullptr); }});

/// The descriptor the test seam gives for a new file of this name; none for the normal way.
std::optional<int> NewFileFromSeam(const QString& name) {
  TNewFileOpener opener;
  {
    std::lock_guard<std::mutex> lock(newFileOpenerGuard);
    opener = NewFileOpener();
  }
  return opener ? opener(name) : std::nullopt;
}

const char* const openFailedText = "Не удалось открыть файл";
const char* const readFailedText = "Не удалось считать данные из файла";
// What the class library says when asked to create the folders of a name without a folder part.
const char* const noFolderText = "Невозможно создать каталог";
const char* const commitFailedText = "Не удалось записать файл";

bool dispositionMayCreate(std::uint32_t disposition) {
  return disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
}

}  // namespace

ClsAnyFile::ClsAnyFile(const QString& name) : name_(name) {}

ClsAnyFile::~ClsAnyFile() {
  CloseFile();
}

bool ClsAnyFile::SetOpen(bool open) {
  if (open == open_) return true;
  return open ? OpenFile() : CloseFile();
}

bool ClsAnyFile::FailOpen(const QString& text) {
  open_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  safe_.reset();
  GlobalError().Set(text, -1);
  return false;
}

bool ClsAnyFile::OpenFile() {
  open_ = true;
  canRead_ = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
  canWrite_ = (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
  truncating_ = written_ = writeFailed_ = false;
  replacementSize_ = 0;

  const qsizetype slash = name_.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return FailOpen(QString::fromUtf8(noFolderText));
  // Only an opening that may create the file creates its folders: a read of a missing file must
  // not leave empty folders behind.
  if (dispositionMayCreate(dwCreationDisposition))
    ForceFolders(name_.left(slash + 1), *FolderLock().Section());

  for (int attempt = 0; attempt < 2; ++attempt) {
    open_ = true;
    struct stat info;
    const bool exists = ::stat(QFile::encodeName(name_).constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return FailOpen(QString::fromUtf8(openFailedText));
    bool raced = false;
    switch (dwCreationDisposition) {
      case CREATE_NEW:
        if (exists) return FailOpen(QString::fromUtf8(openFailedText));
        return OpenInPlace(raced);
      case CREATE_ALWAYS:
        if (exists) return OpenReplacing(true);
        if (OpenInPlace(raced) || !raced) return open_;
        break;
      case OPEN_EXISTING:
        if (!exists) return FailOpen(QString::fromUtf8(openFailedText));
        return OpenReplacing(false);
      case OPEN_ALWAYS:
        if (exists) return OpenReplacing(false);
        if (OpenInPlace(raced) || !raced) return open_;
        break;
      case TRUNCATE_EXISTING:
        if (!exists || !canWrite_) return FailOpen(QString::fromUtf8(openFailedText));
        return OpenReplacing(true);
      default:
        return FailOpen(QString::fromUtf8(openFailedText));
    }
    // Another process created the file between the look and the creation: treat it as existing.
  }
  return FailOpen(QString::fromUtf8(openFailedText));
}

// A new file: written where it lies.
bool ClsAnyFile::OpenInPlace(bool& raced) {
  if (const std::optional<int> given = NewFileFromSeam(name_)) {
    fd_ = *given;
    return fd_ >= 0 || FailOpen(QString::fromUtf8(openFailedText));
  }
  const int mode = canRead_ && canWrite_ ? O_RDWR : (canWrite_ ? O_WRONLY : O_RDONLY);
  fd_ = ::open(QFile::encodeName(name_).constData(), mode | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
  raced = errno == EEXIST;
  if (raced) {
    open_ = false;
    return false;
  }
  return FailOpen(QString::fromUtf8(openFailedText));
}

// An existing file: read where it lies, replaced as a whole when written.
bool ClsAnyFile::OpenReplacing(bool truncating) {
  truncating_ = truncating;
  if (canRead_ && !truncating) {
    fd_ = ::open(QFile::encodeName(name_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return FailOpen(QString::fromUtf8(openFailedText));
  }
  if (canWrite_ || truncating) {
    // The system refuses a write-mode opening of a file it may not write; so do we, rather than
    // failing only at the rename.
    if (::access(QFile::encodeName(name_).constData(), W_OK) != 0)
      return FailOpen(QString::fromUtf8(openFailedText));
    safe_ = std::make_unique<TSafeFile>(name_);
    if (!safe_->Open()) return FailOpen(QString::fromUtf8(openFailedText));
  }
  return true;
}

bool ClsAnyFile::CloseFile() {
  if (!open_) return true;
  open_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  bool ok = true;
  if (safe_) {
    if (writeFailed_ || (!written_ && !truncating_)) {
      safe_->Discard();
    } else if (!safe_->Commit()) {
      GlobalError().Set(QString::fromUtf8(commitFailedText) + QStringLiteral(": ") + safe_->ErrorText(), -1);
      ok = false;
    }
    safe_.reset();
  }
  return ok;
}

bool ClsAnyFile::Write(const void* buffer, std::uint32_t count) {
  if (!open_ || buffer == nullptr || count == 0 || !canWrite_) return false;
  if (safe_) {
    if (writeFailed_) return false;
    if (!safe_->Write(buffer, count)) {
      writeFailed_ = true;
      return false;
    }
    written_ = true;
    replacementSize_ += count;
    return true;
  }
  const char* p = static_cast<const char*>(buffer);
  std::uint32_t left = count;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= std::uint32_t(n);
  }
  return true;
}

bool ClsAnyFile::Read(void* buffer, std::uint32_t count, std::uint32_t& read) {
  read = 0;
  if (count == 0) return true;
  // A file being emptied by this opening has nothing left to read.
  if (open_ && buffer != nullptr && canRead_ && safe_ && truncating_) return true;
  if (!open_ || buffer == nullptr || fd_ < 0 || !canRead_) {
    GlobalError().Set(QString::fromUtf8(readFailedText), -1);
    return false;
  }
  char* p = static_cast<char*>(buffer);
  while (read < count) {
    const ssize_t n = ::read(fd_, p + read, count - read);
    if (n < 0) {
      if (errno == EINTR) continue;
      GlobalError().Set(QString::fromUtf8(readFailedText), -1);
      return false;
    }
    if (n == 0) break;
    read += std::uint32_t(n);
  }
  return true;
}

bool ClsAnyFile::ReadExact(void* buffer, std::uint32_t count) {
  if (count == 0) return true;
  std::uint32_t read = 0;
  return Read(buffer, count, read) && read == count;
}

void ClsAnyFile::SetNewFileOpenerForTests(std::function<std::optional<int>(const QString& name)> opener) {
  std::lock_guard<std::mutex> lock(newFileOpenerGuard);
  NewFileOpener() = std::move(opener);
}

std::uint32_t ClsAnyFile::GetSize() const {
  if (!open_) return 0;
  if (safe_ && (written_ || truncating_)) return std::uint32_t(replacementSize_);
  struct stat info;
  const int result = fd_ >= 0 ? ::fstat(fd_, &info) : ::stat(QFile::encodeName(name_).constData(), &info);
  return result == 0 ? std::uint32_t(std::uint64_t(info.st_size)) : 0;
}
