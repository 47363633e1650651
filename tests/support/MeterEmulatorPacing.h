#pragma once
// Answers carried at the speed of a serial line: the bytes of an answer plan go out in pieces
// timed as a line of a given baud rate (10 bits a byte) would deliver them, after the request
// itself has taken its time on the line.

#include <cstddef>
#include <vector>

#include "support/MeterEmulatorScript.h"

namespace zovemu {

/// The plan re-timed for `baud` bits per second: each piece of about 25 ms of line time is due when
/// its last byte would have arrived, to the microsecond. Delays of the plan itself come on top. `baud` 0 or
/// less leaves the plan as it is.
std::vector<TEmuAction> EmuPaceActions(const std::vector<TEmuAction>& plan, std::size_t requestBytes,
                                       int baud);

}  // namespace zovemu
