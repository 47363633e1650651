// Answer plans re-timed to a line speed (see the header).

#include "support/MeterEmulatorPacing.h"

#include <algorithm>
#include <cmath>

namespace zovemu {

std::vector<TEmuAction> EmuPaceActions(const std::vector<TEmuAction>& plan, std::size_t requestBytes,
                                       int baud) {
  if (baud <= 0 || plan.empty()) return plan;
  const double usPerByte = 10e6 / baud;
  const std::size_t piece = static_cast<std::size_t>(std::max(1, baud / 400));
  std::vector<TEmuAction> paced;
  // Line time owed before the next step may go, in microseconds; the nearest whole milliseconds
  // are scheduled and the rest (either sign) is carried on, so that the pieces neither drift from
  // the line's pace nor come early or late on average.
  double owedUs = static_cast<double>(requestBytes) * usPerByte;
  const auto schedule = [&](TEmuBytes bytes, bool drop) {
    const int ms = std::max(0, static_cast<int>(std::lround(owedUs / 1000)));
    owedUs -= ms * 1000.0;
    paced.push_back(TEmuAction{ms, std::move(bytes), drop});
  };
  for (const TEmuAction& action : plan) {
    owedUs += action.delayMs * 1000.0;
    if (action.bytes.empty()) {
      schedule({}, action.drop);
      continue;
    }
    for (std::size_t at = 0; at < action.bytes.size(); at += piece) {
      const std::size_t end = std::min(action.bytes.size(), at + piece);
      owedUs += static_cast<double>(end - at) * usPerByte;
      schedule(TEmuBytes(action.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         action.bytes.begin() + static_cast<std::ptrdiff_t>(end)),
               action.drop && end == action.bytes.size());
    }
  }
  return paced;
}

}  // namespace zovemu
