// The update dialog with the stand-in client that the build places beside the program: against a
// real FTP server on a loopback address (Debian's python3-pyftpdlib, run by /usr/bin/python3), and
// with a fake curl that shows what the stand-in hands it.

#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/IntConnectKit.h"

namespace intconnectftptest {

namespace {

using namespace intconnecttest;

const QString StandIn =
    QFileInfo(QStringLiteral(ZOV_PROGRAM)).absolutePath() + QStringLiteral("/ZovFTPClient_Proxy.exe");
const QString ServerScript = QStringLiteral(ZOV_TEST_DATA "/../support/programs/ftp_server.py");
// Debian's interpreter: a python3 found earlier on PATH may be another one without the module.
const QString Python = QStringLiteral("/usr/bin/python3");
const QString Login = QStringLiteral("updater");
// A blank, a quote and a backslash: each must reach the server as it is.
const QString Password = QStringLiteral("s3cr3t pass\"w\\ord");
const QByteArray Page = "<html>update information</html>\n";

/// The server's FTP port 21 needs root unless the system lets everyone bind low ports.
bool MayBindPort21() {
  if (::geteuid() == 0) return true;
  QFile start(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
  return start.open(QIODevice::ReadOnly) && start.readAll().trimmed().toInt() <= 21;
}

/// Why the end-to-end run cannot happen here; empty when it can.
QString MissingPrerequisite() {
  if (!QFileInfo(StandIn).isExecutable())
    return QStringLiteral("the stand-in client is not built: ") + StandIn;
  if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
    return QStringLiteral("curl is not installed");
  QProcess probe;
  probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
  if (!probe.waitForFinished(Patience) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    return Python + QStringLiteral(" cannot import pyftpdlib (Debian package python3-pyftpdlib)");
  if (!MayBindPort21()) return QStringLiteral("the FTP port 21 cannot be bound without root");
  return QString();
}

/// The loopback FTP server serving one folder to Login with Password.
class TFtpServer {
 public:
  ~TFtpServer() { Stop(); }

  /// Starts it; with `hold`, a download waits until that file exists (see ftp_server.py).
  bool Start(const QString& folder, const QString& hold = QString()) {
    QStringList arguments = {ServerScript, Login, folder};
    if (!hold.isEmpty()) arguments << hold;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(Python, arguments);
    if (!process_.waitForStarted(Patience)) return false;
    process_.write(Password.toUtf8() + '\n');
    process_.closeWriteChannel();
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(Patience)) return false;
    Address = QString::fromLatin1(process_.readLine().trimmed());
    return !Address.isEmpty();
  }

  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(Patience);
  }

  QString Address;

 private:
  QProcess process_;
};

class ConnectServerFtp : public TConnectServerFixture {
 protected:
  void SetUp() override {
    const QString missing = MissingPrerequisite();
    if (!missing.isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << missing.toStdString();
      GTEST_SKIP() << "end-to-end FTP test skipped: " << missing.toStdString();
    }
    ASSERT_TRUE(InstallProgram(StandIn, ClientPath()));
    ASSERT_TRUE(QDir().mkpath(Served()));
    ASSERT_TRUE(WriteAll(Served() + QStringLiteral("/index2.html"), Page));
  }

  QString Served() const { return home_.File(QStringLiteral("served")); }
  QString Hold() const { return home_.File(QStringLiteral("hold")); }

  TIntConnect Parameters() const {
    TIntConnect record;
    record.SrvHost = server_.Address;
    record.SrvLog = Login;
    record.SrvPswd = Password;
    record.ProxHost = record.ProxLog = record.ProxPswd = QStringLiteral("NAN");
    return record;
  }

  /// The running client and its children (curl among them).
  QList<qint64> ClientProcesses() const {
    QList<qint64> processes = ProcessesWithCommandLine(ClientPath().toUtf8());
    for (qsizetype i = 0; i < processes.size(); ++i) processes += ChildrenOf(processes[i]);
    return processes;
  }

  /// Files in the folder other than the fetched one: half-written leftovers.
  static QStringList Leftovers(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("index2.html"));
    return names;
  }

  TFtpServer server_;
};

TEST_F(ConnectServerFtp, FetchesTheFileIntoTheChosenFolderWithNoPasswordOnAnyCommandLine) {
  ASSERT_TRUE(server_.Start(Served(), Hold()));
  QTemporaryDir chosen;
  ShowWith(Parameters());
  zovtest::Prompts().QueueFile(chosen.path());
  QTest::mouseClick(Dialog().Button3, Qt::LeftButton);

  QSignalSpy finished(&Dialog(), &TConnectServer::DownloadFinished);
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  QTest::mouseClick(Dialog().Button1, Qt::LeftButton);
  // The server holds the download: the client and curl are surely running now.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Hold() + QStringLiteral(".asked")); }, Patience));
  const QList<qint64> client = ClientProcesses();
  EXPECT_GE(client.size(), 2) << "the client and its curl";
  EXPECT_EQ(ProcessesWithCommandLine(Password.toUtf8()), QList<qint64>()) << "a password on a command line";
  for (const qint64 pid : client) {
    EXPECT_FALSE(ReadAll(QStringLiteral("/proc/%1/environ").arg(pid)).contains(Password.toUtf8())) << pid;
  }
  EXPECT_FALSE(QFile::exists(chosen.filePath(QStringLiteral("index2.html")))) << "saved before it arrived";

  ASSERT_TRUE(WriteAll(Hold(), "go"));
  ASSERT_TRUE(finished.wait(Patience));
  EXPECT_EQ(zovtest::Prompts().Boxes().back().text, Success);
  EXPECT_EQ(ReadAll(chosen.filePath(QStringLiteral("index2.html"))), Page);
  EXPECT_EQ(Leftovers(chosen.path()), QStringList());
}

TEST_F(ConnectServerFtp, AWrongPasswordOrAStoppedServerIsAConnectionError) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped server" : "wrong password");
    TFtpServer server;
    ASSERT_TRUE(server.Start(Served()));
    TIntConnect record = Parameters();
    record.SrvHost = server.Address;
    if (stopped)
      server.Stop();
    else
      record.SrvPswd = QStringLiteral("wrong password");
    ShowWith(record);
    EXPECT_EQ(Connect(), Failure);
    EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("index2.html"))));
    EXPECT_EQ(Leftovers(home_.Path()).filter(QStringLiteral("index2")), QStringList());
  }
}

TEST_F(ConnectServerFtp, CancelEndsAHangingClient) {
  ASSERT_TRUE(server_.Start(Served(), Hold()));
  ShowWith(Parameters());
  QSignalSpy finished(&Dialog(), &TConnectServer::DownloadFinished);
  QTest::mouseClick(Dialog().Button1, Qt::LeftButton);
  // The hold is never released: without Cancel the client would hang for minutes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Hold() + QStringLiteral(".asked")); }, Patience));
  const QList<qint64> client = ClientProcesses();
  ASSERT_FALSE(client.isEmpty());

  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  QTest::mouseClick(Dialog().Button2, Qt::LeftButton);
  ASSERT_TRUE(finished.wait(Patience));
  EXPECT_EQ(zovtest::Prompts().Boxes().back().text, Failure);
  for (const qint64 pid : client) {
    EXPECT_FALSE(ProcessAlive(pid)) << pid;
  }
  EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("index2.html"))));
  EXPECT_EQ(Leftovers(home_.Path()).filter(QStringLiteral("index2")), QStringList());
}

// ---- What the stand-in hands curl; no server needed. ----

/// PATH with a folder put first for the life of the object.
class TPathScope {
 public:
  explicit TPathScope(const QString& first) : old_(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(first) + ':' + old_);
  }
  ~TPathScope() { qputenv("PATH", old_); }
  TPathScope(const TPathScope&) = delete;
  TPathScope& operator=(const TPathScope&) = delete;

 private:
  QByteArray old_;
};

class StandInClient : public TConnectServerFixture {
 protected:
  void SetUp() override {
    if (!QFileInfo(StandIn).isExecutable()) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << "the stand-in client is not built";
      GTEST_SKIP() << "the stand-in client is not built: " << StandIn.toStdString();
    }
    ASSERT_TRUE(InstallProgram(StandIn, ClientPath()));
    // A curl that records its arguments and the config it reads, and fails as an unreachable server does.
    ASSERT_TRUE(QDir().mkpath(home_.File(QStringLiteral("bin"))));
    const QString script = QStringLiteral(
                               "#!/bin/bash\nprintf '%s\\0' \"$@\" > '%1/curl-args'\ncat > '%1/curl-config'\n"
                               "exit 7\n")
                               .arg(home_.Path());
    const QString curl = home_.File(QStringLiteral("bin/curl"));
    ASSERT_TRUE(WriteAll(curl, script.toUtf8()));
    ASSERT_TRUE(QFile::setPermissions(curl, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  }
};

TEST_F(StandInClient, CurlGetsTheServerProxyAndCredentialsInAQuotedConfigOnItsInput) {
  const struct {
    const char* name;
    bool proxy;
    QStringList lines;
  } cases[] = {
      {"no proxy",
       false,
       {R"(url = "ftp://ftp.example.org/index2.html")", R"(user = "user:s3cr3t pass\"w\\ord")"}},
      {"proxy",
       true,
       {R"(url = "ftp://ftp.example.org/index2.html")", R"(user = "user:s3cr3t pass\"w\\ord")",
        R"(proxy = "http://proxy.local:3128")", R"(proxy-user = "proxy user:p\"x\\y z")"}},
  };
  const TPathScope path(home_.File(QStringLiteral("bin")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TIntConnect record;
    record.SrvHost = QStringLiteral("ftp.example.org");
    record.SrvLog = QStringLiteral("user");
    record.SrvPswd = Password;
    record.ProxHost = c.proxy ? QStringLiteral("proxy.local") : QStringLiteral("NAN");
    record.ProxLog = c.proxy ? QStringLiteral("proxy user") : QStringLiteral("NAN");
    record.ProxPswd = c.proxy ? QStringLiteral("p\"x\\y z") : QStringLiteral("NAN");
    record.Proxport = 3128;
    ShowWith(record);
    EXPECT_EQ(Connect(), Failure);

    QStringList config = QString::fromUtf8(ReadAll(home_.File(QStringLiteral("curl-config")))).split(u'\n');
    config.removeAll(QString());
    ASSERT_FALSE(config.isEmpty());
    // The download goes to a hidden file beside the target, renamed only once complete.
    const QString output = config.takeLast();
    EXPECT_TRUE(
        output.startsWith(QStringLiteral("output = \"") + home_.Path() + QStringLiteral("/.index2.html.")))
        << output.toStdString();
    EXPECT_EQ(config, c.lines);

    const QList<QByteArray> arguments = ReadAll(home_.File(QStringLiteral("curl-args"))).split('\0');
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.first(), QByteArray("-q")) << "curl must not read a .curlrc";
    EXPECT_TRUE(arguments.contains("--config"));
    for (const QByteArray& argument : arguments) {
      EXPECT_FALSE(argument.contains("s3cr3t")) << argument.toStdString();
      EXPECT_FALSE(argument.contains("p\"x")) << argument.toStdString();
    }
    EXPECT_EQ(QDir(home_.Path()).entryList({QStringLiteral(".index2.html.*")}, QDir::Files | QDir::Hidden),
              QStringList())
        << "a failed run leaves its partial file behind";
  }
}

}  // namespace

}  // namespace intconnectftptest
