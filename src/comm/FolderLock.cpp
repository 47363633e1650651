#include "comm/FolderLock.h"

#include <QDir>
#include <QString>

TBrellCriticalSection& FolderLock() {
  static TBrellCriticalSection lock;
  return lock;
}

bool ForceFolders(const QString& path, TCriticalSection& lock) {
  TSmartCrtlSection hold(&lock);
  return QDir().mkpath(path);
}
