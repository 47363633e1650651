#pragma once
// Sound notifications: one call that plays a WAV file when the desktop can, and does nothing in tests.

#include <QString>

class TSoundPlayer {
 public:
  virtual ~TSoundPlayer() = default;
  // Callable from any thread; returns at once. A newer sound replaces the one still playing;
  // an empty name stops the current one.
  virtual void Play(const QString& wavFile) = 0;
  /// The short warning sound of a refused key: the desktop's bell (nothing where it has none).
  /// User-interface thread.
  virtual void Beep();
};

// The installed player (the desktop one unless a test installed its own).
TSoundPlayer& SoundPlayer();
// Installs a player owned by the caller; nullptr restores the desktop one.
void SetSoundPlayer(TSoundPlayer* player);
// The installed player's warning sound of a refused key.
void Beep();

// ---------------------------------------------------------------------------------------------
// The desktop's player: a program of the sound server that plays one file and exits.

#include <QObject>
#include <QStringList>

class QProcess;

class TProcessSoundPlayer final : public QObject, public TSoundPlayer {
  Q_OBJECT
 public:
  /// Plays by starting `program leadingArguments... file`; an empty program plays nothing.
  /// Lives on the user-interface thread even when made on another one (then without a parent).
  explicit TProcessSoundPlayer(QString program, QStringList leadingArguments = {}, QObject* parent = nullptr);
  /// Ends a sound still playing and waits for its process.
  ~TProcessSoundPlayer() override;

  /// Any thread: the request is queued to the player's thread. A file that does not exist
  /// stops the current sound and plays nothing.
  void Play(const QString& wavFile) override;
  /// The first of paplay, pw-play, aplay on PATH, or an empty text.
  static QString FindDesktopPlayer();

 signals:
  /// A player process for the file was started.
  void Started(const QString& wavFile);
  /// The player process of the file is gone: played to its end, replaced, stopped or failed.
  void Ended(const QString& wavFile);

 private:
  void Start(const QString& wavFile);
  void Stop();

  QString program_;
  QStringList leadingArguments_;
  QProcess* current_ = nullptr;
};
