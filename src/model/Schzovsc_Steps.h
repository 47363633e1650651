#pragma once
// The step reporting of the meter object's operations: the reporter is optional (an operation run
// without a progress window gets none), so every call goes through these.

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/StepReporter.h"

namespace meter_steps {

inline void Say(TStepReporter* steps, const QString& caption) {
  if (steps != nullptr) steps->SetText(caption);
}

inline void Step(TStepReporter* steps, int n = 1) {
  if (steps != nullptr) steps->Advance(n);
}

/// Grows the bar by a count the meter gave. The count is bounded so that a meter answering an
/// absurd number cannot push the bar's maximum past the range of int.
inline void Grow(TStepReporter* steps, std::int64_t n) {
  constexpr std::int64_t Bound = INT_MAX / 4;
  if (steps != nullptr) steps->GrowMaximum(static_cast<int>(std::clamp<std::int64_t>(n, 0, Bound)));
}

}  // namespace meter_steps
