#pragma once
// The further results of the test benches' build, numbered on after eOk..eTimeOut (4 to 10).
// No driver returns them; they exist for the bench code that names them.

#include "comm/Zvcmondrv.h"

namespace ZVCOM {

extern EDrvError* const seBadLen;
extern EDrvError* const seFormat;
extern EDrvError* const seNotOpen;
extern EDrvError* const seTimeOut;
extern EDrvError* const seCollision;
extern EDrvError* const seNotSend;
/// "Shutdown in progress".
extern EDrvError* const seShutdown;

}  // namespace ZVCOM
