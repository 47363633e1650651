#include "shell/IntConnect.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ApplicationTitle.h"
#include "platform/HandlerGuard.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"

TConnectServer* ConnectServer = nullptr;

namespace {

QLabel* ConnectLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLineEdit* ConnectEdit(const char* name, QWidget* parent, bool password = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QPushButton* ConnectButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

/// The program's folder with its trailing separator.
QString ProgramFolderWithSeparator() {
  return ProgramFolder() + u'/';
}

}  // namespace

TConnectServer::TConnectServer(QWidget* parent)
    : QDialog(parent),
      GroupBox1(new QGroupBox(QStringLiteral("Параметры сервера"), this)),
      Label1(ConnectLabel("Label1", "Хост:", GroupBox1)),
      SrvHost(ConnectEdit("SrvHost", GroupBox1)),
      Label2(ConnectLabel("Label2", "Логин:", GroupBox1)),
      SrvLog(ConnectEdit("SrvLog", GroupBox1)),
      Label3(ConnectLabel("Label3", "Пароль:", GroupBox1)),
      SrvPSWD(ConnectEdit("SrvPSWD", GroupBox1, true)),
      UseProxy(new QCheckBox(QStringLiteral("Использовать параметры прокси"), this)),
      GroupBoxPrPRM(new QGroupBox(QStringLiteral("Параметры прокси"), this)),
      Label6(ConnectLabel("Label6", "Хост:", GroupBoxPrPRM)),
      ProxyHost(ConnectEdit("ProxyHost", GroupBoxPrPRM)),
      Label5(ConnectLabel("Label5", "Логин:", GroupBoxPrPRM)),
      ProxyLog(ConnectEdit("ProxyLog", GroupBoxPrPRM)),
      Label4(ConnectLabel("Label4", "Пароль:", GroupBoxPrPRM)),
      ProxyPswd(ConnectEdit("ProxyPswd", GroupBoxPrPRM, true)),
      Label7(ConnectLabel("Label7", "Порт:", GroupBoxPrPRM)),
      ProxyPort(ConnectEdit("ProxyPort", GroupBoxPrPRM)),
      Label9(ConnectLabel("Label9", "Копируемый файл:", GroupBoxPrPRM)),
      FTPCTLG(ConnectLabel("FTPCTLG", "", GroupBoxPrPRM)),
      Label8(ConnectLabel("Label8", "Каталог сохранения:", this)),
      LCtlg(ConnectLabel("LCtlg", "", this)),
      Button3(ConnectButton("Button3", "...", this)),
      Button1(ConnectButton("Button1", "Соединится", this)),
      Button2(ConnectButton("Button2", "Отмена", this)),
      Remmemb(new QCheckBox(QStringLiteral("Запомнить параметы соединения"), this)),
      Launcher(new TProcessLauncher(this)) {
  setObjectName(QStringLiteral("ConnectServer"));
  setWindowTitle(QStringLiteral("Соединение с сервером"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  UseProxy->setObjectName(QStringLiteral("UseProxy"));
  GroupBoxPrPRM->setObjectName(QStringLiteral("GroupBoxPrPRM"));
  Remmemb->setObjectName(QStringLiteral("Remmemb"));
  Remmemb->setChecked(false);
  // Both folder texts can be long paths; they are shown, never edited.
  LCtlg->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FTPCTLG->setTextFormat(Qt::PlainText);
  LCtlg->setTextFormat(Qt::PlainText);
  Label1->setBuddy(SrvHost);
  Label2->setBuddy(SrvLog);
  Label3->setBuddy(SrvPSWD);
  Label6->setBuddy(ProxyHost);
  Label5->setBuddy(ProxyLog);
  Label4->setBuddy(ProxyPswd);
  Label7->setBuddy(ProxyPort);

  auto* server = new QGridLayout(GroupBox1);
  server->addWidget(Label1, 0, 0);
  server->addWidget(SrvHost, 0, 1);
  server->addWidget(Label2, 1, 0);
  server->addWidget(SrvLog, 1, 1);
  server->addWidget(Label3, 2, 0);
  server->addWidget(SrvPSWD, 2, 1);
  server->setRowStretch(3, 1);

  auto* proxy = new QGridLayout(GroupBoxPrPRM);
  proxy->addWidget(Label6, 0, 0);
  proxy->addWidget(ProxyHost, 0, 1);
  proxy->addWidget(Label7, 0, 2);
  proxy->addWidget(ProxyPort, 0, 3);
  proxy->addWidget(Label5, 1, 0);
  proxy->addWidget(ProxyLog, 1, 1);
  proxy->addWidget(Label4, 2, 0);
  proxy->addWidget(ProxyPswd, 2, 1);
  proxy->addWidget(Label9, 3, 0);
  proxy->addWidget(FTPCTLG, 3, 1, 1, 3);
  proxy->setColumnStretch(1, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(GroupBox1);
  left->addWidget(UseProxy);
  auto* groups = new QHBoxLayout;
  groups->addLayout(left, 1);
  groups->addWidget(GroupBoxPrPRM, 1);

  auto* folder = new QHBoxLayout;
  folder->addWidget(Label8);
  folder->addWidget(LCtlg, 1);
  folder->addWidget(Button3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Remmemb);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(folder);
  layout->addLayout(buttons);
  const QSize designed(779, 258);
  setFixedSize(sizeHint().expandedTo(designed));

  GuardedConnect(Button1, &QPushButton::clicked, this, &TConnectServer::Button1Click);
  GuardedConnect(Button2, &QPushButton::clicked, this, &TConnectServer::Button2Click);
  GuardedConnect(Button3, &QPushButton::clicked, this, &TConnectServer::Button3Click);
  GuardedConnect(UseProxy, &QCheckBox::toggled, this, &TConnectServer::UseProxyClick);
  GuardedConnect(Launcher, &TProcessLauncher::finished, this, &TConnectServer::FtpClientFinished);

  auto create = [this] { FormCreate(); };
  RunGuarded(create);
}

TConnectServer::~TConnectServer() = default;

bool TConnectServer::IsDownloading() const {
  return Launcher->IsRunning();
}

TIntConnect& TConnectServer::MainRecord() {
  return MainForm ? MainForm->IntConnect : Unattached;
}

void TConnectServer::FormCreate() {
  FormActivate();
}

void TConnectServer::FormActivate() {
  TIntConnectLocal = MainRecord();
  if (TIntConnectLocal.SrvCtlg.isEmpty()) TIntConnectLocal.SrvCtlg = QString::fromLatin1(FtpRemoteFile);
  SaveFolder = ProgramFolderWithSeparator();
  ShowSettings();
}

void TConnectServer::ShowSettings() {
  const TIntConnect& w = TIntConnectLocal;
  UseProxy->setChecked(w.ProxHost != NoProxy || w.ProxLog != NoProxy || w.ProxPswd != NoProxy);
  EnableProxyControls(UseProxy->isChecked());
  ProxyHost->setText(w.ProxHost);
  ProxyLog->setText(w.ProxLog);
  ProxyPswd->setText(w.ProxPswd);
  ProxyPort->setText(QString::number(w.Proxport));
  SrvHost->setText(w.SrvHost);
  SrvLog->setText(w.SrvLog);
  SrvPSWD->setText(w.SrvPswd);
  FTPCTLG->setText(w.SrvCtlg);
  LCtlg->setText(SaveFolder);
}

void TConnectServer::EnableProxyControls(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{ProxyHost, ProxyLog, ProxyPswd, ProxyPort, Label4,
                                                          Label5, Label6, Label7, GroupBoxPrPRM})
    control->setEnabled(enabled);
}

void TConnectServer::UseProxyClick() {
  EnableProxyControls(UseProxy->isChecked());
}

QString TConnectServer::ChooseSaveFolder() {
  const QString chosen =
      Prompt().ChooseFolder(QStringLiteral("Выберите каталог для сохранения"), QString(), this);
  return chosen.isEmpty() ? ProgramFolderWithSeparator() : chosen;
}

void TConnectServer::Button3Click() {
  SaveFolder = ChooseSaveFolder();
  ShowSettings();
}

void TConnectServer::Button1Click() {
  if (IsDownloading()) return;
  TIntConnect& w = TIntConnectLocal;
  w.ProxHost = ProxyHost->text();
  w.ProxLog = ProxyLog->text();
  w.ProxPswd = ProxyPswd->text();
  // Converted also without a proxy: a text that is no whole number stops everything here.
  w.Proxport = StrToInt(ProxyPort->text());
  w.SrvHost = SrvHost->text();
  w.SrvLog = SrvLog->text();
  w.SrvPswd = SrvPSWD->text();
  w.SrvCtlg = FTPCTLG->text();
  if (Remmemb->isChecked()) {
    MainRecord() = w;
    ShowSettings();
  }
  const TFtpCommandLine line = FtpCommandLine(w, UseProxy->isChecked(), SaveFolder);
  const QString problem = CheckFtpCommandLine(line);
  if (!problem.isEmpty()) {
    Prompt().Warn(windowTitle(), problem, this);
    return;
  }
  RunFtpClient(line);
}

bool TConnectServer::RunFtpClient(const TFtpCommandLine& line) {
  if (IsDownloading()) return false;
  const TFtpClientCall call = FtpClientCall(line);
  TProcessRequest request;
  request.Program = call.Program;
  request.Arguments = call.Arguments;
  request.StandardInput = call.Secrets;
  request.TimeoutMs = ClientTimeLimitMs;
  request.TerminateGraceMs = ClientGraceMs;
  RunningLocalFile = line.LocalFile;
  RunningBefore = TFileStamp::Of(RunningLocalFile);
  if (!Launcher->Start(request)) return false;
  Button1->setEnabled(false);
  return true;
}

void TConnectServer::FtpClientFinished(const TProcessResult& result) {
  Button1->setEnabled(true);
  const bool succeeded = FtpRunSucceeded(result, RunningBefore, RunningLocalFile);
  Prompt().Plain(ApplicationTitle(),
                 succeeded ? QStringLiteral("Обновления получены и сохранены успешно.")
                           : QStringLiteral("Ошибка соединения!"),
                 this);
  emit DownloadFinished(succeeded);
}

void TConnectServer::Button2Click() {
  if (IsDownloading()) {
    Launcher->Cancel();
    return;
  }
  reject();
}

void TConnectServer::done(int result) {
  if (IsDownloading()) return;
  QDialog::done(result);
}

void TConnectServer::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    auto activate = [this] { FormActivate(); };
    RunGuarded(activate);
  }
  QDialog::showEvent(event);
}
