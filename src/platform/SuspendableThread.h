#pragma once
// A worker thread that is created suspended and can suspend itself, as the class library's
// threads could. It runs on a std::thread that the first Resume starts (until then it stands at
// its gate and costs no system thread: a program with a thousand lines it never opens makes
// none); "suspended" is a condition-variable wait that ends on Resume or Terminate.
//
// A Resume that arrives while the thread is running is kept for its next self-suspension, which
// then returns at once: a thread that checks its work, finds none and suspends itself can never
// miss the Resume of the one who gave it work in between.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class TSuspendableThread {
 public:
  TSuspendableThread();
  /// Ends a thread that never passed its gate. A thread that did must have ended before the
  /// derived object goes (Terminate, Resume, WaitFor): its Execute uses the derived object.
  virtual ~TSuspendableThread();
  TSuspendableThread(const TSuspendableThread&) = delete;
  TSuspendableThread& operator=(const TSuspendableThread&) = delete;

  /// Lets the thread run: opens the gate (starting the system thread) or ends a self-suspension.
  void Resume();
  /// Asks the thread to end; a suspended thread is woken to see the request, and one that never
  /// passed its gate has ended at once.
  void Terminate();
  bool Terminated() const;
  /// True while the thread waits at its gate or in SuspendSelf.
  bool Suspended() const;
  /// Blocks until the thread is suspended or has ended.
  void WaitUntilSuspended();
  /// Blocks until the thread has ended. A thread terminated at its gate ends without running
  /// Execute; one that is suspended must be resumed or terminated first.
  void WaitFor();
  bool Finished() const;

  /// Called by the thread itself: waits until resumed or terminated. Returns at once when a
  /// Resume arrived since the last suspension ended, or when the thread was told to terminate.
  void SuspendSelf();

 protected:
  /// The thread's body; runs once, after the first Resume, unless terminated before it.
  virtual void Execute() = 0;

 private:
  void Run();

  mutable std::mutex guard_;
  std::condition_variable changed_;
  bool resumeRequested_ = false;
  bool suspended_ = true;  // at the gate
  bool started_ = false;   // the first Resume started thread_
  bool announced_ = false;  // thread_ has told the clock it runs
  bool terminated_ = false;
  bool finished_ = false;
  std::thread thread_;
};

/// Names the calling thread for debuggers and system tools; the name is cut to the 15 bytes the
/// system keeps, at a character boundary. An empty name does nothing.
void AnnounceCurrentThreadName(const QString& name);
/// The calling thread's name as the system holds it.
QByteArray CurrentThreadName();
