#pragma once
// Alarm sounds of the test benches. A sound is started on a short-lived thread of its own so
// that the user-interface thread never waits for the sound system: the thread names itself,
// starts the sound asynchronously and ends at once, freeing itself, while the sound plays on.

#include <QString>
#include <memory>

class TMyThread {
 public:
  /// Builds the thread for a wave file. Not suspended: it starts at once, frees itself when it
  /// ends, and the answer is null (nobody keeps a started thread). Suspended: the caller gets the
  /// thread and starts it with Resume.
  static std::unique_ptr<TMyThread> Create(bool createSuspended, const QString& waveFile);
  ~TMyThread() = default;
  TMyThread(const TMyThread&) = delete;
  TMyThread& operator=(const TMyThread&) = delete;

  /// The thread will run below the normal priority (a sound is never urgent).
  void SetLowerPriority() { lowerPriority_ = true; }
  /// Starts a suspended thread; from then on it owns itself and frees itself when it ends.
  static void Resume(std::unique_ptr<TMyThread> thread);

  /// Sound threads started and not yet ended.
  static int LiveThreads();
  /// Waits until every sound thread has ended, up to timeoutMs of real time; true when none is left.
  static bool WaitUntilAllEnded(int timeoutMs);

 private:
  explicit TMyThread(const QString& waveFile) : waveFile_(waveFile) {}
  void Execute();

  QString waveFile_;
  bool lowerPriority_ = false;
};

/// Starts playing a wave file without waiting for it; a newer sound replaces the one playing.
/// Any failure of the sound system is swallowed: an alarm that cannot sound must not stop a run.
void PlayWaveAsync(const QString& fileName);

/// What the bench form and the verification do to sound an alarm: a suspended sound thread at
/// the lower priority, resumed at once.
void StartAlarmSound(const QString& waveFile);
