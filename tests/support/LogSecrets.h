#pragma once
// Looks for secrets (session, service and GPRS passwords, keys) in the program's log files: as
// plain text, and as a run of dumped bytes in the frame dumps, where they must show as "**".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zovtest {

/// The contents of the log files below `folder` (logs go to dated folders) whose names begin with
/// `name` (every file when it is empty), joined in path order.
QByteArray LogFilesText(const QString& folder, const QString& name);

/// Every dumped byte group ("XX" or "**") of the log, in order across line breaks.
QStringList DumpedByteGroups(const QByteArray& log);

/// The dumps of the log, each as its byte groups in order: a dump is a run of neighbouring dump lines.
QList<QStringList> DumpedFrames(const QByteArray& log);

/// The dumps of frames that show masked bytes ("**") but not their two check bytes: a check sum is
/// a function of the secret and narrows it down. A frame's check bytes are its last two groups
/// before its closing framing (a SLIP frame's C0, a converter line's CR): the two check bytes of a
/// SLIP or unwrapped frame, the last one's two characters in a converter's text.
QStringList FramesShowingCheckSums(const QByteArray& log);

/// The dump text of up to `length` neighbouring bytes from `at`: "55 7E 73".
QString HexRun(const QByteArray& bytes, int at, int length = 3);

/// What of each secret the log shows: the secret itself when it appears as text, and every run of
/// `runLength` of its neighbouring bytes found among the dumped bytes. Empty when nothing leaked.
QStringList LeakedSecrets(const QByteArray& log, const QList<QByteArray>& secrets, int runLength = 3);

/// Checks the two logs of a meter line below the program folder `home` (its "Log" folder): the
/// driver's "ZovSC" and the serial port's "CommDrv". Each must have been written, with masked bytes
/// ("**") among its dumps, none of the secrets in it (LeakedSecrets) and no frame with masked bytes
/// showing its check sum (FramesShowingCheckSums). `shown`, when given, is a
/// value that is not secret and went through the line: the dump of its first three bytes must be
/// found in each log, so that the dumps were really looked at.
void ExpectLineLogsKeepSecrets(const QString& home, const QList<QByteArray>& secrets,
                               const QByteArray& shown = {});

}  // namespace zovtest
