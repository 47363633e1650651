#pragma once
// The process-wide lock that serialises the creation of log and data folders, so that two
// threads creating the same missing folders at once do not trip over each other.

#include <QString>

#include "comm/SyncObjects.h"

/// Built on first use and kept until the program ends.
TBrellCriticalSection& FolderLock();

/// Creates every missing folder of path under the given lock; true when the folder exists after.
bool ForceFolders(const QString& path, TCriticalSection& lock);
