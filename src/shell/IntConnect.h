#pragma once
// The modal dialog "Соединение с сервером": fetches the update information from the maker's FTP
// server through the outside client "ZovFTPClient_Proxy.exe" that lies beside the program. The
// dialog hands the client the server and proxy parameters and the file to fetch, and says whether
// the file arrived; it never reads, opens or runs that file.
//
// The client runs without blocking: while it runs the window keeps painting, "Соединится" is
// disabled, the dialog cannot be closed, "Отмена" ends the client and a client that takes longer
// than ClientTimeLimitMs is ended. Passwords reach the client on its standard input only: a command
// line or an environment can be read by any user of the machine.

#include <sys/types.h>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include "shell/SettingsRecords.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class TProcessLauncher;
struct TProcessResult;

/// The name of the outside client.
inline constexpr const char* FtpClientName = "ZovFTPClient_Proxy.exe";
/// The file fetched from the server and saved, whatever the dialog shows as the file to copy.
inline constexpr const char* FtpRemoteFile = "index2.html";

/// The texts 1 to 11 of the client's command line (the twelfth is always empty), real passwords
/// included; they are split into arguments and standard input by FtpClientCall.
struct TFtpCommandLine {
  bool WithProxy = false;
  QString Program;
  QString ProxyHost;
  QString ProxyLogin;
  QString ProxyPassword;
  QString ProxyPort;
  QString ServerHost;
  QString ServerLogin;
  QString ServerPassword;
  QString Command;
  QString LocalFile;
  QString RemoteFile;
};

/// How the client is started: the program, fields 2 to 12 as separate arguments with every
/// password field replaced by "-", and the real passwords for its standard input, one line each
/// in field order.
struct TFtpClientCall {
  QString Program;
  QStringList Arguments;
  QByteArray Secrets;
};

/// What stands for no proxy in each of the three proxy texts.
inline const QString NoProxy = QStringLiteral("NAN");

/// The client's absolute path: in ZOVCONF_HOME when that is set, else beside the executable.
QString FtpClientProgram();
/// The command line for the parameters: the proxy's texts or "NAN" and an empty port, the server's
/// texts, "copy", the save folder (a separator added when it has none at its end) + "index2.html".
TFtpCommandLine FtpCommandLine(const TIntConnect& parameters, bool withProxy, const QString& saveFolder);
TFtpClientCall FtpClientCall(const TFtpCommandLine& line);
/// Empty when the line may be handed to the client; otherwise the warning that names the bad field:
/// a host must be given and consist of Latin letters, digits, "." and "-" (an IPv4 address does),
/// the proxy port must lie in 1..65535 when a proxy is used, and no login or password may hold a
/// line break or another control character.
QString CheckFtpCommandLine(const TFtpCommandLine& line);

/// What identifies one version of a file on disk: a rewrite or a rename over it changes it.
struct TFileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  long long Size = 0;
  long long Modified = 0;  ///< ns
  long long Changed = 0;   ///< ns
  static TFileStamp Of(const QString& path);
  bool operator==(const TFileStamp&) const = default;
};

/// True when the run saved the file: it ended by itself with status 0 and a regular file now lies
/// at the path that was not there in this form before the start.
bool FtpRunSucceeded(const TProcessResult& result, const TFileStamp& before, const QString& localFile);

class TConnectServer : public QDialog {
  Q_OBJECT

 public:
  explicit TConnectServer(QWidget* parent = nullptr);
  ~TConnectServer() override;

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLineEdit* SrvHost;
  QLabel* Label2;
  QLineEdit* SrvLog;
  QLabel* Label3;
  QLineEdit* SrvPSWD;
  QCheckBox* UseProxy;
  QGroupBox* GroupBoxPrPRM;
  QLabel* Label6;
  QLineEdit* ProxyHost;
  QLabel* Label5;
  QLineEdit* ProxyLog;
  QLabel* Label4;
  QLineEdit* ProxyPswd;
  QLabel* Label7;
  QLineEdit* ProxyPort;
  QLabel* Label9;
  /// Shows the working SrvCtlg.
  QLabel* FTPCTLG;
  QLabel* Label8;
  /// Shows SaveFolder.
  QLabel* LCtlg;
  QPushButton* Button3;
  QPushButton* Button1;
  QPushButton* Button2;
  QCheckBox* Remmemb;

  /// The working copy of the main window's record.
  TIntConnect TIntConnectLocal;
  /// Where the fetched file is saved: the program's folder with its trailing separator on every
  /// showing, or the folder chosen with "...".
  QString SaveFolder;

  /// How long the client may run before it is ended as a failed run, ms.
  int ClientTimeLimitMs = 120000;
  /// How long the client is given to end when it is asked to, before it is killed, ms.
  int ClientGraceMs = 2000;

  /// Shows the dialog modally.
  int ShowModal() { return exec(); }
  /// A client started by "Соединится" is still running.
  bool IsDownloading() const;

  // ---- Handlers. ----
  /// Once at construction: the working copy from the main window's record.
  void FormCreate();
  /// Every time the dialog is shown: the working copy from the main window's record, the program's
  /// folder as the save folder, and the controls from both.
  void FormActivate();
  /// "Соединится": takes the texts into the working copy, writes it back when "Запомнить параметы
  /// соединения" is ticked, checks the hosts and the port, and starts the client.
  void Button1Click();
  /// "Отмена": ends a running client as a failed run; otherwise closes the dialog.
  void Button2Click();
  /// "...": chooses the save folder, then refreshes every control from the working copy.
  void Button3Click();
  void UseProxyClick();

  /// The working copy and the save folder into the controls.
  void ShowSettings();
  void EnableProxyControls(bool enabled);
  /// The folder the user chose, as the chooser gives it; the program's folder with its trailing
  /// separator when the user cancels.
  QString ChooseSaveFolder();
  /// Starts the client for the command line; false when one is still running. The outcome comes
  /// with DownloadFinished once it has been shown.
  bool RunFtpClient(const TFtpCommandLine& line);

  /// Refused while the client runs: the close box, Esc and "Отмена" all come here.
  void done(int result) override;

 signals:
  /// A run ended and its message box has been answered.
  void DownloadFinished(bool succeeded);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /// The main window's record, or the dialog's own while no main window exists.
  TIntConnect& MainRecord();
  void FtpClientFinished(const TProcessResult& result);

  TProcessLauncher* Launcher;
  TIntConnect Unattached;
  QString RunningLocalFile;
  TFileStamp RunningBefore;
};

/// The update dialog, created at start-up and alive until exit.
extern TConnectServer* ConnectServer;
