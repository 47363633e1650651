// A GSM settings read inside a session, with the driver log and the serial-port log at level 2,
// leaves neither the session password nor the GPRS password in either file, as text or as a run of
// dumped bytes, while both reached their destination.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "SchzovscCommKit.h"

namespace commtest {
namespace {

const QString SessionPassword = QStringLiteral("S^q~7}|k");

/// The log files below `folder` (logs go to dated folders) whose names begin with `name`, joined
/// in path order.
QByteArray LogOf(const QString& folder, const QString& name) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName().startsWith(name)) files << path;
  }
  files.sort();
  QByteArray text;
  for (const QString& path : files) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) text += file.readAll();
  }
  return text;
}

/// Every dumped byte ("XX" or "**") of the log, in order across line breaks, joined by spaces.
QString Dumps(const QByteArray& log) {
  static const QRegularExpression dumpLine(QStringLiteral("^\\s*((?:[0-9A-F]{2}|\\*\\*) ?)+$"));
  QStringList groups;
  for (const QString& line : QString::fromUtf8(log).split(QRegularExpression(QStringLiteral("[\r\n]+"))))
    if (dumpLine.match(line).hasMatch()) groups += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return groups.join(QLatin1Char(' '));
}

/// The dump text of three neighbouring bytes from `at`: "47 70 7E".
QString HexRun(const QByteArray& bytes, int at) {
  return QString::fromLatin1(bytes.mid(at, 3).toHex(' ').toUpper());
}

class GsmLogs : public TCommLine {
 protected:
  GsmLogs() : TCommLine({.logLevel = 2}) {}
};

TEST_F(GsmLogs, NeitherTheSessionNorTheGprsPasswordIsLogged) {
  line_.Meter([](TEmuMeterState& m) {
    FillGsmModule(m);
    const QByteArray password = SessionPassword.toLatin1();
    m.passwords[1] = TEmuBytes(password.begin(), password.end());
    m.passwords[1].resize(8, 0);
  });
  meter_.HasChannelParams = 1;
  meter_.FirmwareMajor = 1;
  meter_.Password = SessionPassword;
  meter_.AccessLevel = 1;
  ASSERT_EQ(meter_.OpenSessionQuiet(error_), 0) << error_.toStdString();
  ASSERT_TRUE(meter_.ReadGsmSettings(error_)) << error_.toStdString();
  ASSERT_EQ(meter_.CloseSessionQuiet(error_), 0) << error_.toStdString();
  EXPECT_EQ(meter_.GsmParams.InternetPassword, GprsPassword);
  line_.Close();

  const QString folder = line_.HomePath() + QStringLiteral("/Log");
  for (const char* name : {"ZovSC", "CommDrv"}) {
    SCOPED_TRACE(name);
    const QByteArray log = LogOf(folder, QString::fromLatin1(name));
    ASSERT_FALSE(log.isEmpty()) << "no log in " << folder.toStdString();
    const QString dumps = Dumps(log);
    EXPECT_TRUE(dumps.contains(QStringLiteral("**")));  // the secrets were dumped, masked
    // What is not secret is dumped and found: the GPRS login of the module's answer.
    EXPECT_TRUE(dumps.contains(HexRun(QByteArrayLiteral("gprs-user"), 0))) << dumps.left(400).toStdString();
    for (const QString& secret : {SessionPassword, GprsPassword}) {
      const QByteArray bytes = secret.toLatin1();
      EXPECT_FALSE(log.contains(bytes)) << bytes.toStdString();
      for (int at = 0; at + 3 <= bytes.size(); ++at)
        EXPECT_FALSE(dumps.contains(HexRun(bytes, at))) << HexRun(bytes, at).toStdString();
    }
  }
}

}  // namespace
}  // namespace commtest
