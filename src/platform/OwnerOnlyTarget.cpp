#include "platform/OwnerOnlyTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace {

constexpr mode_t OwnerOnly = 0600;

TOwnerOnlyTarget Failed(TOwnerOnlyTarget result, int* errorNumber) {
  if (errorNumber != nullptr) *errorNumber = errno;
  return result;
}

}  // namespace

TOwnerOnlyTarget PrepareOwnerOnlyTarget(const QString& path, int* errorNumber) {
  // stat, chmod and open all follow a link, so a link is handled as the file it points to.
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  if (::stat(name.constData(), &info) == 0) {
    if ((info.st_mode & 07777) == OwnerOnly || ::chmod(name.constData(), OwnerOnly) == 0)
      return TOwnerOnlyTarget::Ready;
    return Failed(TOwnerOnlyTarget::NarrowFailed, errorNumber);
  }
  if (errno != ENOENT) return Failed(TOwnerOnlyTarget::CreateFailed, errorNumber);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OwnerOnly);
  if (fd < 0) return Failed(TOwnerOnlyTarget::CreateFailed, errorNumber);
  ::fchmod(fd, OwnerOnly);  // the umask may have taken bits the owner needs
  ::close(fd);
  return TOwnerOnlyTarget::Created;
}
