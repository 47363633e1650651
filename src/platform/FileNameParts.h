#pragma once
// Report and export file names are built from texts that come from a meter or a data file
// (factory number, serial, metering-point name). Such a text must never choose where a file goes:
// every meter-supplied part is cleaned, and the final path is checked against the folder the user
// chose before anything is written.

#include <QString>

/// The part with each of / \ : " ? * | < > and every control character replaced by "`"
/// (character code 96), so that it stays one name inside its folder.
QString CleanFileNamePart(const QString& part);

/// True when path lies strictly inside folder once both are resolved: "." and ".." are applied,
/// symbolic links of the parts that exist are followed, and parts that do not exist yet (a file
/// about to be written, a folder about to be made) are taken as written. Relative paths are taken
/// from the current folder. An empty folder or path is never a container.
bool IsInsideFolder(const QString& path, const QString& folder);
