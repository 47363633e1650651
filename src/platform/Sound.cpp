#include "platform/Sound.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <mutex>

namespace {

// Waiting for a killed player to be reaped: SIGKILL ends it at once; the limit only keeps a
// stuck kernel from hanging the program's exit.
constexpr int kReapLimitMs = 5000;

std::atomic<TSoundPlayer*> installedPlayer{nullptr};

class TSilentPlayer final : public TSoundPlayer {
 public:
  void Play(const QString&) override {}
};

std::mutex desktopLock;
QPointer<TProcessSoundPlayer> desktop;

TSoundPlayer& DesktopPlayer() {
  static TSilentPlayer silent;
  std::lock_guard guard(desktopLock);
  if (!desktop) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown()) return silent;
    // Owned by the application object: the player and its process end with it.
    auto* player = new TProcessSoundPlayer(TProcessSoundPlayer::FindDesktopPlayer());
    if (player->thread() == QThread::currentThread())
      player->setParent(app);
    else
      QMetaObject::invokeMethod(
          app, [player, app] { player->setParent(app); }, Qt::QueuedConnection);
    desktop = player;
  }
  return *desktop;
}

}  // namespace

TSoundPlayer& SoundPlayer() {
  TSoundPlayer* player = installedPlayer.load();
  return player ? *player : DesktopPlayer();
}

void SetSoundPlayer(TSoundPlayer* player) {
  installedPlayer.store(player);
}

void TSoundPlayer::Beep() {
  QApplication::beep();
}

void Beep() {
  SoundPlayer().Beep();
}

TProcessSoundPlayer::TProcessSoundPlayer(QString program, QStringList leadingArguments, QObject* parent)
    : QObject(parent), program_(std::move(program)), leadingArguments_(std::move(leadingArguments)) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && !parent && thread() != app->thread()) moveToThread(app->thread());
}

TProcessSoundPlayer::~TProcessSoundPlayer() {
  Stop();
  // Children of this object (the killed players) are waited for here, before QObject deletes them.
  for (QProcess* process : findChildren<QProcess*>()) {
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(kReapLimitMs);
    }
  }
}

QString TProcessSoundPlayer::FindDesktopPlayer() {
  for (const char* name : {"paplay", "pw-play", "aplay"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

void TProcessSoundPlayer::Play(const QString& wavFile) {
  QMetaObject::invokeMethod(
      this, [this, wavFile] { Start(wavFile); }, Qt::QueuedConnection);
}

void TProcessSoundPlayer::Stop() {
  QProcess* process = current_;
  if (!process) return;
  current_ = nullptr;
  // The process object goes when its process has been reaped (finished, or errorOccurred for
  // one that never started); the kill does not wait, so the user interface never blocks here.
  if (process->state() == QProcess::NotRunning)
    process->deleteLater();
  else
    process->kill();
}

void TProcessSoundPlayer::Start(const QString& wavFile) {
  Stop();
  if (program_.isEmpty() || wavFile.isEmpty() || !QFileInfo(wavFile).isFile()) return;
  auto* process = new QProcess(this);
  process->setProgram(program_);
  process->setArguments(QStringList(leadingArguments_) << wavFile);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto ended = [this, process, wavFile] {
    if (current_ == process) current_ = nullptr;
    process->deleteLater();
    emit Ended(wavFile);
  };
  connect(process, &QProcess::finished, this, ended);
  connect(process, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError error) {
    // A crash or a kill is followed by finished; only a start failure ends here.
    if (error == QProcess::FailedToStart) ended();
  });
  connect(process, &QProcess::started, this, [this, wavFile] { emit Started(wavFile); });
  current_ = process;
  process->start();
}
