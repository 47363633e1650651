#pragma once
// The holder of the bench build's first four results, shared with the unit that creates the
// build's further results (comm/Zvcommdrv.h), so that they are numbered after these four
// whichever unit starts first.

#include "comm/Zvcmondrv.h"

namespace ZVCOM {

struct TBaseResults {
  EDrvError ok{QStringLiteral("eOk")};
  EDrvError error{QStringLiteral("eError")};
  EDrvError notOpen{QStringLiteral("eNotOpen")};
  EDrvError timeOut{QStringLiteral("eTimeOut")};
};

/// Built on first use.
TBaseResults& BaseResults();

}  // namespace ZVCOM
