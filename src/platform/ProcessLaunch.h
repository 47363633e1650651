#pragma once
// Starting other programs and opening documents. A program is always started with an argument
// list, never through a shell, so blanks, quotes and shell characters in an argument arrive as
// they are. Every start ends in exactly one report, also when it times out, is cancelled or never
// starts.

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QProcess;
class QTimer;
class QUrl;

/// How one run of a program ended.
struct TProcessResult {
  int ExitCode = -1;           ///< the program's exit code; the signal number when it Crashed
  bool Crashed = false;        ///< died by a signal we did not send
  bool TimedOut = false;       ///< killed because its time ran out
  bool Cancelled = false;      ///< killed by Cancel()
  bool FailedToStart = false;  ///< never ran (missing program, no permission, ...)
  QString ErrorText;           ///< why it failed to start; empty otherwise
  QByteArray StdOut;           ///< captured output when the request asked for it
  QByteArray StdErr;
  /// Ran to its end by itself with exit code 0.
  bool Succeeded() const { return !Crashed && !TimedOut && !Cancelled && !FailedToStart && ExitCode == 0; }
};

/// What to start.
struct TProcessRequest {
  QString Program;
  QStringList Arguments;
  int TimeoutMs = -1;                              ///< negative = no limit
  bool CaptureOutput = false;                      ///< keep stdout and stderr (otherwise they are discarded)
  QString WorkingDirectory;                        ///< empty = the current one
  std::optional<QProcessEnvironment> Environment;  ///< none = inherit ours
  /// Written to the program's standard input as soon as it runs, which is then closed; none = an
  /// empty input. The way to hand a program secrets: a command line and an environment can be read
  /// by other users of the machine, a pipe cannot.
  std::optional<QByteArray> StandardInput;
  /// Cancel and the time-out first ask the program to end (SIGTERM), so that it can tidy up, and
  /// kill it when it is still running this many ms later; negative = kill at once.
  int TerminateGraceMs = -1;
};

/// Runs one program at a time without blocking the thread; lives on a thread with an event loop.
class TProcessLauncher : public QObject {
  Q_OBJECT
 public:
  explicit TProcessLauncher(QObject* parent = nullptr);
  /// Kills a program still running; no report is sent then.
  ~TProcessLauncher() override;

  /// Starts the program; false (and no report) when one is still running.
  bool Start(const TProcessRequest& request);
  /// Stops the running program (at once, or after the request's grace); the report says Cancelled.
  /// Nothing happens when none runs or it is already being stopped.
  void Cancel();
  bool IsRunning() const { return process_ != nullptr; }
  /// Runs a nested event loop until the report comes or limitMs passes; the report, if it came.
  /// Meant for tests and for callers that must wait while the user interface stays alive.
  std::optional<TProcessResult> WaitForFinished(int limitMs);

 signals:
  void started();
  void finished(const TProcessResult& result);

 private:
  void onFinished(int exitCode, int exitStatus);
  void onError(int error);
  void onTimeout();
  void onStarted();
  /// Ends the running program the way the request asked.
  void stop();
  /// A program runs and nobody has begun to stop it yet.
  bool isStoppable() const;
  void report(TProcessResult result);

  QProcess* process_ = nullptr;
  QTimer* timer_ = nullptr;
  QTimer* killTimer_ = nullptr;
  std::optional<QByteArray> input_;
  int graceMs_ = -1;
  bool capture_ = false;
  bool timedOut_ = false;
  bool cancelled_ = false;
  std::optional<TProcessResult> last_;
};

/// Opens a document the desktop's way: an existing local file or folder (a path or a "file:" URL),
/// or an http/https link. Anything else is refused with false and nothing is started.
bool OpenDocument(const QString& target);

/// Test seam: what OpenDocument hands a checked URL to (default QDesktopServices::openUrl).
using TDocumentOpener = std::function<bool(const QUrl& url)>;
/// Installs an opener; an empty one restores the desktop's.
void SetDocumentOpener(TDocumentOpener opener);
