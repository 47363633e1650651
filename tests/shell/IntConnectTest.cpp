// The update dialog with a fake outside client that records its arguments, standard input and
// environment and then does what the test asked: writes the file or not, waits, ends with a chosen
// status, or ignores the request to stop.

#include <QTimer>
#include <csignal>

#include "platform/ProgramFolder.h"
#include "shell/IntConnectKit.h"

namespace intconnecttest {

namespace {

using namespace intconnecttest;

const QString FakeClient = QStringLiteral(ZOV_TEST_DATA "/../support/programs/FakeFtpClient.sh");

TIntConnect ServerOnly() {
  TIntConnect record;
  record.SrvHost = QStringLiteral("ftp.example.org");
  record.SrvLog = QStringLiteral("user");
  record.SrvPswd = QStringLiteral("server-secret-1");
  record.ProxHost = record.ProxLog = record.ProxPswd = QStringLiteral("NAN");
  record.Proxport = 3128;
  return record;
}

TIntConnect WithProxy() {
  TIntConnect record = ServerOnly();
  record.ProxHost = QStringLiteral("proxy.local");
  record.ProxLog = QStringLiteral("proxy user");
  record.ProxPswd = QStringLiteral("proxy-secret-2");
  return record;
}

class ConnectServerTest : public TConnectServerFixture {
 protected:
  QString Recorded(const char* name) const {
    return home_.File(QStringLiteral("record/") + QLatin1String(name));
  }

  /// Puts the fake client beside the program; `settings` are its lines of FakeFtpClient.conf.
  void InstallFake(const QString& settings) {
    ASSERT_TRUE(InstallProgram(FakeClient, ClientPath()));
    ASSERT_TRUE(QDir(home_.Path()).mkpath(QStringLiteral("record")));
    const QString conf = QStringLiteral("record='%1'\n").arg(home_.File(QStringLiteral("record"))) + settings;
    ASSERT_TRUE(WriteAll(home_.File(QStringLiteral("FakeFtpClient.conf")), conf.toUtf8()));
  }

  /// The client's $0 and arguments as it received them.
  QStringList RecordedArguments() const {
    QList<QByteArray> parts = ReadAll(Recorded("args")).split('\0');
    if (!parts.isEmpty()) parts.removeLast();  // after the last terminator
    QStringList arguments;
    for (const QByteArray& part : parts) arguments << QString::fromUtf8(part);
    return arguments;
  }

  qint64 RecordedPid() const { return ReadAll(Recorded("pid")).trimmed().toLongLong(); }

  /// Waits until the running client has written its records.
  bool WaitForClient() const {
    return QTest::qWaitFor([this] { return QFile::exists(Recorded("pid")); }, Patience);
  }
};

// ---- What the client is given. ----

TEST_F(ConnectServerTest, TheClientGetsTheFieldsAsArgumentsAndThePasswordsOnItsInputOnly) {
  const QString chosen = home_.File(QStringLiteral("выбранная папка"));
  ASSERT_TRUE(QDir().mkpath(chosen));
  TIntConnect blanks = ServerOnly();
  blanks.SrvLog = QStringLiteral("two words");
  blanks.SrvPswd = QStringLiteral("pass word \"q\" \\ $HOME пароль");
  blanks.SrvCtlg = QStringLiteral("update.zip");
  TIntConnect addresses = WithProxy();
  addresses.SrvHost = QStringLiteral("192.168.10.5");
  addresses.ProxHost = QStringLiteral("10.0.0.1");
  addresses.ProxLog = QString();
  addresses.Proxport = 8080;

  const QString programFolder = home_.Path() + u'/';
  const struct {
    const char* name;
    TIntConnect record;
    QString chosenFolder;  // empty: the program's folder
    QStringList arguments;
    QByteArray input;
  } cases[] = {
      {"no proxy",
       ServerOnly(),
       {},
       {"NAN", "NAN", "NAN", "", "ftp.example.org", "user", "-", "copy", programFolder + "index2.html",
        "index2.html", ""},
       "server-secret-1\n"},
      {"proxy",
       WithProxy(),
       {},
       {"proxy.local", "proxy user", "-", "3128", "ftp.example.org", "user", "-", "copy",
        programFolder + "index2.html", "index2.html", ""},
       "proxy-secret-2\nserver-secret-1\n"},
      {"blanks, quotes and a chosen folder without its separator",
       blanks,
       chosen,
       {"NAN", "NAN", "NAN", "", "ftp.example.org", "two words", "-", "copy", chosen + "/index2.html",
        "index2.html", ""},
       "pass word \"q\" \\ $HOME пароль\n"},
      {"addresses and an empty proxy login",
       addresses,
       {},
       {"10.0.0.1", "", "-", "8080", "192.168.10.5", "user", "-", "copy", programFolder + "index2.html",
        "index2.html", ""},
       "proxy-secret-2\nserver-secret-1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(home_.File(QStringLiteral("record"))).removeRecursively();
    InstallFake(QStringLiteral("write=1\n"));
    ShowWith(c.record);
    if (!c.chosenFolder.isEmpty()) {
      zovtest::Prompts().QueueFile(c.chosenFolder);
      QTest::mouseClick(Dialog().Button3, Qt::LeftButton);
    }
    const QString shownFile = c.record.SrvCtlg.isEmpty() ? QStringLiteral("index2.html") : c.record.SrvCtlg;
    EXPECT_EQ(Dialog().FTPCTLG->text(), shownFile);

    EXPECT_EQ(Connect(), Success);
    EXPECT_EQ(RecordedArguments(), QStringList{ClientPath()} + c.arguments);
    EXPECT_EQ(ReadAll(Recorded("stdin")), c.input);
    const QByteArray arguments = ReadAll(Recorded("args"));
    const QByteArray environment = ReadAll(Recorded("environ"));
    ASSERT_FALSE(environment.isEmpty());
    QStringList passwords = {c.record.SrvPswd};
    if (c.record.ProxPswd != QLatin1String("NAN")) passwords << c.record.ProxPswd;
    for (const QString& password : passwords) {
      EXPECT_FALSE(arguments.contains(password.toUtf8())) << password.toStdString();
      EXPECT_FALSE(environment.contains(password.toUtf8())) << password.toStdString();
    }
  }
}

// ---- Success only when the file was saved by this run. ----

TEST_F(ConnectServerTest, OnlyANormalExitWithTheFileSavedIsASuccess) {
  const struct {
    const char* name;
    const char* settings;  // nullptr: no client beside the program
    bool oldFile;          // a file of an earlier run lies there already
    bool executable;
    const QString& shown;
  } cases[] = {
      {"saved", "write=1\n", false, true, Success},
      {"saved over an old file", "write=1\n", true, true, Success},
      {"exit 0 without the file", "", false, true, Failure},
      {"exit 0 leaving an old file alone", "", true, true, Failure},
      {"exit 3 with the file", "write=1\nexit=3\n", false, true, Failure},
      {"no client", nullptr, false, true, Failure},
      {"a client that cannot be run", "write=1\n", false, false, Failure},
  };
  const QString target = home_.File(QStringLiteral("index2.html"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(target);
    QFile::remove(ClientPath());
    if (c.oldFile) {
      ASSERT_TRUE(WriteAll(target, "old"));
    }
    if (c.settings) InstallFake(QString::fromLatin1(c.settings));
    if (!c.executable) {
      ASSERT_TRUE(QFile::setPermissions(ClientPath(), QFileDevice::ReadOwner));
    }
    ShowWith(ServerOnly());
    EXPECT_EQ(Connect(), c.shown);
    EXPECT_TRUE(Dialog().isVisible()) << "the dialog stays open";
    EXPECT_TRUE(Dialog().Button1->isEnabled());
  }
}

// ---- A run that does not end by itself. ----

TEST_F(ConnectServerTest, CancelEndsTheClientAsAFailedRunAndTheDialogCannotBeClosedMeanwhile) {
  for (const bool ignoresTerm : {false, true}) {
    SCOPED_TRACE(ignoresTerm ? "client ignores the request to stop" : "client stops when asked");
    QDir(home_.File(QStringLiteral("record"))).removeRecursively();
    InstallFake(ignoresTerm ? QStringLiteral("write=1\nhang=600\nignore_term=1\n")
                            : QStringLiteral("write=1\nhang=600\n"));
    Dialog().ClientGraceMs = 200;
    ShowWith(ServerOnly());
    QSignalSpy finished(&Dialog(), &TConnectServer::DownloadFinished);
    QTest::mouseClick(Dialog().Button1, Qt::LeftButton);
    ASSERT_TRUE(WaitForClient());
    const qint64 pid = RecordedPid();
    ASSERT_TRUE(ProcessAlive(pid));
    EXPECT_TRUE(Dialog().IsDownloading());
    EXPECT_FALSE(Dialog().Button1->isEnabled());

    // The close box, Esc and reject are all refused while the client runs.
    Dialog().close();
    QTest::keyClick(&Dialog(), Qt::Key_Escape);
    Dialog().reject();
    EXPECT_TRUE(Dialog().isVisible());

    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    QTest::mouseClick(Dialog().Button2, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(Patience));
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_EQ(zovtest::Prompts().Boxes().back().text, Failure);
    EXPECT_FALSE(ProcessAlive(pid));
    // Cancel ended the run, not the dialog; now it closes.
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Dialog().Button1->isEnabled());
    QTest::mouseClick(Dialog().Button2, Qt::LeftButton);
    EXPECT_FALSE(Dialog().isVisible());
  }
}

TEST_F(ConnectServerTest, AClientThatRunsTooLongIsEndedAsFailed) {
  InstallFake(QStringLiteral("write=1\nhang=600\n"));
  Dialog().ClientTimeLimitMs = 300;
  ShowWith(ServerOnly());
  EXPECT_EQ(Connect(), Failure);
  // Found by its command line: it may have been ended before it wrote its records. A subshell the
  // fake forked for a pipeline shares that command line and may outlive it by a moment when the
  // stop came mid-pipeline; the hanging loop itself would never end, so waiting is still a test.
  const auto survivors = [this] {
    QList<qint64> alive;
    for (const qint64 pid : ProcessesWithCommandLine(ClientPath().toUtf8()))
      if (ProcessAlive(pid)) alive << pid;
    return alive;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return survivors().isEmpty(); }, Patience)) << survivors().size();
}

TEST_F(ConnectServerTest, TheEventLoopRunsWhileTheClientRuns) {
  // The client waits for a file that only a timer of this thread creates: a blocked thread would
  // leave it waiting and the run would never end with success.
  const QString release = home_.File(QStringLiteral("release"));
  InstallFake(QStringLiteral("write=1\nwait_for='%1'\n").arg(release));
  ShowWith(ServerOnly());
  int ticksWhileRunning = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (!Dialog().IsDownloading() || !QFile::exists(Recorded("pid"))) return;
    ++ticksWhileRunning;
    Dialog().repaint();
    WriteAll(release, "go");
  });
  ticker.start(10);
  EXPECT_EQ(Connect(), Success);
  EXPECT_GT(ticksWhileRunning, 0);
}

// ---- Checks before the start. ----

TEST_F(ConnectServerTest, ABadHostOrPortIsNamedAndNothingStarts) {
  const struct {
    const char* name;
    bool proxy;
    const char* serverHost;
    const char* proxyHost;
    const char* proxyPort;
    const char* named;  // expected in the warning; nullptr: no warning, the client starts
  } cases[] = {
      {"empty server host", false, "", "NAN", "0", "\"Хост:\" в группе \"Параметры сервера\""},
      {"host with a port", false, "ftp.example.org:21", "NAN", "0",
       "\"Хост:\" в группе \"Параметры сервера\""},
      {"host like an option", false, "-oProxyCommand=x", "NAN", "0",
       "\"Хост:\" в группе \"Параметры сервера\""},
      {"host with a blank", false, "ftp example", "NAN", "0", "\"Хост:\" в группе \"Параметры сервера\""},
      {"host not in Latin letters", false, "фтп.рф", "NAN", "0", "\"Хост:\" в группе \"Параметры сервера\""},
      {"empty proxy host", true, "ftp.example.org", "", "3128", "\"Хост:\" в группе \"Параметры прокси\""},
      {"proxy port 0", true, "ftp.example.org", "proxy.local", "0",
       "\"Порт:\" в группе \"Параметры прокси\""},
      {"proxy port 65536", true, "ftp.example.org", "proxy.local", "65536", "\"Порт:\""},
      {"proxy port -1", true, "ftp.example.org", "proxy.local", "-1", "\"Порт:\""},
      {"no proxy: its texts are not looked at", false, "ftp.example.org", "", "0", nullptr},
      {"largest port", true, "ftp.example.org", "proxy.local", "65535", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(home_.File(QStringLiteral("record"))).removeRecursively();
    InstallFake(QStringLiteral("write=1\n"));
    ShowWith(WithProxy());
    Dialog().UseProxy->setChecked(c.proxy);
    Dialog().SrvHost->setText(QString::fromUtf8(c.serverHost));
    Dialog().ProxyHost->setText(QString::fromUtf8(c.proxyHost));
    Dialog().ProxyPort->setText(QString::fromLatin1(c.proxyPort));
    if (!c.named) {
      EXPECT_EQ(Connect(), Success);
      continue;
    }
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    QTest::mouseClick(Dialog().Button1, Qt::LeftButton);
    ASSERT_FALSE(zovtest::Prompts().Boxes().empty());
    const zovtest::TPromptRecord box = zovtest::Prompts().Boxes().back();
    EXPECT_EQ(box.icon, TPromptIcon::Warning);
    EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.named))) << box.text.toStdString();
    EXPECT_FALSE(Dialog().IsDownloading());
    EXPECT_TRUE(Dialog().Button1->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(Recorded("args"))) << "the client was started";
  }
}

TEST(FtpCommandLineCheck, ALineBreakOrControlCharacterInALoginOrPasswordIsRefused) {
  const struct {
    const char* name;
    QString TFtpCommandLine::*field;
    const char* named;
  } cases[] = {
      {"server login", &TFtpCommandLine::ServerLogin, "\"Логин:\" в группе \"Параметры сервера\""},
      {"server password", &TFtpCommandLine::ServerPassword, "\"Пароль:\" в группе \"Параметры сервера\""},
      {"proxy login", &TFtpCommandLine::ProxyLogin, "\"Логин:\" в группе \"Параметры прокси\""},
      {"proxy password", &TFtpCommandLine::ProxyPassword, "\"Пароль:\" в группе \"Параметры прокси\""},
  };
  TIntConnect parameters = WithProxy();
  parameters.SrvPswd = QStringLiteral("a blank and \"quotes\" are fine");
  const TFtpCommandLine good = FtpCommandLine(parameters, true, QStringLiteral("/tmp"));
  EXPECT_EQ(CheckFtpCommandLine(good), QString());
  for (const auto& c : cases) {
    for (const char* bad : {"line\nbreak", "carriage\rreturn", "tab\there"}) {
      SCOPED_TRACE(std::string(c.name) + " / " + bad);
      TFtpCommandLine line = good;
      line.*c.field = QString::fromLatin1(bad);
      EXPECT_TRUE(CheckFtpCommandLine(line).contains(QString::fromUtf8(c.named)));
    }
  }
}

TEST_F(ConnectServerTest, APortThatIsNoNumberStopsBeforeAnythingIsWrittenBackOrStarted) {
  InstallFake(QStringLiteral("write=1\n"));
  ShowWith(ServerOnly());
  const TIntConnect before = Record();
  Dialog().Remmemb->setChecked(true);
  Dialog().SrvHost->setText(QStringLiteral("other.example.org"));
  Dialog().ProxyPort->setText(QStringLiteral("80a"));
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  QTest::mouseClick(Dialog().Button1, Qt::LeftButton);
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].icon, TPromptIcon::Error);
  EXPECT_TRUE(zovtest::Prompts().Boxes()[0].text.contains(QStringLiteral("80a")));
  EXPECT_EQ(Record().SrvHost, before.SrvHost);
  EXPECT_FALSE(Dialog().IsDownloading());
}

// ---- What the dialog shows. ----

TEST_F(ConnectServerTest, ShowingTakesTheRecordAndDerivesTheProxyChoice) {
  TIntConnect fresh;
  TIntConnect lowerCase = ServerOnly();
  lowerCase.ProxHost = QStringLiteral("nan");
  TIntConnect portOnly = ServerOnly();
  portOnly.Proxport = 8080;
  TIntConnect named = ServerOnly();
  named.SrvCtlg = QStringLiteral("update.zip");
  const struct {
    const char* name;
    TIntConnect record;
    bool proxy;
    const char* port;
    const char* shownFile;
  } cases[] = {
      {"fresh settings", fresh, true, "0", "index2.html"},
      {"all three NAN", ServerOnly(), false, "3128", "index2.html"},
      {"lower-case nan is a proxy value", lowerCase, true, "3128", "index2.html"},
      {"the port plays no part", portOnly, false, "8080", "index2.html"},
      {"another file name is shown", named, false, "3128", "update.zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWith(c.record);
    EXPECT_EQ(Dialog().UseProxy->isChecked(), c.proxy);
    for (QWidget* control : std::initializer_list<QWidget*>{
             Dialog().ProxyHost, Dialog().ProxyLog, Dialog().ProxyPswd, Dialog().ProxyPort, Dialog().Label4,
             Dialog().Label5, Dialog().Label6, Dialog().Label7, Dialog().GroupBoxPrPRM})
      EXPECT_EQ(control->isEnabled(), c.proxy) << control->objectName().toStdString();
    EXPECT_EQ(Dialog().ProxyHost->text(), c.record.ProxHost);
    EXPECT_EQ(Dialog().ProxyLog->text(), c.record.ProxLog);
    EXPECT_EQ(Dialog().ProxyPswd->text(), c.record.ProxPswd);
    EXPECT_EQ(Dialog().ProxyPort->text(), QLatin1String(c.port));
    EXPECT_EQ(Dialog().SrvHost->text(), c.record.SrvHost);
    EXPECT_EQ(Dialog().SrvLog->text(), c.record.SrvLog);
    EXPECT_EQ(Dialog().SrvPSWD->text(), c.record.SrvPswd);
    EXPECT_EQ(Dialog().FTPCTLG->text(), QLatin1String(c.shownFile));
    EXPECT_EQ(Dialog().LCtlg->text(), home_.Path() + u'/');
  }
  EXPECT_EQ(Dialog().SrvPSWD->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Dialog().ProxyPswd->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(Dialog().Remmemb->isChecked());
}

TEST_F(ConnectServerTest, TheProxyBoxOnlyEnablesTheProxyControls) {
  ShowWith(WithProxy());
  Dialog().ProxyHost->setText(QStringLiteral("typed.proxy"));
  QTest::mouseClick(Dialog().UseProxy, Qt::LeftButton);
  EXPECT_FALSE(Dialog().UseProxy->isChecked());
  EXPECT_FALSE(Dialog().ProxyHost->isEnabled());
  EXPECT_FALSE(Dialog().GroupBoxPrPRM->isEnabled());
  QTest::mouseClick(Dialog().UseProxy, Qt::LeftButton);
  EXPECT_TRUE(Dialog().ProxyHost->isEnabled());
  EXPECT_EQ(Dialog().ProxyHost->text(), QStringLiteral("typed.proxy"));
}

TEST_F(ConnectServerTest, RememberWritesTheWorkingCopyBackAndRederivesTheProxyChoice) {
  for (const bool remember : {true, false}) {
    SCOPED_TRACE(remember ? "remembered" : "not remembered");
    QDir(home_.File(QStringLiteral("record"))).removeRecursively();
    InstallFake(QStringLiteral("write=1\n"));
    TIntConnect record = WithProxy();
    record.Enbl = true;
    ShowWith(record);
    Dialog().Remmemb->setChecked(remember);
    // The user switches the proxy off but leaves its texts.
    Dialog().UseProxy->setChecked(false);
    Dialog().SrvHost->setText(QStringLiteral("new.example.org"));
    Dialog().SrvLog->setText(QStringLiteral("new user"));
    Dialog().SrvPSWD->setText(QStringLiteral("new-secret"));
    Dialog().ProxyPort->setText(QStringLiteral("8080"));
    EXPECT_EQ(Connect(), Success);

    const QStringList arguments = RecordedArguments();
    ASSERT_EQ(arguments.size(), 12);
    EXPECT_EQ(arguments[5], QStringLiteral("new.example.org"));
    if (remember) {
      EXPECT_TRUE(Record().Enbl);
      EXPECT_EQ(Record().SrvHost, QStringLiteral("new.example.org"));
      EXPECT_EQ(Record().SrvLog, QStringLiteral("new user"));
      EXPECT_EQ(Record().SrvPswd, QStringLiteral("new-secret"));
      EXPECT_EQ(Record().ProxHost, QStringLiteral("proxy.local"));
      EXPECT_EQ(Record().ProxLog, QStringLiteral("proxy user"));
      EXPECT_EQ(Record().ProxPswd, QStringLiteral("proxy-secret-2"));
      EXPECT_EQ(Record().Proxport, 8080);
      EXPECT_EQ(Record().SrvCtlg, QStringLiteral("index2.html"));
      // The refresh put the proxy choice back, so the proxy was used.
      EXPECT_TRUE(Dialog().UseProxy->isChecked());
      EXPECT_EQ(arguments[1], QStringLiteral("proxy.local"));
      EXPECT_EQ(arguments[4], QStringLiteral("8080"));
    } else {
      EXPECT_EQ(Record().SrvHost, QStringLiteral("ftp.example.org"));
      EXPECT_EQ(Record().Proxport, 3128);
      EXPECT_EQ(arguments[1], QStringLiteral("NAN"));
      EXPECT_EQ(arguments[4], QString());
    }
  }
}

TEST_F(ConnectServerTest, EveryShowingStartsFromTheRecordAndTheProgramFolder) {
  const QString chosen = home_.File(QStringLiteral("chosen"));
  ASSERT_TRUE(QDir().mkpath(chosen));
  ShowWith(ServerOnly());
  Dialog().SrvHost->setText(QStringLiteral("typed.example.org"));
  zovtest::Prompts().QueueFile(chosen);
  QTest::mouseClick(Dialog().Button3, Qt::LeftButton);
  // "..." refreshes every control from the working copy: the typed host is gone.
  EXPECT_EQ(Dialog().LCtlg->text(), chosen);
  EXPECT_EQ(Dialog().SrvHost->text(), QStringLiteral("ftp.example.org"));
  ASSERT_EQ(zovtest::Prompts().Records().back().caption, QStringLiteral("Выберите каталог для сохранения"));

  // A cancelled chooser does not keep the earlier choice.
  zovtest::Prompts().QueueFile(QString());
  QTest::mouseClick(Dialog().Button3, Qt::LeftButton);
  EXPECT_EQ(Dialog().LCtlg->text(), home_.Path() + u'/');

  zovtest::Prompts().QueueFile(chosen);
  QTest::mouseClick(Dialog().Button3, Qt::LeftButton);
  Dialog().SrvLog->setText(QStringLiteral("typed user"));
  Dialog().hide();
  Record().SrvLog = QStringLiteral("stored user");
  Dialog().show();
  EXPECT_EQ(Dialog().SrvLog->text(), QStringLiteral("stored user"));
  EXPECT_EQ(Dialog().LCtlg->text(), home_.Path() + u'/');
}

TEST_F(ConnectServerTest, BecomingActiveAgainDoesNotReplaceWhatWasTyped) {
  ShowWith(ServerOnly());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
  Dialog().SrvHost->setText(QStringLiteral("typed.example.org"));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, Patience));
  Dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog().isActiveWindow(); }, Patience));
  EXPECT_EQ(Dialog().SrvHost->text(), QStringLiteral("typed.example.org"));
}

TEST_F(ConnectServerTest, TheControlsCarryTheirNamesAndTexts) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"Label1", "Хост:"},
      {"Label2", "Логин:"},
      {"Label3", "Пароль:"},
      {"Label6", "Хост:"},
      {"Label5", "Логин:"},
      {"Label4", "Пароль:"},
      {"Label7", "Порт:"},
      {"Label9", "Копируемый файл:"},
      {"Label8", "Каталог сохранения:"},
      {"Button3", "..."},
      {"Button1", "Соединится"},
      {"Button2", "Отмена"},
      {"UseProxy", "Использовать параметры прокси"},
      {"Remmemb", "Запомнить параметы соединения"},
  };
  EXPECT_EQ(Dialog().objectName(), QStringLiteral("ConnectServer"));
  EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Соединение с сервером"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = Dialog().findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_NE(control, nullptr);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    EXPECT_EQ(text, QString::fromUtf8(c.text));
  }
  for (const char* name : {"GroupBox1", "GroupBoxPrPRM", "SrvHost", "SrvLog", "SrvPSWD", "ProxyHost",
                           "ProxyLog", "ProxyPswd", "ProxyPort", "FTPCTLG", "LCtlg"})
    EXPECT_NE(Dialog().findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

}  // namespace

}  // namespace intconnecttest
