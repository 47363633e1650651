#pragma once
// Where the program keeps the files that live "beside the program": settings, logs, profiles,
// templates. ZOVCONF_HOME replaces the executable's folder (tests run in a temporary folder);
// when the executable's folder cannot be written, a per-user folder is used instead.

#include <QString>

/// Full path of the running program file (/proc/self/exe before the application object exists).
QString ProgramFileName();
/// The folder of the program's files, without a trailing separator.
QString ProgramFolder();
/// True when ProgramFolder() is the per-user fallback because the executable's folder is read-only.
bool ProgramFolderIsFallback();
/// Turns a path written the Windows way ("Log\ZovSC.txt") into one with "/" separators.
QString ToLocalSeparators(const QString& path);
/// ProgramFolder() joined with a relative path written with either separator.
QString ProgramPath(const QString& relative);
