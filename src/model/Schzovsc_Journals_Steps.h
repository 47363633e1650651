#pragma once
// The step reporting shared by the journal, telemetry and power-quality reads of the meter object:
// the reporter is optional, so every call goes through these.

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/StepReporter.h"

namespace journal_steps {

inline void Say(TStepReporter* steps, const QString& caption) {
  if (steps) steps->SetText(caption);
}

inline void Step(TStepReporter* steps, int n = 1) {
  if (steps) steps->Advance(n);
}

/// Grows the bar by a count the meter gave. The count is bounded so that a meter answering an
/// absurd number cannot push the bar's maximum past the range of int.
inline void Grow(TStepReporter* steps, std::int64_t n) {
  constexpr std::int64_t Bound = INT_MAX / 4;
  if (steps) steps->GrowMaximum(static_cast<int>(std::clamp<std::int64_t>(n, 0, Bound)));
}

}  // namespace journal_steps
