#pragma once
// Looks for secrets (session, service and GPRS passwords, keys) in the program's log files: as
// plain text, and as a run of dumped bytes in the frame dumps, where they must show as "**".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zovtest {

/// The contents of the log files below `folder` (logs go to dated folders) whose names begin with
/// `name`, joined in path order.
QByteArray LogFilesText(const QString& folder, const QString& name);

/// Every dumped byte group ("XX" or "**") of the log, in order across line breaks.
QStringList DumpedByteGroups(const QByteArray& log);

/// The dump text of up to three neighbouring bytes from `at`: "55 7E 73".
QString HexRun(const QByteArray& bytes, int at);

/// What of each secret the log shows: the secret itself when it appears as text, and every run of
/// three of its neighbouring bytes found among the dumped bytes. Empty when nothing leaked.
QStringList LeakedSecrets(const QByteArray& log, const QList<QByteArray>& secrets);

}  // namespace zovtest
