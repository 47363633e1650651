#include "comm/Cmondrv.h"

#include <atomic>

namespace {

// The unit's start-up order: the version record and the folder lock first, then the results;
// the end of the program destroys them in the reverse order.
struct TStartUp {
  TStartUp() {
    VerProgInf();
    FolderLock();
  }
};

struct TUnitObjects {
  TStartUp startUp;
  EDrvError ok{QStringLiteral("eOk")};
  EDrvError error{QStringLiteral("eError")};
  EDrvError notOpen{QStringLiteral("eNotOpen")};
  EDrvError timeOut{QStringLiteral("eTimeOut")};
};

// Built on first use, so that a result is there whenever anyone asks, also during start-up.
TUnitObjects& unitObjects() {
  static TUnitObjects objects;
  return objects;
}

}  // namespace

std::int32_t TComDrvBuild::NextErrorNumber() {
  static std::atomic<std::int32_t> counter{0};
  return counter.fetch_add(1);
}

EDrvError* TComDrvBuild::Ok() {
  return &unitObjects().ok;
}
EDrvError* TComDrvBuild::TimeOut() {
  return &unitObjects().timeOut;
}

EDrvError* const eOk = &unitObjects().ok;
EDrvError* const eError = &unitObjects().error;
EDrvError* const eNotOpen = &unitObjects().notOpen;
EDrvError* const eTimeOut = &unitObjects().timeOut;

void TDrvProc::Execute() {
  AnnounceThreadName();
  try {
    driver_->Execute();
  } catch (...) {
    // This build ends the worker without a word; the bench build logs it.
  }
}

TDrv::TDrv(const QString& logName, bool createThread, std::int32_t slotCount) : TDrvOf(logName, slotCount) {
  if (createThread) SetWorker(TDrvProc::Create(this));
}
