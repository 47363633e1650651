#pragma once
// The (class, object, operation) keys of the requests that the tests of many windows look for on
// the emulated meter: a session's opening and closing, and a CONN parameter's read and write.

#include "support/MeterEmulator.h"

namespace zovemu {

inline const TEmuKey OpenSessionKey{7, 1, 6};
inline const TEmuKey CloseSessionKey{7, 1, 7};
inline const TEmuKey ConnReadKey{8, 1, 1};
inline const TEmuKey ConnWriteKey{8, 1, 2};

}  // namespace zovemu
