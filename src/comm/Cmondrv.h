#pragma once
// The driver base of the meter driver's serial driver: its result objects (eOk, eError,
// eNotOpen, eTimeOut), its message record TData, the abstract driver TDrv and the worker thread
// TDrvProc that runs a driver's Execute. The log and the file wrapper of this build share the
// process-wide folder lock (comm/FolderLock.h) and the program's version record
// (platform/Verproginfounit.h); this unit makes sure both exist before its result objects.

#include <QString>
#include <cstdint>
#include <memory>

#include "comm/DrvBase.h"
#include "comm/DrvRecords.h"
#include "comm/FolderLock.h"
#include "comm/LogFile.h"
#include "comm/NamedThread.h"
#include "platform/Verproginfounit.h"

/// The build of the meter driver's serial driver.
struct TComDrvBuild {
  using TLog = ::LogFile;
  static std::int32_t NextErrorNumber();
  static TDrvErrorOf<TComDrvBuild>* Ok();
  static TDrvErrorOf<TComDrvBuild>* TimeOut();
};

using EDrvError = TDrvErrorOf<TComDrvBuild>;
using TData = TDataOf<TComDrvBuild>;

/// The four results of the build, numbered 0 to 3 and named by their own names.
extern EDrvError* const eOk;
extern EDrvError* const eError;
extern EDrvError* const eNotOpen;
extern EDrvError* const eTimeOut;

class TDrv;

/// The worker thread of a driver: names itself, then runs the driver's Execute. An exception
/// thrown out of Execute ends the thread quietly.
class TDrvProc : public TNamedThread {
 public:
  /// A thread created suspended, with an empty name, bound to the driver.
  static std::unique_ptr<TDrvProc> Create(TDrv* driver) { return std::make_unique<TDrvProc>(driver); }
  explicit TDrvProc(TDrv* driver) : driver_(driver) {}

 protected:
  void Execute() override;

 private:
  TDrv* driver_;
};

/// The abstract driver of this build.
class TDrv : public TDrvOf<TComDrvBuild> {
 public:
  /// The mailbox with slotCount messages (non-blocking), the log under logName, closed, both
  /// time-outs -1; with createThread a suspended TDrvProc bound to this driver.
  TDrv(const QString& logName, bool createThread, std::int32_t slotCount);
};
