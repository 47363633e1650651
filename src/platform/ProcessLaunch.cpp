#include "platform/ProcessLaunch.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <mutex>

TProcessLauncher::TProcessLauncher(QObject* parent) : QObject(parent) {}

TProcessLauncher::~TProcessLauncher() {
  if (!process_) return;
  process_->disconnect(this);
  process_->kill();
  // Reap the child so that it does not stay behind as a zombie.
  process_->waitForFinished(5000);
}

bool TProcessLauncher::Start(const TProcessRequest& request) {
  if (process_) return false;
  timedOut_ = cancelled_ = false;
  last_.reset();
  capture_ = request.CaptureOutput;
  input_ = request.StandardInput;
  graceMs_ = request.TerminateGraceMs;
  process_ = new QProcess(this);
  if (!capture_) {
    // Nobody reads them: a chatty program must not stall on a full pipe.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
  }
  if (!input_) process_->setStandardInputFile(QProcess::nullDevice());
  if (!request.WorkingDirectory.isEmpty()) process_->setWorkingDirectory(request.WorkingDirectory);
  if (request.Environment) process_->setProcessEnvironment(*request.Environment);
  connect(process_, &QProcess::started, this, &TProcessLauncher::onStarted);
  connect(process_, &QProcess::finished, this,
          [this](int exitCode, QProcess::ExitStatus status) { onFinished(exitCode, status); });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) { onError(error); });
  if (request.TimeoutMs >= 0) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TProcessLauncher::onTimeout);
    timer_->start(request.TimeoutMs);
  }
  process_->start(request.Program, request.Arguments, input_ ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  return true;
}

void TProcessLauncher::onStarted() {
  if (input_) {
    process_->write(*input_);
    process_->closeWriteChannel();
    // Not kept: what a program is handed may be a secret.
    input_.reset();
  }
  emit started();
}

void TProcessLauncher::stop() {
  if (graceMs_ < 0) {
    process_->kill();
    return;
  }
  process_->terminate();
  killTimer_ = new QTimer(this);
  killTimer_->setSingleShot(true);
  connect(killTimer_, &QTimer::timeout, this, [this] {
    if (process_) process_->kill();
  });
  killTimer_->start(graceMs_);
}

bool TProcessLauncher::isStoppable() const {
  return process_ && process_->state() != QProcess::NotRunning && !cancelled_ && !timedOut_;
}

void TProcessLauncher::Cancel() {
  if (!isStoppable()) return;
  cancelled_ = true;
  stop();
}

void TProcessLauncher::onTimeout() {
  if (!isStoppable()) return;
  timedOut_ = true;
  stop();
}

void TProcessLauncher::onFinished(int exitCode, int exitStatus) {
  TProcessResult result;
  result.ExitCode = exitCode;
  result.TimedOut = timedOut_;
  result.Cancelled = cancelled_ && !timedOut_;
  result.Crashed = exitStatus == QProcess::CrashExit && !timedOut_ && !cancelled_;
  if (capture_) {
    result.StdOut = process_->readAllStandardOutput();
    result.StdErr = process_->readAllStandardError();
  }
  report(std::move(result));
}

void TProcessLauncher::onError(int error) {
  // Other errors (crash, read or write trouble) are followed by finished(); a failed start is not.
  if (error != QProcess::FailedToStart) return;
  TProcessResult result;
  result.FailedToStart = true;
  result.ErrorText = process_->errorString();
  report(std::move(result));
}

void TProcessLauncher::report(TProcessResult result) {
  for (QTimer** timer : {&timer_, &killTimer_}) {
    if (!*timer) continue;
    (*timer)->stop();
    (*timer)->deleteLater();
    *timer = nullptr;
  }
  input_.reset();
  process_->disconnect(this);
  process_->deleteLater();
  process_ = nullptr;
  last_ = result;
  emit finished(result);
}

std::optional<TProcessResult> TProcessLauncher::WaitForFinished(int limitMs) {
  if (!process_) return last_;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(this, &TProcessLauncher::finished, &loop, &QEventLoop::quit);
  limit.start(limitMs);
  loop.exec();
  if (process_) return std::nullopt;
  return last_;
}

namespace {

std::mutex openerLock;
TDocumentOpener documentOpener;

bool openUrl(const QUrl& url) {
  TDocumentOpener opener;
  {
    const std::lock_guard guard(openerLock);
    opener = documentOpener;
  }
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

bool isWebLink(const QUrl& url) {
  const QString scheme = url.scheme();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

bool OpenDocument(const QString& target) {
  if (target.isEmpty()) return false;
  // A local path is taken as it is, so that a file name holding ':' or '#' is never read as a URL.
  if (QDir::isAbsolutePath(target)) {
    if (!QFileInfo::exists(target)) return false;
    return openUrl(QUrl::fromLocalFile(target));
  }
  const QUrl url(target);
  if (!url.isValid()) return false;
  if (isWebLink(url)) return openUrl(url);
  if (url.isLocalFile()) {
    const QString path = url.toLocalFile();
    if (!QDir::isAbsolutePath(path) || !QFileInfo::exists(path)) return false;
    return openUrl(QUrl::fromLocalFile(path));
  }
  return false;
}

void SetDocumentOpener(TDocumentOpener opener) {
  const std::lock_guard guard(openerLock);
  documentOpener = std::move(opener);
}
