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
  // Line time owed before the next step may go, in microseconds, scheduled to the microsecond with
  // the rest carried on. Whole milliseconds would not do: an answer of a few milliseconds would come
  // up to half a millisecond early or late, by the same amount every time the same request is asked,
  // and a run of thousands of one kind of request would carry that error in full.
  double owedUs = static_cast<double>(requestBytes) * usPerByte;
  const auto schedule = [&](TEmuBytes bytes, bool drop) {
    const std::chrono::microseconds delay(std::max(0L, std::lround(owedUs)));
    owedUs -= static_cast<double>(delay.count());
    paced.push_back(TEmuAction{delay, std::move(bytes), drop});
  };
  for (const TEmuAction& action : plan) {
    owedUs += static_cast<double>(std::chrono::microseconds(action.delay).count());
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
