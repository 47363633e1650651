#include "comm/Zvcmondrv.h"

#include <atomic>
#include <exception>

#include "comm/Zvcmondrv_Results.h"

namespace ZVCOM {

std::int32_t TBenchBuild::NextErrorNumber() {
  static std::atomic<std::int32_t> counter{0};
  return counter.fetch_add(1);
}

EDrvError* TBenchBuild::Ok() {
  return &BaseResults().ok;
}
EDrvError* TBenchBuild::TimeOut() {
  return &BaseResults().timeOut;
}

TBaseResults& BaseResults() {
  static TBaseResults results;
  return results;
}

EDrvError* const eOk = &BaseResults().ok;
EDrvError* const eError = &BaseResults().error;
EDrvError* const eNotOpen = &BaseResults().notOpen;
EDrvError* const eTimeOut = &BaseResults().timeOut;

namespace {

QString exceptionText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

}  // namespace

void TDrvProc::Execute() {
  AnnounceThreadName();
  ZVCOM::LogFile& log = driver_->Log();
  bool started = true;
  try {
    started = driver_->StartExecute();
  } catch (const std::exception& error) {
    if (log.Active())
      log.WriteLine(QStringLiteral("Исключение в drv->StartExecute(): ") + exceptionText(error));
  } catch (...) {
    // Nothing may leave a thread's body: anything else is logged as the other kind is in Execute.
    if (log.Active()) log.WriteLine(QStringLiteral("Исключение ... в drv->StartExecute()"));
  }
  if (!started) SuspendSelf();
  if (Terminated()) return;
  try {
    driver_->Execute();
  } catch (const std::exception& error) {
    if (log.Active()) log.WriteLine(QStringLiteral("Исключение в drv->Execute(): ") + exceptionText(error));
  } catch (...) {
    if (log.Active()) log.WriteLine(QStringLiteral("Исключение ... в drv->Execute()"));
  }
}

TDrv::TDrv(const QString& logName, bool createThread, std::int32_t slotCount) : TDrvOf(logName, slotCount) {
  if (createThread) SetWorker(TDrvProc::Create(this));
}

EDrvError* TDrv::Send(TData& message) {
  (void)message;
  return eOk;
}

EDrvError* TDrv::NoOperation() {
  return eOk;
}

}  // namespace ZVCOM
