#pragma once
// A value read from the meter together with the moment it was read. A read time of 0 means the
// value was never read, and every reader tests that before it trusts the value.

#include "platform/Clock.h"

/// A float value with its read time; the meter's transformation ratios are kept this way.
struct TTimedValue {
  float Value = 0;
  TDateTime ReadTime = 0;

  /// True when the value was never read (read time 0).
  bool IsEmpty() const { return ReadTime == 0; }
  /// Forgets the reading: the read time becomes 0, the value stays as it was.
  void Clear() { ReadTime = 0; }
};
