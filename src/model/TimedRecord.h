#pragma once
// A settings record of the meter together with the moment it was read; read time 0 = not read.

#include "platform/Clock.h"

/// A settings record of the meter protocol with the time of its last read, declared directly after
/// it. Constructed with a value-initialised record and read time 0.
template <class T>
struct TTimedRecord {
  T Value{};
  TDateTime ReadTime = 0;

  bool IsEmpty() const { return ReadTime == 0; }
  /// Forgets the reading: only the read time becomes 0, the record keeps its bytes.
  void Clear() { ReadTime = 0; }
};
