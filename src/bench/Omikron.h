#pragma once
// The OMICRON CMC test set's driver. The test set is reached only through its engine library,
// opened at run time from the absolute path of the settings and used through fifteen entry points
// looked up by name. The driver composes no command of its own: the scripts hand it command lines
// and read the engine's replies.
//
// No operation writes the caller's error text: the callers put their own words in front of it.
// Why an operation failed goes to the driver log ("Log\Omikron.txt").
//
// Entry points are held only together with the library they came from: they are forgotten when
// the library goes or a look-up fails, and nothing calls the engine without the full set.
//
// Everything runs on the user-interface thread.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/CUManage.h"
#include "platform/CmEngine.h"

/// The reply buffer lent to TOmikron::Execute: 500 characters and the terminating NUL.
using TOmikronReply = std::array<char, 501>;

class TOmikron final : public TCUManage {
 public:
  TOmikron();
  /// Does not end a connection: the bench form releases it after a run.
  ~TOmikron() override;

  /// Names the driver log, opens the library when none is held and looks the entry points up;
  /// true when all fifteen were found.
  bool Prepare(QString& error) override;
  /// Version, engine handle, scan, device list, engine log, lock of the test set. A connection
  /// still open from an earlier Activate is ended first.
  bool Activate(QString& error) override;
  /// Release, then true.
  bool Deactivate(QString& error) override;
  bool Reset(QString& error) override;
  bool SoftReset(QString& error) override;

  /// How often one line is sent at most when the engine keeps asking for it again; far above what
  /// an engine asks.
  static constexpr std::int32_t MaxExecutePasses = 100;
  /// Runs one command line; `number` has no effect. An empty, blank, ';' or '#' line is done
  /// without the engine. Without an active connection gives false at once and leaves `reply` alone.
  /// An engine still asking for the line after MaxExecutePasses passes: false, noted in the log.
  bool Execute(const QByteArray& command, int number, TOmikronReply& reply);
  /// Ends the connection (unlock, free the engine handle) and lets the library go.
  void Release();

  bool Connected() const { return Connected_; }
  /// True while Execute reaches the engine: an Activate succeeded and its connection has not ended.
  bool Executes() const { return Active && EntryPointsLoaded(); }
  std::int32_t EngineHandle() const { return Engine; }
  bool HoldsLibrary() const { return Library != nullptr; }
  /// True when all fifteen entry points are held.
  bool EntryPointsLoaded() const;
  /// "CMC: версия библиотеки: " and the version text of the last Activate ("0.0.0.0" when it
  /// could not be read); empty before any Activate.
  QString VersionLine() const { return VersionLine_; }
  /// The absolute path handed to the engine for its own log.
  static QString EngineLogPath();

 private:
  void ForgetEntryPoints();
  /// Unlocks the test set and frees the engine handle; the library stays.
  void EndSession();
  void LogCause(const QString& cause);

  bool Connected_ = false;
  std::int32_t Engine = 0;
  cmengine::TModule Library = nullptr;
  cmengine::TCMVersion CMVersion = nullptr;
  cmengine::TCMGetEngineHandle CMGetEngineHandle = nullptr;
  cmengine::TCMDevScanForNew CMDevScanForNew = nullptr;
  cmengine::TCMDevGetList CMDevGetList = nullptr;
  cmengine::TCMDevLock CMDevLock = nullptr;
  cmengine::TCMDevUnlock CMDevUnlock = nullptr;
  cmengine::TCMFreeEngineHandle CMFreeEngineHandle = nullptr;
  cmengine::TCMGetError CMGetError = nullptr;
  cmengine::TCMGetErrorText CMGetErrorText = nullptr;
  cmengine::TCMExec CMExec = nullptr;
  cmengine::TCMLogNew CMLogNew = nullptr;
  cmengine::TCMLogAppend CMLogAppend = nullptr;
  cmengine::TCMLogSetLevel CMLogSetLevel = nullptr;
  cmengine::TCMLogWrite CMLogWrite = nullptr;
  cmengine::TCMSetDebug CMSetDebug = nullptr;
  /// Set by a successful Activate, cleared by Release and at the start of Activate: Execute sends
  /// only over a connection whose lock was requested.
  bool Active = false;
  QString VersionLine_;
};
