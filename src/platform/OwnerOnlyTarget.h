#pragma once
// Private files (settings with passwords, meter data) are replaced by a safe writer that gives the
// new file the permissions of the one it replaces. Narrowing the old file first, or creating it
// empty and private when missing, means the new contents never exist with wider permissions.

#include <QString>

enum class TOwnerOnlyTarget {
  Ready,         ///< the file exists and is owner-only now
  Created,       ///< the file was missing and was created empty and owner-only; remove it on failure
  NarrowFailed,  ///< the file exists but its permissions could not be narrowed
  CreateFailed,  ///< the file is missing and could not be created (the folder's fault)
};

/// Makes `path` (or the file a link at it points to) owner-only before it is replaced. On the two
/// failures `*errorNumber`, when given, holds the system's error number.
TOwnerOnlyTarget PrepareOwnerOnlyTarget(const QString& path, int* errorNumber = nullptr);
