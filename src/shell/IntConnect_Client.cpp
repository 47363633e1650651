// The outside update client's command line, the checks before it is started and the rule that
// says whether a run saved the file.

#include <sys/stat.h>

#include <QFileInfo>

#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "shell/IntConnect.h"

namespace {

const QString FromInput = QStringLiteral("-");

bool IsHostCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
         c == u'-';
}

/// A name or an IPv4 address in dotted form. A leading "-" or "." is no host name, and a leading
/// "-" could be taken for an option by a client that reads its arguments carelessly.
bool IsHostText(const QString& host) {
  if (host.isEmpty() || host.size() > 253 || host.front() == u'-' || host.front() == u'.') return false;
  for (const QChar c : host)
    if (!IsHostCharacter(c)) return false;
  return true;
}

/// Every text goes to the client on a line of its own or as one argument: a line break would
/// shift the passwords that follow.
bool HasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

QString FieldText(const char* label, const char* group) {
  return QStringLiteral("поля \"%1\" в группе \"%2\"")
      .arg(QString::fromUtf8(label), QString::fromUtf8(group));
}

QString BadHost(const char* group) {
  return QStringLiteral("Неверное значение ") + FieldText("Хост:", group) +
         QStringLiteral(": укажите имя хоста (латинские буквы, цифры, \".\" и \"-\") или его IP-адрес.");
}

QString BadText(const char* label, const char* group) {
  return QStringLiteral("Недопустимые символы в значении ") + FieldText(label, group) + QStringLiteral(".");
}

constexpr const char* ServerGroup = "Параметры сервера";
constexpr const char* ProxyGroup = "Параметры прокси";

}  // namespace

QString FtpClientProgram() {
  // Without ZOVCONF_HOME the client lies beside the executable, also when the program keeps its
  // files in the per-user folder because that folder cannot be written.
  const QString folder = qEnvironmentVariableIsEmpty("ZOVCONF_HOME")
                             ? QFileInfo(ProgramFileName()).absolutePath()
                             : ProgramFolder();
  return folder + u'/' + QString::fromLatin1(FtpClientName);
}

TFtpCommandLine FtpCommandLine(const TIntConnect& parameters, bool withProxy, const QString& saveFolder) {
  TFtpCommandLine line;
  line.WithProxy = withProxy;
  line.Program = FtpClientProgram();
  if (withProxy) {
    line.ProxyHost = parameters.ProxHost;
    line.ProxyLogin = parameters.ProxLog;
    line.ProxyPassword = parameters.ProxPswd;
    line.ProxyPort = QString::number(parameters.Proxport);
  } else {
    line.ProxyHost = line.ProxyLogin = line.ProxyPassword = NoProxy;
  }
  line.ServerHost = parameters.SrvHost;
  line.ServerLogin = parameters.SrvLog;
  line.ServerPassword = parameters.SrvPswd;
  line.Command = QStringLiteral("copy");
  line.LocalFile = saveFolder;
  if (!line.LocalFile.endsWith(u'/')) line.LocalFile += u'/';
  line.LocalFile += QString::fromLatin1(FtpRemoteFile);
  line.RemoteFile = QString::fromLatin1(FtpRemoteFile);
  return line;
}

TFtpClientCall FtpClientCall(const TFtpCommandLine& line) {
  TFtpClientCall call;
  call.Program = line.Program;
  call.Arguments = {line.ProxyHost,  line.ProxyLogin, line.WithProxy ? FromInput : line.ProxyPassword,
                    line.ProxyPort,  line.ServerHost, line.ServerLogin,
                    FromInput,       line.Command,    line.LocalFile,
                    line.RemoteFile, QString()};
  if (line.WithProxy) call.Secrets += line.ProxyPassword.toUtf8() + '\n';
  call.Secrets += line.ServerPassword.toUtf8() + '\n';
  return call;
}

QString CheckFtpCommandLine(const TFtpCommandLine& line) {
  if (line.WithProxy) {
    if (!IsHostText(line.ProxyHost)) return BadHost(ProxyGroup);
    if (HasControlCharacter(line.ProxyLogin)) return BadText("Логин:", ProxyGroup);
    if (HasControlCharacter(line.ProxyPassword)) return BadText("Пароль:", ProxyGroup);
    bool number = false;
    const int port = line.ProxyPort.toInt(&number);
    if (!number || port < 1 || port > 65535)
      return QStringLiteral("Неверное значение ") + FieldText("Порт:", ProxyGroup) +
             QStringLiteral(": допустимы числа от 1 до 65535.");
  }
  if (!IsHostText(line.ServerHost)) return BadHost(ServerGroup);
  if (HasControlCharacter(line.ServerLogin)) return BadText("Логин:", ServerGroup);
  if (HasControlCharacter(line.ServerPassword)) return BadText("Пароль:", ServerGroup);
  return QString();
}

TFileStamp TFileStamp::Of(const QString& path) {
  TFileStamp stamp;
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
  stamp.Exists = true;
  stamp.Device = info.st_dev;
  stamp.Inode = info.st_ino;
  stamp.Size = info.st_size;
  stamp.Modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  stamp.Changed = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
  return stamp;
}

bool FtpRunSucceeded(const TProcessResult& result, const TFileStamp& before, const QString& localFile) {
  if (!result.Succeeded()) return false;
  // A file left by an earlier run proves nothing about this one.
  const TFileStamp after = TFileStamp::Of(localFile);
  return after.Exists && after != before;
}
