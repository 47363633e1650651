#pragma once
// The key files that switch the technological and reprogramming modes on, the caption marks of
// the modes, and what these checks ask of the system. A key file switches its mode on when its
// first line is, byte for byte, the mode's access code; the codes themselves come from
// ServiceAccess.h and never leave these comparisons.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

/// What the service-mode checks and the execution-code table ask of the system. Tests replace
/// single members: CI runs as root, where every file can be read and the administrator test holds.
struct TServiceModeSystem {
  /// The running program's file; its name gives the technological key file's name.
  std::function<QString()> ProgramFileName;
  /// True when the user runs the program as the computer's administrator.
  std::function<bool()> IsUserAnAdmin;
  /// Reads at most `limit` bytes from the start of the file into `bytes`; false with the reason
  /// in `error` when the file cannot be opened or read.
  std::function<bool(const QString& path, qint64 limit, QByteArray& bytes, QString& error)> ReadFile;

  /// The system's own answers: ProgramFileName(), geteuid() == 0, QFile.
  static TServiceModeSystem Default();
};

/// The technological mode's key file: the program folder, "/", and the program file's name with
/// its extension replaced by ".key" (appended when it has none).
QString TechnologicalKeyFileName(const QString& programFile);
/// The reprogramming mode's key file: "OstrelProg.key" in the program folder.
QString ReprogrammingKeyFileName();

/// The lines of a text split at CR LF, LF or CR, without the breaks. A final break ends the last
/// line and adds no empty one; an empty text has no lines.
QList<QByteArray> SplitLines(const QByteArray& bytes);

/// Whether the key file at `path` switches its mode on: its first line equals `code` (as
/// Windows-1251 bytes), nothing trimmed and letter case kept. No file, a folder in its place, an
/// empty file or another first line: false. A file that is there but cannot be read throws
/// std::runtime_error naming the file.
bool KeyFileHoldsCode(const TServiceModeSystem& system, const QString& path, const QString& code);

/// The caption with the technological mode's mark.
QString WithTechnologicalMark(const QString& caption);
/// The caption with the reprogramming mode's mark: inside the closing parenthesis of a mark
/// already there, otherwise a mark of its own.
QString WithReprogrammingMark(const QString& caption);
/// The caption with the administrator's mark.
QString WithAdministratorMark(const QString& caption);
