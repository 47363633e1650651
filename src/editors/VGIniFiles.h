#pragma once
// The configuration editor's profile store: the in-memory INI file, plus a listing of the sections
// whose names begin with a prefix.

#include <QStringList>

#include "platform/IniFile.h"

class TVGIniFiles : public TMemIniFile {
 public:
  using TMemIniFile::ReadSections;
  using TMemIniFile::TMemIniFile;
  /// The sections whose names begin with `prefix` (case ignored), in file order.
  void ReadSections(const QString& prefix, QStringList& sections) const;
};
