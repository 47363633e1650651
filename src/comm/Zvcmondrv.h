#pragma once
// The driver base of the test benches' serial driver (namespace ZVCOM): the same driver base as
// the meter driver's (comm/Cmondrv.h), with results of its own, a log that writes no header,
// stamps entries with date, time and milliseconds and may put a log into a sub-folder, and a
// worker thread that calls StartExecute first and logs what its driver throws.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "comm/DrvBase.h"
#include "comm/DrvRecords.h"
#include "comm/LogFile.h"
#include "comm/NamedThread.h"

namespace ZVCOM {

/// The bench drivers' log. Differences from ::LogFile: no header entry; the time-stamp line is
/// "\r\n" + short date + " " + long time + "." + three-digit milliseconds + "\r\n", so every entry
/// begins with an empty line; every "*" in the dated file name becomes a folder separator
/// ("Bench*Port.txt" writes Port<stamp>.txt in the sub-folder Bench of the day's folder); folders
/// are created under a lock shared by the logs of this build only.
class LogFile : public ::LogFile {
 public:
  explicit LogFile(const QString& name);

  // This build has no writers for standard-library strings.
  void WriteStdText(const std::string& text) = delete;
  void WriteStdEntry(const std::string& text) = delete;

 protected:
  void WriteHeaderEntry() override {}
  QByteArray TimeStampLine(TDateTime now) override;
  QString AdjustDatedFileName(const QString& fileName) override;
  TCriticalSection& FolderCreationLock() override;
};

/// The build of the test benches' serial driver.
struct TBenchBuild {
  using TLog = ZVCOM::LogFile;
  static std::int32_t NextErrorNumber();
  static TDrvErrorOf<TBenchBuild>* Ok();
  static TDrvErrorOf<TBenchBuild>* TimeOut();
};

using EDrvError = TDrvErrorOf<TBenchBuild>;
using TData = TDataOf<TBenchBuild>;
using TNamedThread = ::TNamedThread;

/// The four results of this build, numbered 0 to 3 by its own counter.
extern EDrvError* const eOk;
extern EDrvError* const eError;
extern EDrvError* const eNotOpen;
extern EDrvError* const eTimeOut;

class TDrv;

/// The worker thread of a bench driver: names itself, calls StartExecute (suspending itself when
/// it answers false, until resumed), ends when told to, else runs Execute. Exceptions of either
/// call are written to the driver's log when it is open.
class TDrvProc : public TNamedThread {
 public:
  static std::unique_ptr<TDrvProc> Create(TDrv* driver) { return std::make_unique<TDrvProc>(driver); }
  explicit TDrvProc(TDrv* driver) : driver_(driver) {}

 protected:
  void Execute() override;

 private:
  TDrv* driver_;
};

/// The abstract bench driver: the base's slots and three more.
class TDrv : public TDrvOf<TBenchBuild> {
 public:
  TDrv(const QString& logName, bool createThread, std::int32_t slotCount);

  /// Called by the worker before Execute; false suspends the worker until it is resumed.
  virtual bool StartExecute() { return true; }
  /// Sends a message; the base sends nothing and answers eOk.
  virtual EDrvError* Send(TData& message);
  /// The base answers eOk.
  virtual EDrvError* NoOperation();
};

}  // namespace ZVCOM
