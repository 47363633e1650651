#include "comm/Zvcommdrv.h"

#include "comm/Zvcmondrv_Results.h"

namespace ZVCOM {
namespace {

// The four results of the base come first, whichever unit is started first.
struct TBaseFirst {
  TBaseFirst() { BaseResults(); }
};

struct TFurtherResults {
  TBaseFirst baseFirst;
  EDrvError badLen{QStringLiteral("seBadLen")};
  EDrvError format{QStringLiteral("seFormat")};
  EDrvError notOpen{QStringLiteral("seNotOpen")};
  EDrvError timeOut{QStringLiteral("seTimeOut")};
  EDrvError collision{QStringLiteral("seCollision")};
  EDrvError notSend{QStringLiteral("seNotSend")};
  EDrvError shutdown{QStringLiteral("Shutdown in progress")};
};

TFurtherResults& furtherResults() {
  static TFurtherResults results;
  return results;
}

}  // namespace

EDrvError* const seBadLen = &furtherResults().badLen;
EDrvError* const seFormat = &furtherResults().format;
EDrvError* const seNotOpen = &furtherResults().notOpen;
EDrvError* const seTimeOut = &furtherResults().timeOut;
EDrvError* const seCollision = &furtherResults().collision;
EDrvError* const seNotSend = &furtherResults().notSend;
EDrvError* const seShutdown = &furtherResults().shutdown;

}  // namespace ZVCOM
